// Runtime.evaluate round trip with 1, 10 and 30 MB expressions and with the largest
// built-in theme's apply payload, against Debian's headless Chromium: our client (the
// cdp_evaluate benchmark), puppeteer-core (connected to the same Chromium) and a minimal
// client on the `ws` package, in one run, on one page. Prints the median of each and our
// ratios to the other two (goal: <= 0.9 against puppeteer-core at every size).
//
//   node bench/evaluate_roundtrip.mjs [--build=build/release] [--quick]
//
// --quick: 1 MB and the theme only, few rounds (a smoke run for CI).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import WebSocket from 'ws';

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const build = (args.find((a) => a.startsWith('--build=')) || '--build=build/release').slice('--build='.length);
const MB = 1_000_000;
const ourBenchmark = path.join(build, 'bench', 'cdp_evaluate');

// 'xxx…x'.length, exactly `size` bytes, as the C++ benchmark builds it.
const expressionOf = (size) => "'" + 'x'.repeat(size - 9) + "'.length";
const sized = (size, rounds) =>
  ({ label: `${size / MB} MB`, expression: expressionOf(size), filter: `evaluate_round_trip/${size}/`, rounds });
const themePayload = execFileSync(ourBenchmark, ['--print-theme-payload'], { maxBuffer: 16 * MB }).toString();
const theme = (rounds) => ({
  label: `theme ${Math.round(Buffer.byteLength(themePayload) / 1000)} kB`, expression: themePayload,
  filter: 'evaluate_theme_payload', rounds,
});
const plan = quick ? [sized(1 * MB, 3), theme(3)] : [sized(1 * MB, 15), sized(10 * MB, 7), sized(30 * MB, 5), theme(15)];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const evaluateParams = (expression) => ({ expression, awaitPromise: true, returnByValue: true, userGesture: false });

async function startChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tintorel-bench-'));
  const chromium = spawn('chromium', ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'], { stdio: 'ignore', detached: true });
  const portFile = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 600 && !fs.existsSync(portFile); i++) await new Promise((r) => setTimeout(r, 50));
  const port = Number(fs.readFileSync(portFile, 'utf8').split('\n')[0]);
  // The file can appear a moment before the endpoint answers.
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(`http://127.0.0.1:${port}/json/version`)).ok) break;
    } catch {}
    await new Promise((r) => setTimeout(r, 50));
  }
  // Chromium runs in a process group of its own: its helpers may still write into the
  // profile after the browser has exited, so the whole group goes before the profile.
  const signalGroup = (signal) => {
    try {
      process.kill(-chromium.pid, signal);
    } catch {}  // the group has ended
  };
  const stop = async () => {
    const exited = new Promise((resolve) => chromium.once('exit', resolve));
    signalGroup('SIGTERM');
    await exited;
    signalGroup('SIGKILL');
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  };
  return { port, stop };
}

// A minimal client on `ws`: one command, one promise.
async function rawWsClient(pageUrl) {
  const socket = new WebSocket(pageUrl, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
  await new Promise((resolve, reject) => { socket.once('open', resolve); socket.once('error', reject); });
  let nextId = 1;
  const waiting = new Map();
  socket.on('message', (data) => {
    const message = JSON.parse(data.toString());
    waiting.get(message.id)?.(message);
    waiting.delete(message.id);
  });
  return {
    evaluate: (expression) => new Promise((resolve) => {
      const id = nextId++;
      waiting.set(id, resolve);
      socket.send(JSON.stringify({ id, method: 'Runtime.evaluate', params: evaluateParams(expression) }));
    }),
    close: () => socket.close(),
  };
}

async function puppeteerClient(port) {
  const version = await (await fetch(`http://127.0.0.1:${port}/json/version`)).json();
  const browser = await puppeteer.connect({ browserWSEndpoint: version.webSocketDebuggerUrl, defaultViewport: null });
  const [page] = await browser.pages();
  const client = await page.createCDPSession();
  return {
    evaluate: (expression) => client.send('Runtime.evaluate', evaluateParams(expression)),
    close: async () => { await client.detach(); await browser.disconnect(); },
  };
}

// One timed round of our client: one iteration of one of the cdp_evaluate benchmarks.
function ourRound(pageUrl, filter) {
  const output = execFileSync(ourBenchmark, [
    `--benchmark_filter=${filter}`, '--benchmark_min_time=0.0001', '--benchmark_format=json',
  ], { env: { ...process.env, TINTOREL_BENCH_WS_URL: pageUrl }, maxBuffer: 16 * 1024 * 1024 });
  const [run] = JSON.parse(output).benchmarks;
  if (run.error_occurred) throw new Error(run.error_message);
  return run.real_time;
}

async function timedMs(once) {
  const start = process.hrtime.bigint();
  await once();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// The machine's load changes from second to second: the clients take turns, round by
// round, so that each sees the same conditions.
async function measure(pageUrl, raw, pptr) {
  const results = [];
  for (const { label, expression, filter, rounds } of plan) {
    await raw.evaluate(expression); // warm-up, not counted
    await pptr.evaluate(expression);
    const times = { ours: [], pptr: [], raw: [] };
    for (let i = 0; i < rounds; i++) {
      times.ours.push(ourRound(pageUrl, filter));
      times.pptr.push(await timedMs(() => pptr.evaluate(expression)));
      times.raw.push(await timedMs(() => raw.evaluate(expression)));
    }
    results.push({ label, ours: median(times.ours), pptr: median(times.pptr), raw: median(times.raw) });
  }
  return results;
}

const chromium = await startChromium();
try {
  const pages = await (await fetch(`http://127.0.0.1:${chromium.port}/json/list`)).json();
  const pageUrl = pages.find((t) => t.type === 'page').webSocketDebuggerUrl;
  const raw = await rawWsClient(pageUrl);
  const pptr = await puppeteerClient(chromium.port);
  const results = await measure(pageUrl, raw, pptr);
  raw.close();
  await pptr.close();

  console.log('Runtime.evaluate round trip, median ms (Chromium headless, one page, clients taking turns)');
  console.log('size           tintorel  puppeteer-core        ws  vs puppeteer   vs ws');
  for (const { label, ours, pptr, raw } of results) {
    console.log([label.padEnd(14), ours.toFixed(1).padStart(8), pptr.toFixed(1).padStart(14),
      raw.toFixed(1).padStart(8), `${(ours / pptr).toFixed(2)}x`.padStart(12), `${(ours / raw).toFixed(2)}x`.padStart(7)]
      .join('  '));
  }
} finally {
  await chromium.stop();
}
