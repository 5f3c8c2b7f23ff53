// Figures for the window page: the gzipped size of the built script and style sheet
// (fonts and the logo aside), and the first render of the Library page with 100 cards
// beside the same page with 10 cards, each card with a 200 kB preview picture.
// Run after `npm run build`. Prints figures; never fails on a slow machine.
import { readdir, readFile } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";
import { BRIDGE_GLOBAL, launch, openApp, serveDist } from "../e2e/harness.mjs";

const ROUNDS = Number(process.env.TINTOREL_BENCH_ROUNDS ?? 5);
const assets = fileURLToPath(new URL("../dist/assets/", import.meta.url));

let gzipped = 0;
for (const name of await readdir(assets)) {
  if (!/\.(js|css)$/.test(name)) continue;
  const size = gzipSync(await readFile(assets + name), { level: 9 }).length;
  gzipped += size;
  console.log(`bundle  ${name.padEnd(28)} ${(size / 1024).toFixed(1).padStart(6)} kB gzipped`);
}
console.log(`bundle  script + style sheet         ${(gzipped / 1024).toFixed(1).padStart(6)} kB gzipped (goal <= 80 kB)`);

const server = await serveDist();
const browser = await launch();

// A 200 kB PNG of noise, made by the browser itself.
async function picture() {
  const page = await browser.newPage();
  const url = await page.evaluate(() => {
    const canvas = Object.assign(document.createElement("canvas"), { width: 300, height: 170 });
    const ctx = canvas.getContext("2d");
    const image = ctx.createImageData(300, 170);
    for (let i = 0; i < image.data.length; i++) image.data[i] = i % 4 === 3 ? 255 : Math.random() * 256;
    ctx.putImageData(image, 0, 0);
    return canvas.toDataURL("image/png");
  });
  await page.close();
  return url;
}

const image = await picture();
console.log(`render  preview picture ${(image.length / 1024).toFixed(0)} kB as a data address`);
const library = (count) =>
  Array.from({ length: count }, (_, i) => ({
    id: `theme-${i}`, name: `Theme ${i}`, location: `/themes/theme-${i}-1.tintorel`,
    previewImg: `${image}#${i}`, previewColors: ["#84CC16", "#F7FEE7", "#1A2E05"], isApplied: false,
    source: "installed", version: 1, remoteVersion: null, updateAvailable: false, themeUrl: null,
  }));

// From the press on Library until its cards are on screen and two frames have been drawn.
async function firstRender(count) {
  const page = await openApp(browser, server.url, { seed: { library: library(count) } });
  await page.locator("h1").waitFor();
  const ms = await page.evaluate(async (n) => {
    const start = performance.now();
    document.querySelector("nav button[data-page=Library]").click();
    while (document.querySelectorAll(".theme-card").length < n) await new Promise((r) => setTimeout(r, 0));
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return performance.now() - start;
  }, count);
  const calls = await page.evaluate((g) => window[g].calls.length, BRIDGE_GLOBAL);
  await page.context().close();
  return { ms, calls };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const times = { 10: [], 100: [] };
for (let round = 0; round < ROUNDS; round++) {
  for (const count of [10, 100]) times[count].push((await firstRender(count)).ms);
}
const [small, large] = [median(times[10]), median(times[100])];
console.log(`render  Library, 10 cards   ${small.toFixed(1).padStart(7)} ms (median of ${ROUNDS})`);
console.log(`render  Library, 100 cards  ${large.toFixed(1).padStart(7)} ms (median of ${ROUNDS})`);
console.log(`render  100 / 10 cards      ${(large / small).toFixed(2).padStart(7)} x (goal <= 3 x)`);

await browser.close();
server.close();
