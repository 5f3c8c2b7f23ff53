import { field, isBool, isNumber, isString, orNull, record } from "./result_types";

// What the window shows of the program's diagnostics report (the command `run_diagnostics`),
// beside the report's plain text, which it shows and copies whole.

export interface DiagnosticsPage {
  title: string;
  url: string;
  themePresent: boolean;
  themeVerified: boolean;
  // Selectors of the applied theme's style sheet that match in the page as it shows now.
  selectors: { total: number; matched: number; unmatched: string[] } | null;
}

export interface Diagnostics {
  codexFound: boolean;
  codexRunning: boolean;
  port: number;
  devtoolsBrowser: string | null; // null: the DevTools endpoint does not answer
  appliedTheme: string | null;
  pages: DiagnosticsPage[];
  problems: string[];
  text: string;
}

export function asDiagnostics(value: unknown): Diagnostics {
  const what = "diagnostics";
  const answer = record(value, what);
  const report = record(answer.report, what);
  const codex = record(report.codex, `${what} codex`);
  const devtools = record(codex.devtools, `${what} devtools`);
  const applied = report.appliedTheme == null ? null : record(report.appliedTheme, `${what} appliedTheme`);
  const pages = report.pages;
  if (!Array.isArray(pages)) throw new Error(`${what}: field "pages" is not a list`);
  const log = record(report.log, `${what} log`);
  const problems = log.problems;
  if (!Array.isArray(problems) || !problems.every(isString)) throw new Error(`${what}: field "problems" is not a list of strings`);
  return {
    codexFound: field<string | null>(codex, "executable", what, orNull(isString), "a string") != null,
    codexRunning: field(codex, "running", what, isBool, "a boolean"),
    port: field(codex, "port", what, isNumber, "a number"),
    devtoolsBrowser: field(devtools, "answers", what, isBool, "a boolean")
      ? field(devtools, "browser", what, isString, "a string")
      : null,
    appliedTheme:
      applied === null
        ? null
        : field<string | null>(applied, "displayName", what, orNull(isString), "a string") ?? field(applied, "id", what, isString, "a string"),
    pages: pages.map(asDiagnosticsPage),
    problems: problems as string[],
    text: field(answer, "text", what, isString, "a string"),
  };
}

function asDiagnosticsPage(value: unknown): DiagnosticsPage {
  const what = "diagnostics page";
  const page = record(value, what);
  const theme = record(page.theme, `${what} theme`);
  const selectors = page.selectors == null ? null : record(page.selectors, `${what} selectors`);
  const unmatched = selectors?.unmatched ?? [];
  if (!Array.isArray(unmatched) || !unmatched.every(isString)) throw new Error(`${what}: field "unmatched" is not a list of strings`);
  return {
    title: field(page, "title", what, isString, "a string"),
    url: field(page, "url", what, isString, "a string"),
    themePresent: field(theme, "present", what, isBool, "a boolean"),
    themeVerified: field(theme, "verified", what, isBool, "a boolean"),
    selectors:
      selectors === null
        ? null
        : {
            total: field(selectors, "total", what, isNumber, "a number"),
            matched: field(selectors, "matched", what, isNumber, "a number"),
            unmatched: unmatched as string[],
          },
  };
}
