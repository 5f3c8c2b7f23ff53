import { describe, expect, it } from "vitest";
import { asDiagnostics } from "./diagnostics";

const report = () => ({
  codex: { executable: "/opt/Codex/Codex", running: false, port: 9335, devtools: { answers: false, browser: null } },
  appliedTheme: { id: "ocean", displayName: null },
  pages: [{ title: "Codex", url: "app://-/", theme: { present: true, verified: false }, selectors: null }],
  log: { problems: [] },
});

describe("asDiagnostics", () => {
  it("reads what the window shows, the theme's id standing in for a name it could not load", () => {
    expect(asDiagnostics({ report: report(), text: "Codex\n" })).toEqual({
      codexFound: true,
      codexRunning: false,
      port: 9335,
      devtoolsBrowser: null,
      appliedTheme: "ocean",
      pages: [{ title: "Codex", url: "app://-/", themePresent: true, themeVerified: false, selectors: null }],
      problems: [],
      text: "Codex\n",
    });
  });

  it.each([
    [{ report: { ...report(), pages: {} }, text: "" }, 'diagnostics: field "pages" is not a list'],
    [{ report: { ...report(), codex: { ...report().codex, running: "no" } }, text: "" }, 'diagnostics: field "running" is not a boolean'],
    [{ report: report() }, 'diagnostics: field "text" is not a string'],
    [{ report: { ...report(), log: { problems: [3] } }, text: "" }, 'diagnostics: field "problems" is not a list of strings'],
    ["report", "diagnostics: expected an object"],
  ])("refuses a result of another shape: %j", (value, message) => {
    expect(() => asDiagnostics(value)).toThrow(message);
  });
});
