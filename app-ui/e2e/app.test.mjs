// The built page in Debian's Chromium against the fake bridge.
import { describe, it } from "node:test";
import { createServer } from "node:http";
import assert from "node:assert/strict";
import { BRIDGE_GLOBAL, fakeCalls, openApp, servedPage, setWorld } from "./harness.mjs";
import { sampleCatalog, sampleLibrary } from "../fake/sample_themes.js";

const served = servedPage();

const seed = { catalog: sampleCatalog, library: sampleLibrary };
const open = (options = {}) => openApp(served.browser, served.server.url, { seed, ...options });
const toasts = (page) =>
  page.locator("[data-sonner-toaster] [data-toast-id]").evaluateAll((els) =>
    els.map((el) => [...el.querySelectorAll("p")].map((p) => p.textContent)),
  );
const windowCalls = (page) => page.evaluate((g) => window[g].windowCalls, BRIDGE_GLOBAL);
const nav = (page, name) => page.locator(`nav button[data-page=${name}]`);

describe("shell", () => {
  it("navigates between the five pages", async () => {
    const page = await open();
    const titles = {
      Recommend: "Recommended Themes",
      Library: "Theme Library",
      Install: "Install Theme",
      Restore: "Restore Default Theme",
      Settings: "Settings",
    };
    assert.equal(await nav(page, "Recommend").getAttribute("aria-current"), "page");
    for (const [name, title] of Object.entries(titles)) {
      await nav(page, name).click();
      await page.locator("h1", { hasText: title }).waitFor();
      assert.equal(await nav(page, name).getAttribute("aria-current"), "page");
    }
    await page.context().close();
  });

  it("drags and maximises from empty places only", async () => {
    const page = await open();
    const sidebar = page.locator("aside.sidebar");
    const box = await sidebar.boundingBox();
    await page.mouse.dblclick(box.x + 130, box.y + box.height - 40);
    await nav(page, "Library").dblclick();
    await page.locator(".status-bar").click();
    await page.locator(".status-bar").dblclick();
    await page.locator("h1").click();
    await page.waitForFunction((g) => window[g].windowCalls.length >= 3, BRIDGE_GLOBAL);
    // A double press is two presses: a drag, then a maximise.
    assert.deepEqual(await windowCalls(page), ["startDragging", "toggleMaximize", "startDragging"]);
    assert.equal(await nav(page, "Library").getAttribute("aria-current"), "page");
    await page.context().close();
  });

  it("flips the status bar when the status changes", async () => {
    const page = await open({ seed: { ...seed, status: { connected: false, port: 9335 } } });
    const bar = page.locator("footer.status-bar");
    await bar.getByText("Disconnected").waitFor();
    await setWorld(page, { status: { connected: true, port: 9400 } });
    await bar.getByText("Connected", { exact: true }).waitFor({ timeout: 5000 });
    assert.match(await bar.getAttribute("title"), /^v\d+\.\d+\.\d+ · port 9400$/);
    await setWorld(page, { failures: { cdp_status: "stopped" } });
    const before = (await fakeCalls(page, "cdp_status")).length;
    await page.waitForFunction(([g, n]) => window[g].calls.filter((c) => c.name === "cdp_status").length > n, [BRIDGE_GLOBAL, before]);
    assert.ok(await bar.getByText("Connected", { exact: true }).isVisible());
    await page.context().close();
  });

  it("starts in the stored appearance and switches it from Settings", async () => {
    const page = await open({ storage: { "ctl-theme": "dark" } });
    assert.equal(await page.evaluate(() => document.documentElement.className), "dark");
    const darkBackground = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    await nav(page, "Settings").click();
    await page.getByRole("button", { name: "Light" }).click();
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains("dark")), false);
    assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), darkBackground);
    assert.deepEqual(await fakeCalls(page, "set_window_appearance"), [{ dark: true }, { dark: false }]);
    await page.reload();
    assert.equal(await page.evaluate(() => localStorage.getItem("ctl-theme")), "light");
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains("dark")), false);
    await page.context().close();
  });

  it("relabels the open page and the navigation on a language switch, by keyboard", async () => {
    const page = await open({ storage: { "ctl-locale": "en" } });
    await nav(page, "Settings").click();
    // A press anywhere outside the open list closes it without a change or a window drag.
    await page.getByRole("button", { name: /English/ }).click();
    await page.getByRole("listbox").waitFor();
    await page.mouse.click(130, 700);
    await page.getByRole("listbox").waitFor({ state: "detached" });
    assert.deepEqual(await windowCalls(page), []);
    assert.equal(await nav(page, "Settings").getAttribute("aria-current"), "page");
    // The toaster's empty parts let presses through to the page.
    await page.getByRole("textbox", { name: "Port" }).fill("80");
    await page.getByRole("button", { name: "Save & relaunch" }).click();
    await page.locator("[data-sonner-toaster]").getByText("Enter a port between 1024 and 65535").waitFor();
    const under = await page.evaluate(() => document.elementFromPoint(innerWidth - 40, 120).closest(".toast__container"));
    assert.equal(under, null);
    await page.getByRole("button", { name: /English/ }).focus();
    await page.keyboard.press("Enter");
    await page.getByRole("listbox").waitFor();
    // Arrow keys reach the list only once it has taken the focus.
    await page.waitForFunction(() => document.activeElement?.closest('[role="listbox"]') != null);
    for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.getByRole("listbox").waitFor({ state: "detached" });
    assert.deepEqual(await page.locator("nav button").allTextContents(), [
      "Empfohlen", "Bibliothek", "Installieren", "Wiederherstellen", "Einstellungen",
    ]);
    assert.equal(await page.locator("h1").textContent(), "Einstellungen");
    assert.equal(await page.locator("footer.status-bar").textContent().then((t) => t.includes("Getrennt")), true);
    assert.equal(await page.evaluate(() => localStorage.getItem("ctl-locale")), "de-DE");
    await page.context().close();
  });
});

describe("theme pages", () => {
  it("applies and downloads from the catalog, updating the cards in place", async () => {
    const page = await open({ seed: { ...seed, delays: { download_theme: 1000 } } });
    const aurora = page.locator(".theme-card[data-theme-id=aurora]");
    await aurora.waitFor();
    assert.deepEqual(await toasts(page).then((t) => t.slice(0, 1)), [["Theme updates available", "Sunset Boulevard"]]);

    await aurora.getByRole("button", { name: "Download" }).click();
    await aurora.getByRole("button", { name: "Downloading…" }).waitFor();
    await aurora.getByRole("button", { name: "Download" }).waitFor({ state: "detached" });
    assert.deepEqual(await fakeCalls(page, "download_theme"), [{ theme_url: "https://themes.example/aurora.tintorel" }]);
    assert.equal(await aurora.locator("[data-version-line]").textContent(), "v2");
    await aurora.getByText("install", { exact: true }).waitFor();

    await aurora.getByRole("button", { name: "Apply" }).click();
    await aurora.getByText("Applied").waitFor();
    assert.equal(await page.locator(".theme-card", { hasText: "Applied" }).count(), 1);
    assert.deepEqual(await fakeCalls(page, "apply_theme"), [{ theme_id: "aurora", theme_url: "https://themes.example/aurora.tintorel" }]);
    // The update notice may have timed out by now; the two results are the newest.
    assert.deepEqual((await toasts(page)).slice(-2), [
      ["Theme saved to library", "Aurora"],
      ["Theme applied", "Aurora"],
    ]);
    assert.equal((await fakeCalls(page, "fetch_remote_theme_catalog")).length, 1);
    await page.context().close();
  });

  it("shows a failed load once as a notification and keeps the reason and one Refresh where the list was", async () => {
    const failures = { fetch_remote_theme_catalog: "catalog: HTTP 503", retrieve_local_theme_list: "library: unreadable" };
    const page = await open({ seed: { ...seed, failures } });
    const box = page.locator("[data-load-failure]");
    await box.getByText("catalog: HTTP 503").waitFor();
    assert.equal(await box.getByText("Failed to load themes").count(), 1);
    assert.equal(await page.getByRole("button", { name: "Refresh" }).count(), 1);
    await box.getByRole("button", { name: "Refresh" }).click();
    await page.waitForFunction((g) => window[g].calls.filter((c) => c.name === "fetch_remote_theme_catalog").length === 2, BRIDGE_GLOBAL);
    await box.getByRole("button", { name: "Refresh" }).waitFor();
    assert.deepEqual(await toasts(page), [["Failed to load themes", "catalog: HTTP 503"]]);
    await setWorld(page, { failures: {} });
    await box.getByRole("button", { name: "Refresh" }).click();
    await page.locator(".theme-card").first().waitFor();
    assert.equal(await page.getByRole("button", { name: "Refresh" }).count(), 1);
    await page.context().close();
  });

  it("lists the installed and built-in themes with an offline notice when the catalog cannot be reached", async () => {
    const page = await open({ seed: { ...seed, failures: { fetch_remote_theme_catalog: "could not resolve themes.example" } } });
    const notice = page.locator("[data-offline]");
    await notice.getByText("The catalog cannot be reached — showing the themes on this device").waitFor();
    await notice.getByText("could not resolve themes.example").waitFor();
    const ids = await page.locator(".theme-card").evaluateAll((cards) => cards.map((c) => c.dataset.themeId));
    assert.deepEqual(ids, sampleLibrary.map((theme) => theme.id));
    await page.getByRole("button", { name: "Apply Lime Classic" }).click();
    await page.locator(".theme-card[data-theme-id=lime] [data-applied-badge]").waitFor();
    await page.context().close();
  });

  it("asks nothing of the addresses a card's colours name", async () => {
    const asked = [];
    const planted = createServer((req, res) => {
      asked.push(req.url);
      res.writeHead(404).end();
    });
    await new Promise((resolve) => planted.listen(0, "127.0.0.1", resolve));
    const at = `http://127.0.0.1:${planted.address().port}`;
    const card = (id, fields) => ({ ...sampleCatalog[0], id, ...fields });
    const catalog = [
      card("declarations", { previewColors: [`red;background:url(${at}/swatch)`, `#fff;background-image:url(${at}/declaration)`, "expression(alert(1))"] }),
      card("layers", { previewColors: [`#000, #000), url(${at}/layer), linear-gradient(#000`, "#abc", "#def"] }),
      // Its picture comes from the same server, asked for only once the cards are laid
      // out: after any address in their styles would have been.
      card("control", { previewImg: `${at}/control` }),
    ];
    const page = await open({ seed: { ...seed, catalog } });
    await page.locator(".theme-card[data-theme-id=layers]").waitFor();
    await page.waitForFunction(() => [...document.images].some((img) => img.complete && img.src.endsWith("/control")));
    assert.deepEqual(asked, ["/control"]);
    await page.context().close();
    planted.close();
  });

  it("deletes from the library through the confirmation dialog", async () => {
    const page = await open({ seed: { ...seed, failures: { apply_theme: "Codex did not answer on port 9335" } } });
    await nav(page, "Library").click();
    const sunset = page.locator(".theme-card[data-theme-id=sunset]");
    await sunset.getByRole("button", { name: "Apply" }).click();
    await page.getByText("Apply — Sunset Boulevard").waitFor();

    await sunset.getByRole("button", { name: "Delete" }).click();
    const dialog = page.getByRole("alertdialog");
    await dialog.waitFor();
    assert.equal(await dialog.getAttribute("aria-modal"), "true");
    assert.match(await dialog.textContent(), /Sunset Boulevard — This will remove the package/);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });

    await sunset.getByRole("button", { name: "Delete" }).click();
    await dialog.getByRole("button", { name: "Close" }).click();
    await dialog.waitFor({ state: "detached" });

    await sunset.getByRole("button", { name: "Delete" }).click();
    await dialog.getByRole("button", { name: "Delete" }).click();
    await sunset.waitFor({ state: "detached" });
    assert.deepEqual(await fakeCalls(page, "delete_theme"), [{ theme_id: "sunset" }]);
    assert.equal(await page.locator(".theme-card").count(), 2);
    await page.getByText("Theme deleted").waitFor();
    await page.context().close();
  });
});

describe("install, restore, settings", () => {
  it("installs a dropped package and shows the drag look", async () => {
    const page = await open();
    await nav(page, "Install").click();
    const zone = page.locator("[data-drop-zone]");
    const text = '{"format":"tintorel-theme/1","theme":{"id":"ocean"},"targets":{"codex":{}}}';
    const transfer = await page.evaluateHandle((content) => {
      const dt = new DataTransfer();
      dt.items.add(new File([content], "ocean.tintorel"));
      return dt;
    }, text);
    await zone.dispatchEvent("dragover", { dataTransfer: transfer });
    assert.equal(await zone.getAttribute("data-state"), "dragging");
    await zone.dispatchEvent("drop", { dataTransfer: transfer });
    await page.locator("[data-sonner-toaster]").getByText("Theme installed").waitFor();
    assert.deepEqual(await fakeCalls(page, "install_theme"), [{ file_name: "ocean.tintorel", content: text }]);
    assert.equal(await zone.getAttribute("data-state"), "idle");
    await page.context().close();
  });

  it("restores without asking, from the applied theme to the stock look", async () => {
    const library = sampleLibrary.map((theme) => (theme.isApplied ? { ...theme, previewImg: `${served.server.url}logo.png` } : theme));
    const page = await open({ seed: { ...seed, library, hasConfigBackup: false } });
    await nav(page, "Restore").click();
    const state = page.locator("[data-restore-state]");
    await state.getByText("Forest Floor").waitFor();
    assert.equal(await state.getAttribute("data-restore-state"), "applied");
    await page.waitForFunction(() => document.querySelector("[data-restore-state] img")?.naturalWidth > 0);
    const restore = page.getByRole("button", { name: "Restore now" });
    await restore.click();
    await page.locator("[data-restored]").getByText("Default theme restored successfully").waitFor();
    await state.getByText("Codex shows its stock look").waitFor();
    assert.equal(await restore.isDisabled(), true);
    assert.equal(await page.locator("[data-restore-state] img").count(), 0);
    assert.equal((await fakeCalls(page, "restore_theme")).length, 1);
    await page.context().close();
  });

  it("saves the port by keyboard and reports it", async () => {
    const page = await open();
    await nav(page, "Settings").click();
    const field = page.getByRole("textbox", { name: "Port" });
    await page.waitForFunction(() => document.querySelector("input[inputmode=numeric]").value === "9335");
    await field.fill("9444");
    await field.press("Enter");
    await page.getByText("port 9444").waitFor();
    assert.deepEqual(await fakeCalls(page, "set_cdp_port"), [{ port: 9444 }]);
    await page.context().close();
  });

  it("saves exactly the port typed key by key, or none with the rule at the field", async () => {
    const page = await open();
    await nav(page, "Settings").click();
    const field = page.getByRole("textbox", { name: "Port" });
    const rule = page.locator("#port-rule");
    await page.waitForFunction(() => document.querySelector("input[inputmode=numeric]").value === "9335");
    const cases = [["+9333", 9333], ["9e3", null], [" 9333 ", 9333], ["70000", null], ["1023", null], ["9a", null], ["09444", 9444]];
    for (const [typed, sent] of cases) {
      const before = (await fakeCalls(page, "set_cdp_port")).length;
      await field.click();
      await page.keyboard.press("ControlOrMeta+A");
      await page.keyboard.press("Backspace");
      await field.pressSequentially(typed);
      assert.equal(await field.inputValue(), typed, typed);
      await page.getByRole("button", { name: "Save & relaunch" }).click();
      if (sent === null) {
        await rule.waitFor();
        assert.equal(await rule.textContent(), "Enter a port between 1024 and 65535");
        assert.equal(await field.getAttribute("aria-invalid"), "true", typed);
        assert.equal(await field.inputValue(), typed, typed);
        assert.equal((await fakeCalls(page, "set_cdp_port")).length, before, typed);
      } else {
        await page.waitForFunction(([g, n]) => window[g].calls.filter((c) => c.name === "set_cdp_port").length > n, [BRIDGE_GLOBAL, before]);
        assert.deepEqual((await fakeCalls(page, "set_cdp_port")).slice(before), [{ port: sent }], typed);
        await page.waitForFunction((port) => document.querySelector("input[inputmode=numeric]").value === port, String(sent));
        assert.equal(await field.getAttribute("aria-invalid"), "false", typed);
        assert.equal(await rule.count(), 0, typed);
      }
    }
    await page.context().close();
  });
});
