#!/usr/bin/env node
// Builds the files of the sample catalog server from catalog/index.source.json:
//   OUT/themes/index.json              the catalog index the program reads
//   OUT/themes/packages/ID-VERSION.tintorel   each theme folder packed by `tintorel pack`
//   OUT/themes/previews/ID.EXT         each theme's preview picture
// Every theme_url ends with #sha256= and the package's digest. Names, ids and versions
// come from each folder's theme.json, and so do the card colours (its swatches); the source
// adds the folder, the preview and the dates. URLs start with BASE, the address the catalog will be served at.
//
//   node scripts/build-catalog.mjs --tintorel build/release/app/tintorel --out DIR --base http://127.0.0.1:8765
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const { values: options } = parseArgs({
  options: { tintorel: { type: "string" }, out: { type: "string" }, base: { type: "string" } },
});
if (!options.tintorel || !options.out || !options.base) {
  console.error("usage: build-catalog.mjs --tintorel PROGRAM --out DIR --base URL");
  process.exit(2);
}
const base = options.base.replace(/\/+$/, "");
const themes = join(resolve(options.out), "themes");
rmSync(themes, { recursive: true, force: true });
mkdirSync(join(themes, "packages"), { recursive: true });
mkdirSync(join(themes, "previews"), { recursive: true });

const sha256 = (path) => createHash("sha256").update(readFileSync(path)).digest("hex");

// The card colours, accent, surface and ink, when the theme names all three.
function colorsOf(manifest) {
  const { accent, surface, ink } = manifest.swatches ?? {};
  return [accent, surface, ink].every((c) => typeof c === "string") ? { colors: [accent, surface, ink] } : {};
}

function entryOf(source) {
  const folder = join(root, source.folder);
  const manifest = JSON.parse(readFileSync(join(folder, "theme.json"), "utf8"));
  const packageName = `${manifest.id}-${manifest.version}.tintorel`;
  const packagePath = join(themes, "packages", packageName);
  execFileSync(options.tintorel, ["pack", folder, "-o", packagePath], { stdio: ["ignore", "ignore", "inherit"] });
  const previewName = manifest.id + extname(source.preview);
  copyFileSync(join(folder, source.preview), join(themes, "previews", previewName));
  return {
    theme_id: manifest.id,
    display_name: manifest.name,
    version: manifest.version,
    hero: `${base}/themes/previews/${previewName}`,
    theme_url: `${base}/themes/packages/${packageName}#sha256=${sha256(packagePath)}`,
    created_at: source.created_at,
    updated_at: source.updated_at,
    ...colorsOf(manifest),
  };
}

const sources = JSON.parse(readFileSync(join(root, "catalog", "index.source.json"), "utf8"));
const index = sources.map(entryOf);
writeFileSync(join(themes, "index.json"), JSON.stringify(index, null, 2) + "\n");
console.log(`built the sample catalog of ${index.length} themes in ${themes} for ${base}`);
