export const LOCALES = ["zh-Hans", "zh-Hant", "en-US", "ja-JP", "ko-KR", "de-DE", "es-ES"] as const;
export type Locale = (typeof LOCALES)[number];

// Shown in the language list, each in its own language.
export const LOCALE_NAMES: Record<Locale, string> = {
  "zh-Hans": "简体中文",
  "zh-Hant": "繁體中文",
  "en-US": "English",
  "ja-JP": "日本語",
  "ko-KR": "한국어",
  "de-DE": "Deutsch",
  "es-ES": "Español",
};

const ALIASES: Record<string, Locale> = {
  "zh-Hans": "zh-Hans", "zh-CN": "zh-Hans", "zh-Simple": "zh-Hans",
  "zh-Hant": "zh-Hant", "zh-TW": "zh-Hant", "zh-Tradition": "zh-Hant",
  "ja-JP": "ja-JP", ja: "ja-JP", jp: "ja-JP",
  "ko-KR": "ko-KR", ko: "ko-KR", kr: "ko-KR",
  "de-DE": "de-DE", de: "de-DE",
  "es-ES": "es-ES", es: "es-ES",
};

// A stored language value, matched exactly; anything unknown (also "en" or "zh") is English.
export function localeFromStored(value: string | null): Locale {
  return (value !== null && Object.hasOwn(ALIASES, value) ? ALIASES[value] : undefined) ?? "en-US";
}
