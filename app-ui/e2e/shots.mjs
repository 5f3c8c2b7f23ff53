// Screenshots of every page and of the states a person meets (work in progress, its
// outcome, failures, the catalog offline, a try, the details and delete dialogs, an
// install's follow-up), light and dark, in each language given on the command line.
import { mkdir } from "node:fs/promises";
import { launch, openApp, release, serveDist, setWorld } from "./harness.mjs";
import { sampleCatalog, sampleLibrary } from "../fake/sample_themes.js";

const locales = process.argv.slice(2).length ? process.argv.slice(2) : ["en-US"];
const out = process.env.SHOTS ?? "/tmp/tintorel-shots";
await mkdir(out, { recursive: true });
const server = await serveDist();
const browser = await launch();
const seed = { catalog: sampleCatalog, library: sampleLibrary, status: { connected: true, port: 9335 } };
const failedPage = [{ title: "Codex", url: "app://-/index.html", outcome: "failed", reason: "the page reloaded before it could be checked" }];
const nav = (page, name) => page.locator(`nav button[data-page=${name}]`).click();
// The first card's button of the given kind (its name starts with the action's text).
const cardButton = (page, id, nth) => page.locator(`.theme-card[data-theme-id=${id}] .mt-auto button`).nth(nth);

for (const size of [{ width: 1180, height: 760 }, { width: 900, height: 600 }]) {
  for (const locale of locales) {
    for (const theme of ["light", "dark"]) {
      const name = (what) => `${out}/${size.width}-${locale}-${theme}-${what}.png`;
      const open = (world = {}) =>
        openApp(browser, server.url, { seed: { ...seed, ...world }, storage: { "ctl-theme": theme, "ctl-locale": locale }, viewport: size, colorScheme: theme });
      const shot = async (page, what) => {
        await page.waitForTimeout(300);
        await page.screenshot({ path: name(what) });
      };

      let page = await open({ holds: { apply_theme: true } });
      for (const [i, pageName] of ["Recommend", "Library", "Install", "Restore", "Settings"].entries()) {
        await nav(page, pageName);
        await shot(page, `${i}${pageName}`);
      }
      await nav(page, "Library");
      await cardButton(page, "lime", 1).click();
      await page.waitForFunction(() => document.querySelector("[data-elapsed]")?.textContent === "0:01");
      await shot(page, "5progress");
      await release(page, "apply_theme");
      await page.locator("[data-work-panel][data-state=done]").waitFor();
      await shot(page, "6applied");
      await cardButton(page, "sunset", 1).click();
      await page.locator("[data-try-bar]").waitFor();
      await shot(page, "7try");
      await page.keyboard.press("Escape");
      await page.locator(".theme-card[data-theme-id=sunset] h3 button").click();
      await page.getByRole("dialog").waitFor();
      await shot(page, "8details");
      await page.keyboard.press("Escape");
      await cardButton(page, "sunset", 0).click();
      await page.getByRole("alertdialog").waitFor();
      await shot(page, "9delete");
      await page.context().close();

      page = await open({ failures: { apply_theme: "Codex did not answer on port 9335 within 30 s" }, pages: { apply: failedPage } });
      await page.locator(".theme-card").first().waitFor();
      await cardButton(page, "aurora", 2).click();
      await page.locator("[data-work-panel][data-state=failed]").waitFor();
      await shot(page, "10apply-failed");
      await page.context().close();

      page = await open({ failures: { fetch_remote_theme_catalog: "could not resolve themes.example" } });
      await page.locator("[data-offline]").waitFor();
      await shot(page, "11offline");
      await setWorld(page, { failures: { fetch_remote_theme_catalog: "catalog: HTTP 503", retrieve_local_theme_list: "library unreadable" } });
      await page.locator("[data-offline] button").click();
      await page.locator("[data-load-failure]").waitFor();
      await shot(page, "12catalog-failed");
      await page.context().close();

      page = await open({ installed: { ...sampleLibrary[2], id: "ocean", name: "Ocean", isApplied: false } });
      await nav(page, "Install");
      const transfer = await page.evaluateHandle(() => {
        const dt = new DataTransfer();
        dt.items.add(new File(['{"format":"tintorel-theme/1","theme":{},"targets":{"codex":{}}}'], "ocean.tintorel"));
        return dt;
      });
      await page.locator("[data-drop-zone]").dispatchEvent("drop", { dataTransfer: transfer });
      await page.locator("[data-installed]").waitFor();
      await shot(page, "13installed");
      await page.context().close();
    }
  }
}
await browser.close();
server.close();
