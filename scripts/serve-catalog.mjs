#!/usr/bin/env node
// A static file server on 127.0.0.1 for the sample catalog: GET and HEAD of files
// under DIR, nothing outside it. PORT 0 takes a free port. Prints one line once it
// listens: "serving DIR on http://127.0.0.1:PORT".
//
//   node scripts/serve-catalog.mjs DIR [PORT]
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";

const [folder, portText = "0"] = process.argv.slice(2);
if (!folder) {
  console.error("usage: serve-catalog.mjs DIR [PORT]");
  process.exit(2);
}
const root = resolve(folder);
const types = {
  ".json": "application/json",
  ".tintorel": "application/json",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".webp": "image/webp",
  ".gif": "image/gif",
};

// The file a request path names, or null when it names none under the root.
function fileOf(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    return null;
  }
  const file = resolve(join(root, path));
  if (!file.startsWith(root + sep)) return null;
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

const server = createServer((request, response) => {
  const file = request.method === "GET" || request.method === "HEAD" ? fileOf(request.url) : null;
  if (!file) {
    response.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
    return;
  }
  response.writeHead(200, {
    "content-type": types[extname(file)] ?? "application/octet-stream",
    "content-length": statSync(file).size,
    "cache-control": "no-cache",
  });
  if (request.method === "HEAD") response.end();
  else createReadStream(file).pipe(response);
});
server.listen(Number(portText), "127.0.0.1", () => {
  console.log(`serving ${root} on http://127.0.0.1:${server.address().port}`);
});
for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => server.close(() => process.exit(0)));
