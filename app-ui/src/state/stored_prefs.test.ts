import { afterEach, describe, expect, it, vi } from "vitest";
import { darkFromStored } from "./stored_prefs";

function systemDark(matches: boolean) {
  vi.stubGlobal("matchMedia", (query: string) => ({ matches: query === "(prefers-color-scheme: dark)" && matches }));
}

describe("darkFromStored", () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ["dark", true, true], ["dark", false, true],
    ["light", true, false], ["Dark", true, false], ["1", true, false], ["", true, false],
    [null, true, true], [null, false, false],
  ])("stored %j with a dark system %s gives dark=%s", (stored, system, dark) => {
    systemDark(system);
    expect(darkFromStored(stored)).toBe(dark);
  });
});
