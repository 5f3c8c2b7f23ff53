import { describe, expect, it } from "vitest";
import { gradientStyle, showsDelete, showsDownload, swatchColors, versionLine } from "./card_rules";
import { themeRow } from "./fixtures";

describe("button visibility", () => {
  it.each([
    // source, themeUrl, updateAvailable, deleteAllowed => delete, download
    ["installed", null, false, true, true, false],
    ["installed", null, false, false, false, false],
    ["builtin", null, false, true, false, false],
    ["remote", "https://x/a.tintorel", false, true, false, true],
    ["remote", "", false, false, false, false],
    ["remote", "   ", false, false, false, false],
    ["remote", null, false, false, false, false],
    ["installed", "https://x/a.tintorel", false, false, false, false],
    ["installed", "https://x/a.tintorel", true, false, false, true],
    ["builtin", "https://x/a.tintorel", true, true, false, true],
  ] as const)("%s, url %j, update %s, deletable page %s: delete %s, download %s", (source, themeUrl, updateAvailable, allowed, del, download) => {
    const theme = themeRow({ source, themeUrl, updateAvailable });
    expect(showsDelete(theme, allowed)).toBe(del);
    expect(showsDownload(theme)).toBe(download);
  });
});

describe("versionLine", () => {
  it.each([
    [{ version: 3 }, "v3"],
    [{ version: null, remoteVersion: 5 }, "v5"],
    [{ version: 2, remoteVersion: 9 }, "v2"],
    [{ version: null, remoteVersion: null }, "—"],
    [{ version: 0 }, "v0"],
    [{ version: 2, remoteVersion: 3, updateAvailable: true }, "New version available (v2 → v3)"],
  ])("%j reads %j", (fields, line) => {
    expect(versionLine(themeRow(fields), "New version available")).toBe(line);
  });
});

describe("preview colours", () => {
  it("fills missing gradient stops with the default of their position", () => {
    expect(gradientStyle(["#000000"])).toBe("background: linear-gradient(135deg, #000000 0%, #F7FEE7 55%, #1A2E05 100%);");
    expect(gradientStyle([])).toBe("background: linear-gradient(135deg, #84CC16 0%, #F7FEE7 55%, #1A2E05 100%);");
    expect(gradientStyle(["#1", "#2", "#3", "#4"])).toBe("background: linear-gradient(135deg, #1 0%, #2 55%, #3 100%);");
  });

  it("shows one swatch per colour, or the three defaults", () => {
    expect(swatchColors(themeRow({ previewColors: ["#000000"] }))).toEqual(["#000000"]);
    expect(swatchColors(themeRow({ previewColors: [] }))).toEqual(["#84CC16", "#F7FEE7", "#1A2E05"]);
  });
});
