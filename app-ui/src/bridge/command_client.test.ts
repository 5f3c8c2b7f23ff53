import { afterEach, describe, expect, it, vi } from "vitest";
import { BRIDGE_GLOBAL } from "./bridge_global";
import { commands } from "./command_client";
import { themeRow } from "../themes/fixtures";

function bridgeAnswering(answer: (name: string, args: unknown) => Promise<unknown>) {
  const invoke = vi.fn(answer);
  vi.stubGlobal(BRIDGE_GLOBAL, { invoke });
  return invoke;
}

describe("command client", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("sends snake-case arguments, with theme_url only when the record has one", async () => {
    const invoke = bridgeAnswering(async () => true);
    await commands.applyTheme(themeRow({ id: "a", themeUrl: null }));
    await commands.applyTheme(themeRow({ id: "b", themeUrl: "" }));
    await commands.installTheme("x.tintorel", "{}");
    await commands.restoreTheme();
    expect(invoke.mock.calls).toEqual([
      ["apply_theme", { theme_id: "a" }],
      ["apply_theme", { theme_id: "b", theme_url: "" }],
      ["install_theme", { file_name: "x.tintorel", content: "{}" }],
      ["restore_theme", {}],
    ]);
  });

  it("turns rejections into error texts", async () => {
    bridgeAnswering(async () => Promise.reject({ code: 3 }));
    expect(await commands.getCdpPort()).toEqual({ ok: false, error: '{"code":3}' });
    bridgeAnswering(async () => Promise.reject(undefined));
    expect(await commands.deleteTheme("a")).toEqual({ ok: false, error: "unknown error" });
  });

  it("fails a result of the wrong shape with the conversion message", async () => {
    bridgeAnswering(async () => "9335");
    expect(await commands.getCdpPort()).toEqual({ ok: false, error: "result: expected a number" });
    bridgeAnswering(async () => [{ id: "a", name: "A", source: "elsewhere" }]);
    const outcome = await commands.retrieveLocalThemeList();
    expect(outcome).toEqual({ ok: false, error: 'ThemeMetadata: field "source" is not builtin, installed or remote' });
  });

  it.each([
    ["apply_theme", () => commands.applyTheme(themeRow())],
    ["restore_theme", () => commands.restoreTheme()],
    ["set_window_appearance", () => commands.setWindowAppearance(true)],
    ["resolve_cached_image", () => commands.resolveCachedImage("https://x/p.png")],
  ])("%s counts a missing bridge as success, but reports a present bridge's failure whatever its words", async (_name, run) => {
    expect((await run()).ok).toBe(true);
    for (const error of [`${BRIDGE_GLOBAL} is not reachable`, "Cannot read properties of undefined (reading 'style')"]) {
      bridgeAnswering(async () => Promise.reject(error));
      expect(await run()).toEqual({ ok: false, error });
    }
  });

  it("reports other failures of the tolerant commands, and missing-bridge failures of the rest", async () => {
    bridgeAnswering(async () => Promise.reject("Codex did not start"));
    expect(await commands.restoreTheme()).toEqual({ ok: false, error: "Codex did not start" });
    vi.unstubAllGlobals();
    const outcome = await commands.deleteTheme("a");
    expect(outcome.ok).toBe(false);
  });
});
