import type { CdpServerStatus, ThemeMetadata, ThemeSource } from "../themes/theme_metadata";

// Command results are checked field by field; a result of the wrong shape is a failed
// command whose error text says what was wrong.

type Json = Record<string, unknown>;

export function record(value: unknown, what: string): Json {
  if (typeof value !== "object" || value === null || Array.isArray(value)) throw new Error(`${what}: expected an object`);
  return value as Json;
}

export function field<T>(obj: Json, key: string, what: string, ok: (v: unknown) => boolean, kind: string): T {
  const v = obj[key];
  if (!ok(v)) throw new Error(`${what}: field "${key}" is not ${kind}`);
  return v as T;
}

export const isString = (v: unknown) => typeof v === "string";
export const isBool = (v: unknown) => typeof v === "boolean";
export const isNumber = (v: unknown) => typeof v === "number" && Number.isFinite(v);
export const orNull = (test: (v: unknown) => boolean) => (v: unknown) => v === null || v === undefined || test(v);
const SOURCES: readonly string[] = ["builtin", "installed", "remote"];

export function asBool(value: unknown): boolean {
  if (!isBool(value)) throw new Error("result: expected a boolean");
  return value as boolean;
}

// What keeps Codex themed while the window is closed (settings.json's background mode).
export interface BackgroundSettings {
  keepThemedWhenClosed: boolean;
  startCodexThemed: boolean;
  restartCodexToApply: boolean;
}

export function asBackgroundSettings(value: unknown): BackgroundSettings {
  const obj = record(value, "background settings");
  const flag = (key: string) => field<boolean>(obj, key, "background settings", isBool, "a boolean");
  return {
    keepThemedWhenClosed: flag("keepThemedWhenClosed"),
    startCodexThemed: flag("startCodexThemed"),
    restartCodexToApply: flag("restartCodexToApply"),
  };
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
    author: field<string | undefined>(obj, "author", what, orNull(isString), "a string") ?? null,
    appearance: field<"light" | "dark" | undefined>(obj, "appearance", what, orNull((v) => v === "light" || v === "dark"), "light or dark") ?? null,
  };
}

export function asThemeList(value: unknown): ThemeMetadata[] {
  if (!Array.isArray(value)) throw new Error("theme list: expected a list");
  return value.map(asThemeMetadata);
}

// try_theme's answer: {"seconds": 60}, how long the theme stays unless kept.
export function asTrySeconds(value: unknown): number {
  return field<number>(record(value, "try"), "seconds", "try", isNumber, "a number");
}
