import type { Locale } from "./locale";
import { enUS, type MessageKey, type Messages } from "./messages/en_us";
import { zhHans } from "./messages/zh_hans";
import { zhHant } from "./messages/zh_hant";
import { jaJP } from "./messages/ja_jp";
import { koKR } from "./messages/ko_kr";
import { deDE } from "./messages/de_de";
import { esES } from "./messages/es_es";

export type { MessageKey };

const CATALOGUE: Record<Locale, Messages> = {
  "zh-Hans": zhHans,
  "zh-Hant": zhHant,
  "en-US": enUS,
  "ja-JP": jaJP,
  "ko-KR": koKR,
  "de-DE": deDE,
  "es-ES": esES,
};

// A key missing from the catalogue reads as "…" in every language.
export function translate(locale: Locale, key: string): string {
  const messages = CATALOGUE[locale] as Record<string, string>;
  return Object.hasOwn(messages, key) ? messages[key] : "…";
}
