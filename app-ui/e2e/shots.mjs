// Screenshots of every page, light and dark, in each language given on the command line.
import { mkdir } from "node:fs/promises";
import { launch, openApp, serveDist } from "./harness.mjs";
import { sampleCatalog, sampleLibrary } from "../fake/sample_themes.js";

const locales = process.argv.slice(2).length ? process.argv.slice(2) : ["en-US"];
const out = process.env.SHOTS ?? "/tmp/tintorel-shots";
await mkdir(out, { recursive: true });
const server = await serveDist();
const browser = await launch();
for (const size of [{ width: 1180, height: 760 }, { width: 900, height: 600 }]) {
  for (const locale of locales) {
    for (const theme of ["light", "dark"]) {
      const page = await openApp(browser, server.url, {
        seed: { catalog: sampleCatalog, library: sampleLibrary, status: { connected: true, port: 9335 } },
        storage: { "ctl-theme": theme, "ctl-locale": locale },
        viewport: size,
      });
      for (const [i, name] of ["Recommend", "Library", "Install", "Restore", "Settings"].entries()) {
        await page.locator(`nav button[data-page=${name}]`).click();
        await page.waitForTimeout(250);
        await page.screenshot({ path: `${out}/${size.width}-${locale}-${theme}-${i}${name}.png` });
      }
      await page.context().close();
    }
  }
}
await browser.close();
server.close();
