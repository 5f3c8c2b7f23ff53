// Progress of long work, trying a theme, and what follows an install, as a person meets them.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { BRIDGE_GLOBAL, fakeCalls, openApp, release, servedPage } from "./harness.mjs";
import { sampleCatalog, sampleLibrary } from "../fake/sample_themes.js";

const served = servedPage();
const open = (world = {}, options = {}) =>
  openApp(served.browser, served.server.url, { seed: { catalog: sampleCatalog, library: sampleLibrary, ...world }, ...options });
const nav = (page, name) => page.locator(`nav button[data-page=${name}]`);
const panel = (page) => page.locator("[data-work-panel]");
const tryBar = (page) => page.locator("[data-try-bar]");

// Boxes of two elements overlap.
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe("progress of long work", () => {
  it("shows an apply's steps and elapsed time across pages, then each page's outcome and the applied theme", async () => {
    const page = await open({ holds: { apply_theme: true } });
    await page.getByRole("button", { name: "Apply Aurora" }).click();
    await panel(page).getByText("Applying… — Aurora").waitFor();
    await panel(page).getByText("Making sure Codex answers on port 9335…").waitFor();
    await panel(page).getByText("Theming Codex's pages…").waitFor();
    await page.waitForFunction(() => document.querySelector("[data-elapsed]")?.textContent === "0:01");
    await nav(page, "Settings").click();
    assert.equal(await panel(page).getAttribute("data-state"), "running");
    await release(page, "apply_theme");
    await panel(page).getByText("Theme applied — Aurora").waitFor();
    assert.equal(await panel(page).locator("[data-pages] li[data-outcome=verified]").innerText(), "Codex\nThemed");
    await page.locator("footer [data-applied-line]").getByText("Applied theme — Aurora").waitFor();
    await panel(page).getByRole("button", { name: "Hide progress" }).click();
    assert.equal(await panel(page).count(), 0);
    await page.context().close();
  });

  it("keeps a failed restore's reason and the failed pages in the panel, with Try again", async () => {
    const failed = [{ title: "Codex", url: "app://-/index.html", outcome: "failed", reason: "the page did not answer" }];
    const page = await open({ failures: { restore_theme: "Codex did not answer on port 9335" }, pages: { restore: failed } });
    await nav(page, "Restore").click();
    await page.getByRole("button", { name: "Restore now" }).click();
    const alert = panel(page).getByRole("alert");
    await alert.getByText("Codex did not answer on port 9335").waitFor();
    await panel(page).getByText("Restore failed").waitFor();
    await nav(page, "Library").click();
    await alert.getByRole("button", { name: "Try again" }).click();
    await page.waitForFunction((g) => window[g].calls.filter((c) => c.name === "restore_theme").length === 2, BRIDGE_GLOBAL);
    await page.context().close();
  });
});

describe("try before install", () => {
  it("tries a catalog package by its address, counts down, and Escape takes it out", async () => {
    const page = await open();
    await page.getByRole("button", { name: "Try Aurora" }).click();
    await tryBar(page).getByText("Trying — Aurora").waitFor();
    assert.match(await tryBar(page).locator("[data-countdown]").innerText(), /^(1:00|0:59)$/);
    assert.deepEqual(await fakeCalls(page, "try_theme"), [{ theme_url: "https://themes.example/aurora.tintorel" }]);
    await nav(page, "Library").click();
    await tryBar(page).waitFor();
    // The first Escape closes the details dialog, the second takes the try out.
    await page.getByRole("button", { name: "Details of Lime Classic" }).click();
    await page.getByRole("dialog").waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });
    assert.equal(await tryBar(page).count(), 1);
    await page.keyboard.press("Escape");
    await tryBar(page).waitFor({ state: "detached" });
    assert.deepEqual(await fakeCalls(page, "stop_try"), [{}]);
    await page.waitForFunction((g) => window[g].world.trying === null, BRIDGE_GLOBAL);
    await page.context().close();
  });

  it("keeps a tried library theme by applying it, and Revert asks the program to take it out", async () => {
    const page = await open();
    await nav(page, "Library").click();
    await page.getByRole("button", { name: "Try Sunset Boulevard" }).click();
    await tryBar(page).getByRole("button", { name: "Revert" }).click();
    await tryBar(page).waitFor({ state: "detached" });
    assert.deepEqual(await fakeCalls(page, "stop_try"), [{}]);

    await page.getByRole("button", { name: "Try Lime Classic" }).click();
    await tryBar(page).getByRole("button", { name: "Keep" }).click();
    await tryBar(page).waitFor({ state: "detached" });
    await page.locator(".theme-card[data-theme-id=lime] [data-applied-badge]").waitFor();
    assert.deepEqual(await fakeCalls(page, "try_theme"), [{ theme_id: "sunset" }, { theme_id: "lime" }]);
    assert.deepEqual(await fakeCalls(page, "apply_theme"), [{ theme_id: "lime" }]);
    await page.context().close();
  });

  it("goes when the program ends the try on its own", async () => {
    const page = await open({ trySeconds: 1 });
    await page.getByRole("button", { name: "Try Graphite" }).click();
    await tryBar(page).waitFor();
    await tryBar(page).waitFor({ state: "detached" });
    await page.context().close();
  });

  it("leaves the bar away when the try fails, with the reason in the panel", async () => {
    const page = await open({ failures: { try_theme: "no Codex page answered" } });
    await page.getByRole("button", { name: "Try Aurora" }).click();
    await panel(page).getByRole("alert").getByText("no Codex page answered").waitFor();
    assert.equal(await tryBar(page).count(), 0);
    await page.context().close();
  });
});

describe("details and installs", () => {
  it("shows a theme's details with its actions", async () => {
    const page = await open();
    await page.getByRole("button", { name: "Details of Sunset Boulevard" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("heading", { name: "Sunset Boulevard" }).waitFor();
    assert.match(await dialog.locator("dl").innerText(), /Version\s+New version available \(v2 → v3\)\s+Source\s+Installed on this device/);
    await dialog.getByRole("button", { name: "Apply Sunset Boulevard" }).click();
    await page.locator(".theme-card[data-theme-id=sunset] [data-applied-badge]").waitFor();
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    await page.context().close();
  });

  it("offers Apply now and Show in library after a package dropped anywhere is installed", async () => {
    const installed = { ...sampleLibrary[2], id: "ocean", name: "Ocean", isApplied: false };
    const page = await open({ installed });
    await nav(page, "Library").click();
    await page.locator(".theme-card").first().waitFor();
    const transfer = await page.evaluateHandle(() => {
      const dt = new DataTransfer();
      dt.items.add(new File(['{"format":"tintorel-theme/1","theme":{},"targets":{"codex":{}}}'], "ocean.tintorel"));
      return dt;
    });
    await page.locator("main h1").dispatchEvent("drop", { dataTransfer: transfer });
    const done = page.locator("[data-installed=ocean]");
    await done.waitFor();
    assert.equal(await nav(page, "Install").getAttribute("aria-current"), "page");
    await done.getByRole("button", { name: "Apply now" }).click();
    await page.locator("footer [data-applied-line]").getByText("Applied theme — Ocean").waitFor();
    assert.deepEqual(await fakeCalls(page, "apply_theme"), [{ theme_id: "ocean" }]);
    await done.getByRole("button", { name: "Show in library" }).click();
    await page.locator("h1", { hasText: "Theme Library" }).waitFor();
    await page.context().close();
  });
});

describe("toasts", () => {
  it("cover neither the control they report on nor the status bar", async () => {
    const page = await open({}, { viewport: { width: 900, height: 600 } });
    await nav(page, "Library").click();
    const last = page.locator(".theme-card").last().getByRole("button", { name: /^Apply/ });
    await last.scrollIntoViewIfNeeded();
    await last.click();
    await nav(page, "Settings").click();
    const save = page.getByRole("button", { name: "Save & relaunch" });
    await save.click();
    await page.locator("[data-sonner-toaster] [data-toast-id]").nth(1).waitFor();
    const bar = await page.locator("footer.status-bar").boundingBox();
    // What can be seen of each control: its box clipped by every scrolling box around it.
    const controls = await page.locator(".content-scroll button, .content-scroll input").evaluateAll((els) =>
      els
        .map((el) => {
          let { left, top, right, bottom } = el.getBoundingClientRect();
          for (let up = el.parentElement; up; up = up.parentElement) {
            if (getComputedStyle(up).overflow === "visible") continue;
            const clip = up.getBoundingClientRect();
            [left, top, right, bottom] = [Math.max(left, clip.left), Math.max(top, clip.top), Math.min(right, clip.right), Math.min(bottom, clip.bottom)];
          }
          return { x: left, y: top, width: right - left, height: bottom - top };
        })
        .filter((r) => r.width > 0 && r.height > 0),
    );
    for (const toast of await page.locator("[data-sonner-toaster] [data-toast-id]").all()) {
      const box = await toast.boundingBox();
      assert.equal(overlap(box, bar), false);
      for (const control of controls) assert.equal(overlap(box, control), false, JSON.stringify([box, control]));
    }
    await page.context().close();
  });
});

describe("errors where they happened", () => {
  it("keeps a refused install's reason on the Install page and a failed save's beside the port", async () => {
    const page = await open({ failures: { install_theme: "the package's theme id is not valid", set_cdp_port: "Codex did not start on port 9444" } });
    await nav(page, "Install").click();
    await page.getByTestId("install-input").setInputFiles({
      name: "ocean.tintorel",
      mimeType: "application/json",
      buffer: Buffer.from('{"format":"tintorel-theme/1","theme":{},"targets":{"codex":{}}}'),
    });
    const failed = page.locator("[data-install-failed]");
    await failed.getByText("the package's theme id is not valid").waitFor();
    assert.equal(await failed.getAttribute("role"), "alert");

    await nav(page, "Settings").click();
    const field = page.getByRole("textbox", { name: "Port" });
    await page.waitForFunction(() => document.querySelector("input[inputmode=numeric]").value === "9335");
    await field.fill("9444");
    await field.press("Enter");
    await page.locator("[data-save-failed]").getByText("Codex did not start on port 9444").waitFor();
    await page.context().close();
  });
});

describe("reduced motion", () => {
  it("stops the spinners, slides and hover lifts", async () => {
    const page = await open({ holds: { apply_theme: true } });
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.getByRole("button", { name: "Apply Aurora" }).click();
    const spinner = page.locator("[data-work-panel] .animate-spin").first();
    assert.equal(await spinner.evaluate((el) => getComputedStyle(el).animationName), "none");
    const card = page.locator(".theme-card[data-theme-id=graphite]");
    await card.hover();
    assert.equal(await card.evaluate((el) => getComputedStyle(el).translate), "none");
    assert.equal(await page.locator("[data-sonner-toaster] [data-toast-id]").first().evaluate((el) => getComputedStyle(el).animationName), "none");
    await page.emulateMedia({ reducedMotion: "no-preference" });
    assert.notEqual(await spinner.evaluate((el) => getComputedStyle(el).animationName), "none");
    await page.context().close();
  });
});
