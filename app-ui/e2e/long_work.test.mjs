// Long operations keep running, and keep their buttons busy, while the user changes page.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { BRIDGE_GLOBAL, fakeCalls, openApp, release, servedPage } from "./harness.mjs";
import { sampleCatalog, sampleLibrary } from "../fake/sample_themes.js";

const served = servedPage();

const BUSY = "Wait until the current apply or restore has finished";
// The named command stays unanswered until the test releases it.
const open = (held) => openApp(served.browser, served.server.url, { seed: { catalog: sampleCatalog, library: sampleLibrary, holds: { [held]: true } } });
const nav = (page, name) => page.locator(`nav button[data-page=${name}]`);
const card = (page, id) => page.locator(`.theme-card[data-theme-id=${id}]`);
const callCount = (page, name) =>
  page.evaluate(([g, n]) => window[g].calls.filter((c) => c.name === n).length, [BRIDGE_GLOBAL, name]);

describe("long work across pages", () => {
  it("keeps one apply running through navigation, with every other apply and restore waiting", async () => {
    const page = await open("apply_theme");
    await nav(page, "Library").click();
    await card(page, "sunset").getByRole("button", { name: "Apply" }).click();
    const lime = card(page, "lime").getByRole("button", { name: "Apply" });
    assert.equal(await lime.isDisabled(), true);
    assert.equal(await card(page, "lime").getByTitle(BUSY).getByRole("button", { name: "Apply" }).count(), 1);

    await nav(page, "Recommend").click();
    await card(page, "aurora").waitFor();
    assert.equal(await card(page, "sunset").getByRole("button", { name: "Applying…" }).isDisabled(), true);
    assert.equal(await card(page, "aurora").getByRole("button", { name: "Apply" }).isDisabled(), true);
    await nav(page, "Restore").click();
    const restore = page.getByRole("button", { name: "Restore now" });
    await restore.waitFor();
    assert.equal(await restore.isDisabled(), true);
    assert.equal(await page.getByTitle(BUSY).count(), 1);

    await nav(page, "Library").click();
    const sunset = card(page, "sunset").getByRole("button", { name: "Applying…" });
    assert.equal(await sunset.isDisabled(), true);
    await sunset.dispatchEvent("click");
    await release(page, "apply_theme");
    await card(page, "sunset").getByText("Applied").waitFor();
    assert.equal(await card(page, "forest").getByText("Applied").count(), 0);
    assert.equal(await card(page, "sunset").getByRole("button", { name: "Apply" }).isEnabled(), true);
    assert.equal(await page.getByTitle(BUSY).count(), 0);
    assert.deepEqual(await fakeCalls(page, "apply_theme"), [{ theme_id: "sunset" }]);
    await page.context().close();
  });

  it("keeps a restore running through navigation, with every apply waiting", async () => {
    const page = await open("restore_theme");
    await nav(page, "Restore").click();
    await page.locator("[data-restore-state=applied]").getByText("Forest Floor").waitFor();
    await page.getByRole("button", { name: "Restore now" }).click();
    await nav(page, "Library").click();
    await card(page, "lime").waitFor();
    const applies = page.getByRole("button", { name: "Apply" });
    assert.equal(await applies.count(), 3);
    for (const apply of await applies.all()) assert.equal(await apply.isDisabled(), true);
    assert.equal(await page.getByTitle(BUSY).getByRole("button", { name: "Apply" }).count(), 3);
    await nav(page, "Restore").click();
    const restoring = page.getByRole("button", { name: "Restoring…" });
    assert.equal(await restoring.isDisabled(), true);
    await release(page, "restore_theme");
    await page.locator("[data-restore-state=stock]").waitFor();
    await page.locator("[data-restored]").getByText("Default theme restored successfully").waitFor();
    assert.equal(await callCount(page, "restore_theme"), 1);
    await page.context().close();
  });

  it("keeps a download busy through navigation and takes its package into the list when it ends", async () => {
    const page = await open("download_theme");
    await page.getByRole("button", { name: "Download Aurora" }).click();
    await nav(page, "Library").click();
    await nav(page, "Recommend").click();
    const busy = card(page, "aurora").getByRole("button", { name: "Downloading… Aurora" });
    await busy.waitFor();
    assert.equal(await busy.isDisabled(), true);
    await release(page, "download_theme");
    await card(page, "aurora").getByText("install", { exact: true }).waitFor();
    assert.equal(await card(page, "aurora").getByRole("button", { name: /^Download/ }).count(), 0);
    assert.equal(await callCount(page, "download_theme"), 1);
    await page.context().close();
  });

  it("keeps an install busy through navigation and ignores a second file", async () => {
    const page = await open("install_theme");
    const text = '{"format":"tintorel-theme/1","theme":{"id":"ocean"},"targets":{"codex":{}}}';
    const drop = async () => {
      const transfer = await page.evaluateHandle((content) => {
        const dt = new DataTransfer();
        dt.items.add(new File([content], "ocean.tintorel"));
        return dt;
      }, text);
      await page.locator("[data-drop-zone]").dispatchEvent("drop", { dataTransfer: transfer });
    };
    await nav(page, "Install").click();
    await drop();
    await nav(page, "Library").click();
    await nav(page, "Install").click();
    assert.equal(await page.locator("[data-drop-zone]").getAttribute("data-state"), "installing");
    await page.getByText("Installing…").waitFor();
    await drop();
    await release(page, "install_theme");
    await page.locator("[data-sonner-toaster]").getByText("Theme installed").waitFor();
    assert.equal(await page.locator("[data-drop-zone]").getAttribute("data-state"), "idle");
    assert.equal(await callCount(page, "install_theme"), 1);
    await page.context().close();
  });

  it("keeps the port's save busy through navigation and sends it once", async () => {
    const page = await open("set_cdp_port");
    await nav(page, "Settings").click();
    const field = page.getByRole("textbox", { name: "Port" });
    await page.waitForFunction(() => document.querySelector("input[inputmode=numeric]").value === "9335");
    await field.fill("9444");
    await field.press("Enter");
    await nav(page, "Library").click();
    await nav(page, "Settings").click();
    const busy = page.getByRole("button", { name: "Applying…" });
    assert.equal(await busy.isDisabled(), true);
    await page.getByRole("textbox", { name: "Port" }).press("Enter");
    await release(page, "set_cdp_port");
    await page.getByText("port 9444").waitFor();
    assert.equal(await page.getByRole("textbox", { name: "Port" }).inputValue(), "9444");
    assert.deepEqual(await fakeCalls(page, "set_cdp_port"), [{ port: 9444 }]);
    await page.context().close();
  });
});
