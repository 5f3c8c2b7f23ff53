import { describe, expect, it } from "vitest";
import { afterApply, afterDelete, afterDownload } from "./list_updates";
import { themeRow } from "./fixtures";

describe("afterApply", () => {
  it.each([
    // before (version, remoteVersion, source) => after (source, version, updateAvailable)
    [{ version: null, remoteVersion: 3, source: "remote" }, { source: "installed", version: 3, updateAvailable: false }],
    [{ version: 2, remoteVersion: 3, updateAvailable: true }, { source: "installed", version: 2, updateAvailable: true }],
    [{ version: 4, remoteVersion: 3 }, { source: "installed", version: 4, updateAvailable: false }],
    [{ version: 1, remoteVersion: null }, { source: "installed", version: 1, updateAvailable: false }],
    // A built-in theme stays built in, so it never offers Delete.
    [{ version: 1, remoteVersion: null, source: "builtin" }, { source: "builtin", version: 1, updateAvailable: false }],
  ] as const)("%j becomes applied with %j", (before, after) => {
    const list = [themeRow({ id: "a", isApplied: true }), themeRow({ id: "b", ...before }), themeRow({ id: "c" })];
    const next = afterApply(list, "b");
    expect(next.map((t) => t.isApplied)).toEqual([false, true, false]);
    expect(next[1]).toMatchObject(after);
    expect(next[0].source).toBe("installed");
  });
});

describe("afterDownload", () => {
  const stored = (fields: object) => themeRow({ id: "b", location: "/t/b-3.tintorel", ...fields });

  it.each([
    [{ version: null, remoteVersion: 3, source: "remote" }, { version: 3 }, { version: 3, updateAvailable: false }],
    [{ version: 2, remoteVersion: 3 }, { version: 3 }, { version: 3, updateAvailable: false }],
    [{ version: 1, remoteVersion: 3 }, { version: 2 }, { version: 2, updateAvailable: true }],
    [{ version: 1, remoteVersion: 3 }, { version: null }, { version: 3, updateAvailable: false }],
    [{ version: 1, remoteVersion: null }, { version: null }, { version: 1, updateAvailable: false }],
  ] as const)("entry %j with result %j becomes %j", (before, result, after) => {
    const list = [themeRow({ id: "a", location: "/t/a" }), themeRow({ id: "b", location: "", ...before })];
    const next = afterDownload(list, "b", stored(result));
    expect(next[1]).toMatchObject({ source: "installed", location: "/t/b-3.tintorel", ...after });
    expect(next[0]).toEqual(list[0]);
  });

  it("updates the entry named by the result's id as well as the card's", () => {
    const list = [themeRow({ id: "card", source: "remote" }), themeRow({ id: "b", source: "remote" }), themeRow({ id: "z", source: "remote" })];
    expect(afterDownload(list, "card", stored({})).map((t) => t.source)).toEqual(["installed", "installed", "remote"]);
  });
});

describe("afterDelete", () => {
  it("removes every entry with the id and keeps the order of the rest", () => {
    const list = [themeRow({ id: "a" }), themeRow({ id: "b" }), themeRow({ id: "c" }), themeRow({ id: "b" })];
    expect(afterDelete(list, "b").map((t) => t.id)).toEqual(["a", "c"]);
    expect(afterDelete(list, "x")).toHaveLength(4);
  });
});
