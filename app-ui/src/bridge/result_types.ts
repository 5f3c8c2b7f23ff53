import type { CdpServerStatus, ThemeMetadata, ThemeSource } from "../themes/theme_metadata";
import type { Diagnostics, DiagnosticsPage } from "./diagnostics";

// Command results are checked field by field; a result of the wrong shape is a failed
// command whose error text says what was wrong.

type Json = Record<string, unknown>;

function record(value: unknown, what: string): Json {
  if (typeof value !== "object" || value === null || Array.isArray(value)) throw new Error(`${what}: expected an object`);
  return value as Json;
}

function field<T>(obj: Json, key: string, what: string, ok: (v: unknown) => boolean, kind: string): T {
  const v = obj[key];
  if (!ok(v)) throw new Error(`${what}: field "${key}" is not ${kind}`);
  return v as T;
}

const isString = (v: unknown) => typeof v === "string";
const isBool = (v: unknown) => typeof v === "boolean";
const isNumber = (v: unknown) => typeof v === "number" && Number.isFinite(v);
const orNull = (test: (v: unknown) => boolean) => (v: unknown) => v === null || v === undefined || test(v);
const SOURCES: readonly string[] = ["builtin", "installed", "remote"];

export function asBool(value: unknown): boolean {
  if (!isBool(value)) throw new Error("result: expected a boolean");
  return value as boolean;
}

export function asNumber(value: unknown): number {
  if (!isNumber(value)) throw new Error("result: expected a number");
  return value as number;
}

export function asString(value: unknown): string {
  if (!isString(value)) throw new Error("result: expected a string");
  return value as string;
}

export function asStatus(value: unknown): CdpServerStatus {
  const obj = record(value, "CdpServerStatus");
  return {
    connected: field(obj, "connected", "CdpServerStatus", isBool, "a boolean"),
    port: field(obj, "port", "CdpServerStatus", isNumber, "a number"),
  };
}

export function asThemeMetadata(value: unknown): ThemeMetadata {
  const what = "ThemeMetadata";
  const obj = record(value, what);
  const colors = obj.previewColors ?? [];
  if (!Array.isArray(colors) || !colors.every(isString)) throw new Error(`${what}: field "previewColors" is not a list of strings`);
  return {
    id: field(obj, "id", what, isString, "a string"),
    name: field(obj, "name", what, isString, "a string"),
    location: field<string | undefined>(obj, "location", what, orNull(isString), "a string") ?? "",
    previewImg: field<string | undefined>(obj, "previewImg", what, orNull(isString), "a string") ?? null,
    previewColors: colors as string[],
    isApplied: field<boolean | undefined>(obj, "isApplied", what, orNull(isBool), "a boolean") ?? false,
    source: field<ThemeSource>(obj, "source", what, (v) => SOURCES.includes(v as string), "builtin, installed or remote"),
    version: field<number | undefined>(obj, "version", what, orNull(isNumber), "a number") ?? null,
    remoteVersion: field<number | undefined>(obj, "remoteVersion", what, orNull(isNumber), "a number") ?? null,
    updateAvailable: field<boolean | undefined>(obj, "updateAvailable", what, orNull(isBool), "a boolean") ?? false,
    themeUrl: field<string | undefined>(obj, "themeUrl", what, orNull(isString), "a string") ?? null,
  };
}

export function asThemeList(value: unknown): ThemeMetadata[] {
  if (!Array.isArray(value)) throw new Error("theme list: expected a list");
  return value.map(asThemeMetadata);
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
