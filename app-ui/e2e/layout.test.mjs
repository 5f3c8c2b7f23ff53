// Every page in every language at the smallest window: no text runs out of its box.
import { it } from "node:test";
import assert from "node:assert/strict";
import { openApp, servedPage } from "./harness.mjs";
import { sampleCatalog, sampleLibrary } from "../fake/sample_themes.js";

const LOCALES = ["zh-Hans", "zh-Hant", "en-US", "ja-JP", "ko-KR", "de-DE", "es-ES"];
const PAGES = ["Recommend", "Library", "Install", "Restore", "Settings"];

const served = servedPage();

// Texts and buttons wider than their box (apart from those that end in an ellipsis on
// purpose and those only screen readers read), and the content area scrolling sideways.
function overflowing() {
  const ownText = (el) => [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== "");
  const found = [...document.querySelectorAll("body *")]
    .filter((el) => ownText(el) || el.tagName === "BUTTON")
    .filter((el) => el.clientWidth > 0 && el.scrollWidth > el.clientWidth + 1)
    .filter((el) => getComputedStyle(el).textOverflow !== "ellipsis" && !el.closest(".sr-only"))
    .map((el) => `${el.tagName.toLowerCase()}: ${el.textContent.slice(0, 40)}`);
  for (const el of document.querySelectorAll(".content-scroll, .content-scroll section")) {
    if (el.scrollWidth > el.clientWidth + 1) found.push(`${el.className.slice(0, 30)} scrolls sideways`);
  }
  return found;
}

it("nothing overflows at 900 × 600 in any language", async () => {
  const problems = [];
  for (const locale of LOCALES) {
    const page = await openApp(served.browser, served.server.url, {
      seed: { catalog: sampleCatalog, library: sampleLibrary },
      storage: { "ctl-locale": locale },
      viewport: { width: 900, height: 600 },
    });
    for (const name of PAGES) {
      await page.locator(`nav button[data-page=${name}]`).click();
      await page.locator("h1").waitFor();
      if (name === "Recommend" || name === "Library") await page.locator(".theme-card").first().waitFor();
      for (const found of await page.evaluate(overflowing)) problems.push(`${locale} ${name}: ${found}`);
    }
    await page.context().close();
  }
  assert.deepEqual(problems, []);
});
