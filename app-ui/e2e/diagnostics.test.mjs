// The Settings page's Diagnostics in Debian's Chromium against the fake bridge.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { fakeCalls, openApp, servedPage, setWorld } from "./harness.mjs";

const served = servedPage();
const nav = (page, name) => page.locator(`nav button[data-page=${name}]`);
// The Settings card titled `title`.
const card = (page, title) => page.getByRole("heading", { name: title, exact: true }).locator("xpath=ancestor::section[1]");

describe("diagnostics", () => {
  it("shows the report and copies it as text", async () => {
    const page = await openApp(served.browser, served.server.url);
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: served.server.url });
    await nav(page, "Settings").click();
    const section = card(page, "Diagnostics");
    await section.getByRole("button", { name: "Run diagnostics" }).click();
    const report = section.getByLabel("Full report");
    await report.waitFor();
    assert.deepEqual(await fakeCalls(page, "run_diagnostics"), [{}]);
    const text = await page.evaluate(() => window.__TINTOREL_BRIDGE__.world.diagnostics.text);
    assert.equal(await report.textContent(), text);
    await section.getByText("2 / 3 selectors of the theme match").waitFor();
    await section.locator("li code", { hasText: ".sidebar-v1 .thread-row" }).waitFor();

    await section.getByRole("button", { name: "Copy as text" }).click();
    await page.locator("[data-sonner-toaster]").getByText("Report copied").waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text);

    // A second run shows what the program says now.
    await setWorld(page, { diagnostics: { report: await page.evaluate(() => window.__TINTOREL_BRIDGE__.world.diagnostics.report), text: "Codex\n  running: no\n" } });
    await section.getByRole("button", { name: "Run diagnostics" }).click();
    await page.waitForFunction(() => document.querySelector("[aria-label='Full report']")?.textContent === "Codex\n  running: no\n");
    await page.context().close();
  });

  it("fits a narrow window in German, the report scrolling inside its box", async () => {
    const page = await openApp(served.browser, served.server.url, {
      storage: { "ctl-locale": "de-DE" },
      viewport: { width: 900, height: 600 },
    });
    await nav(page, "Settings").click();
    const section = card(page, "Diagnose");
    await section.getByRole("button", { name: "Diagnose starten" }).click();
    await section.getByLabel("Vollständiger Bericht").waitFor();
    await section.getByText("Gefunden und läuft").waitFor();
    assert.equal(await section.evaluate((element) => element.scrollWidth - element.clientWidth), 0);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth), 0);
    await page.context().close();
  });
});
