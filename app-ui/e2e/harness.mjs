// Serves the built page and opens it in Debian's Chromium with the fake bridge installed.
import { createServer } from "node:http";
import { after, before } from "node:test";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { installFakeBridge } from "../fake/fake_bridge.js";

export const BRIDGE_GLOBAL = "__TINTOREL_BRIDGE__";
const DIST = fileURLToPath(new URL("../dist/", import.meta.url));
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png", ".woff2": "font/woff2" };

export async function serveDist() {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    try {
      const body = await readFile(join(DIST, path === "/" ? "index.html" : path));
      res.writeHead(200, { "content-type": TYPES[extname(path)] ?? "text/html" }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
}

// The built page served and Chromium started before a file's tests, both ended after them:
// `served.server` and `served.browser` are there once the tests run.
export function servedPage() {
  const served = {};
  before(async () => {
    served.server = await serveDist();
    served.browser = await launch();
  });
  after(async () => {
    await served.browser?.close();
    served.server?.close();
  });
  return served;
}

// A fresh page with its own storage; `seed` is the fake world, `storage` local-storage entries.
export async function openApp(browser, url, { seed = {}, storage = {}, viewport = { width: 1180, height: 760 }, colorScheme = "light" } = {}) {
  const context = await browser.newContext({ viewport, colorScheme });
  await context.addInitScript({ content: `(${installFakeBridge})(${JSON.stringify(BRIDGE_GLOBAL)}, ${JSON.stringify(seed)});` });
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
  const page = await context.newPage();
  await page.goto(url);
  return page;
}

export const fakeCalls = (page, name) =>
  page.evaluate(([g, n]) => window[g].calls.filter((c) => c.name === n).map((c) => c.args), [BRIDGE_GLOBAL, name]);

export const setWorld = (page, patch) =>
  page.evaluate(([g, p]) => Object.assign(window[g].world, p), [BRIDGE_GLOBAL, patch]);

// Answers the calls of a command the seed's `holds` kept waiting.
export const release = (page, name) => page.evaluate(([g, n]) => window[g].release(n), [BRIDGE_GLOBAL, name]);
