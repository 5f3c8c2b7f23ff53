import { describe, expect, it } from "vitest";
import { gradientStyle, showsDelete, showsDownload, showsTry, swatchColors, versionLine } from "./card_rules";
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

describe("Try", () => {
  it.each([
    // source, themeUrl, isApplied => shown
    ["remote", "https://x/a.tintorel", false, true],
    ["remote", " ", false, false],
    ["remote", null, false, false],
    ["installed", null, false, true],
    ["builtin", null, false, true],
    ["installed", null, true, false],
  ] as const)("%s, url %j, applied %s: %s", (source, themeUrl, isApplied, shown) => {
    expect(showsTry(themeRow({ source, themeUrl, isApplied }))).toBe(shown);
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
  const gradient = (a: string, b: string, c: string) => ({ background: `linear-gradient(135deg, ${a} 0%, ${b} 55%, ${c} 100%)` });

  it("fills missing gradient stops with the default of their position", () => {
    expect(gradientStyle(["#000000"])).toEqual(gradient("#000000", "#F7FEE7", "#1A2E05"));
    expect(gradientStyle([])).toEqual(gradient("#C9CCC7", "#F1F2F0", "#5F645D"));
    expect(gradientStyle(["#111", "rgb(1 2 3)", "#333", "#444"])).toEqual(gradient("#111", "rgb(1 2 3)", "#333"));
  });

  it("puts the default of its position in place of anything that is not a colour", () => {
    const hostile = ["red;background:url(x)", "#fff;background-image:url(http://127.0.0.1/x)", "expression(alert(1))"];
    expect(gradientStyle(hostile)).toEqual(gradient("#84CC16", "#F7FEE7", "#1A2E05"));
    expect(gradientStyle(["#1", "#abc", "#2"])).toEqual(gradient("#84CC16", "#abc", "#1A2E05"));
    expect(swatchColors(themeRow({ previewColors: hostile }))).toEqual(["#84CC16", "#F7FEE7", "#1A2E05"]);
    expect(swatchColors(themeRow({ previewColors: ["#abc", "#def", "#123", "url(x)"] }))).toEqual(["#abc", "#def", "#123"]);
  });

  it("shows one swatch per colour, and none for a theme without colours", () => {
    expect(swatchColors(themeRow({ previewColors: ["#000000"] }))).toEqual(["#000000"]);
    expect(swatchColors(themeRow({ previewColors: [] }))).toEqual([]);
  });
});
