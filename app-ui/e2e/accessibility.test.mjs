// axe-core over every page, light and dark, in English: no serious or critical findings.
import { it } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { readFile } from "node:fs/promises";
import { openApp, servedPage } from "./harness.mjs";
import { sampleCatalog, sampleLibrary } from "../fake/sample_themes.js";

const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const served = servedPage();

// The serious and critical findings on the page as it is now, one line each.
async function findings(page, where) {
  // Let entry animations and colour transitions end, so colours are measured as they rest.
  await page.mouse.move(0, 0);
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
  await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate(async () => {
    const { violations } = await globalThis.axe.run(document, { resultTypes: ["violations"] });
    return violations
      .filter((v) => v.impact === "serious" || v.impact === "critical")
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).slice(0, 4).join(", ")}`);
  });
  return result.map((line) => `${where}: ${line}`);
}

it("finds nothing serious on any page, in any state a person meets, light or dark", async () => {
  const problems = [];
  for (const theme of ["light", "dark"]) {
    const page = await openApp(served.browser, served.server.url, {
      seed: { catalog: sampleCatalog, library: sampleLibrary, status: { connected: true, port: 9335 } },
      storage: { "ctl-theme": theme },
      colorScheme: theme,
    });
    for (const name of ["Recommend", "Library", "Install", "Restore", "Settings"]) {
      await page.locator(`nav button[data-page=${name}]`).click();
      await page.locator("h1").waitFor();
      if (name === "Recommend" || name === "Library") await page.locator(".theme-card").first().waitFor();
      problems.push(...(await findings(page, `${theme} ${name}`)));
    }
    await page.locator("nav button[data-page=Library]").click();
    await page.getByRole("button", { name: "Try Sunset Boulevard" }).click();
    await page.locator("[data-try-bar]").waitFor();
    await page.getByRole("button", { name: "Apply Lime Classic" }).click();
    await page.locator("[data-work-panel][data-state=done]").waitFor();
    problems.push(...(await findings(page, `${theme} progress`)));
    await page.getByRole("button", { name: "Details of Lime Classic" }).click();
    await page.getByRole("dialog").waitFor();
    problems.push(...(await findings(page, `${theme} details`)));
    await page.context().close();
  }
  assert.deepEqual(problems, []);
});
