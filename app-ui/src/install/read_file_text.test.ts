// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { readFileText } from "./read_file_text";

class ScriptedReader {
  static script: "text" | "binary" | "error" | "refuse" = "text";
  result: unknown = null;
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  readAsText() {
    if (ScriptedReader.script === "refuse") throw new Error("busy");
    setTimeout(() => {
      if (ScriptedReader.script === "error") return this.onerror?.();
      this.result = ScriptedReader.script === "text" ? "{}" : new ArrayBuffer(2);
      this.onload?.();
    });
  }
}

describe("readFileText", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("reads a real file as UTF-8 text", async () => {
    expect(await readFileText(new Blob(["{\"name\":\"Grün\"}"]))).toEqual({ ok: true, value: '{"name":"Grün"}' });
  });

  it.each([
    ["text", { ok: true, value: "{}" }],
    ["error", { ok: false, error: "failed to read file" }],
    ["binary", { ok: false, error: "file content is not text" }],
    ["refuse", { ok: false, error: "failed to start reading file" }],
  ] as const)("a reader that answers %s gives %j", async (script, outcome) => {
    ScriptedReader.script = script;
    vi.stubGlobal("FileReader", ScriptedReader);
    expect(await readFileText(new Blob(["x"]))).toEqual(outcome);
  });

  it("says so when no reader can be made", async () => {
    vi.stubGlobal("FileReader", function () {
      throw new Error("no readers here");
    });
    expect(await readFileText(new Blob(["x"]))).toEqual({ ok: false, error: "FileReader unavailable" });
  });
});
