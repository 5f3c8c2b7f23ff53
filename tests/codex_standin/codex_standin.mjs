// A stand-in for the Codex desktop app: a page shaped like Codex's window, shown by
// Debian's headless Chromium, and a DevTools endpoint on the given port whose
// "/json/list" reports those pages as Codex's own (app:// URLs), with Chromium's
// WebSocket URLs so that sessions go straight to Chromium.
//
//   codex-standin --remote-debugging-port=9335 [--windows=2] [--layout=side] [--window-size=900,640]
//
// Stops cleanly (Chromium and its profile folder included) on SIGTERM, SIGINT or SIGHUP.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The page is the program's own (tintorel lint shows themes in it too), in app/codex_page;
// a private copy of the stand-in carries it beside itself as page/.
const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = fs.existsSync(path.join(here, 'page')) ? path.join(here, 'page') : path.join(here, '..', '..', 'app', 'codex_page');
const chromiumBinary = process.env.CODEX_STANDIN_CHROMIUM || 'chromium';
const contentTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

function parseArguments(argv) {
  const options = { port: null, windows: 1, layout: 'center', windowSize: null };
  for (const argument of argv) {
    const [name, value] = argument.split('=', 2);
    if (name === '--remote-debugging-port') options.port = Number(value);
    else if (name === '--windows') options.windows = Number(value);
    else if (name === '--layout') options.layout = value;
    else if (name === '--window-size') options.windowSize = value;
    // Other switches Codex may be started with (--remote-debugging-address=…) change nothing here.
  }
  if (!Number.isInteger(options.port) || options.port < 1 || options.port > 65535) {
    throw new Error('usage: codex-standin --remote-debugging-port=N [--windows=K]');
  }
  if (!Number.isInteger(options.windows) || options.windows < 1) throw new Error('--windows must be 1 or more');
  if (!['center', 'side'].includes(options.layout)) throw new Error('--layout must be center or side');
  if (options.windowSize !== null && !/^\d+,\d+$/.test(options.windowSize)) throw new Error('--window-size must be WIDTH,HEIGHT');
  return options;
}

function listen(server, port) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server.address().port));
  });
}

function servePage() {
  return http.createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
    const file = path.join(pageDir, path.normalize(name));
    if (!file.startsWith(pageDir) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
}

async function waitForActivePort(profile, chromium) {
  const file = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 600; i++) {
    if (chromium.exitCode !== null) throw new Error(`Chromium ended early; see ${profile}/chromium.log`);
    // The file can appear a moment before the endpoint answers.
    const port = fs.existsSync(file) ? Number(fs.readFileSync(file, 'utf8').split('\n')[0]) : 0;
    if (port > 0 && (await fetch(`http://127.0.0.1:${port}/json/version`).catch(() => null))?.ok) return port;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('Chromium did not open its DevTools port');
}

// Waits until every window has built the page: its script sets the title last.
async function waitForWindows(chromiumPort, pageOrigin, windows) {
  for (let i = 0; i < 400; i++) {
    const targets = await devtools(chromiumPort, 'GET', '/json/list');
    const loaded = targets.filter((t) => t.type === 'page' && t.url.startsWith(pageOrigin) && t.title === 'Codex');
    if (loaded.length >= windows) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('the Codex windows did not load');
}

async function devtools(port, method, target) {
  const response = await fetch(`http://127.0.0.1:${port}${target}`, { method });
  if (!response.ok) throw new Error(`${method} ${target}: HTTP ${response.status}`);
  return response.json();
}

// Chromium's targets as Codex would list them: our pages get app:// URLs.
function asCodexTargets(targets, pageOrigin) {
  return targets.map((target) =>
    target.type === 'page' && target.url.startsWith(pageOrigin)
      ? { ...target, url: 'app://-' + target.url.slice(pageOrigin.length) }
      : target,
  );
}

function serveEndpoint(chromiumPort, pageOrigin) {
  return http.createServer(async (request, response) => {
    try {
      if (request.method !== 'GET' || !['/json/list', '/json', '/json/version'].includes(request.url)) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end(`Unknown url: ${request.url}`);
        return;
      }
      let body = await devtools(chromiumPort, 'GET', request.url);
      if (request.url !== '/json/version') body = asCodexTargets(body, pageOrigin);
      response.writeHead(200, { 'Content-Type': 'application/json; charset=UTF-8' }).end(JSON.stringify(body, null, 2));
    } catch (error) {
      response.writeHead(500, { 'Content-Type': 'text/plain' }).end(String(error));
    }
  });
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'codex-standin-'));
  const pageServer = servePage();
  const pagePort = await listen(pageServer, 0);
  const pageOrigin = `http://127.0.0.1:${pagePort}`;
  const pageUrl = `${pageOrigin}/index.html${options.layout === 'center' ? '' : `?layout=${options.layout}`}#/`;

  const log = fs.openSync(path.join(profile, 'chromium.log'), 'a');
  const chromium = spawn(
    chromiumBinary,
    ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
     '--disable-background-networking', '--disable-component-update', '--disable-sync',
     `--user-data-dir=${profile}`, '--remote-debugging-port=0',
     ...(options.windowSize === null ? [] : [`--window-size=${options.windowSize}`]), pageUrl],
    { stdio: ['ignore', log, log] },
  );

  let stopping = false;
  const stop = (code) => {
    if (stopping) return;
    stopping = true;
    const finish = () => {
      fs.rmSync(profile, { recursive: true, force: true });
      process.exit(code);
    };
    if (chromium.exitCode !== null || chromium.signalCode !== null) finish();
    chromium.once('exit', finish);
    chromium.kill('SIGTERM');
    setTimeout(() => chromium.kill('SIGKILL'), 5000).unref();
  };
  for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.on(signal, () => stop(0));
  chromium.once('exit', () => stop(stopping ? 0 : 1));

  try {
    const chromiumPort = await waitForActivePort(profile, chromium);
    for (let i = 1; i < options.windows; i++) await devtools(chromiumPort, 'PUT', `/json/new?${pageUrl}`);
    await waitForWindows(chromiumPort, pageOrigin, options.windows);
    await listen(serveEndpoint(chromiumPort, pageOrigin), options.port);
    console.log(`codex-standin: DevTools on 127.0.0.1:${options.port}, ${options.windows} window(s), Chromium on ${chromiumPort}, pid ${process.pid}`);
  } catch (error) {
    console.error(`codex-standin: ${error.message}`);
    stop(1);
  }
}

main().catch((error) => {
  console.error(`codex-standin: ${error.message}`);
  process.exit(2);
});
