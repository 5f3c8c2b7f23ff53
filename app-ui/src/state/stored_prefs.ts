import { localeFromStored, type Locale } from "../i18n/locale";

export const THEME_KEY = "ctl-theme";
export const LOCALE_KEY = "ctl-locale";

export function readStored(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // storage may be unavailable; the choice then lasts until the window closes
  }
}

function systemPrefersDark(): boolean {
  try {
    return globalThis.matchMedia("(prefers-color-scheme: dark)").matches;
  } catch {
    return false;
  }
}

// "dark" is dark, any other stored value light; with nothing stored the system decides.
export function darkFromStored(value: string | null): boolean {
  return value === null ? systemPrefersDark() : value === "dark";
}

export function initialDark(): boolean {
  return darkFromStored(readStored(THEME_KEY));
}

export function initialLocale(): Locale {
  return localeFromStored(readStored(LOCALE_KEY));
}
