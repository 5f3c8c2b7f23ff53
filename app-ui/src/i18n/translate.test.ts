import { describe, expect, it } from "vitest";
import { translate } from "./translate";
import { LOCALES, localeFromStored } from "./locale";
import { deDE } from "./messages/de_de";
import { enUS } from "./messages/en_us";
import { esES } from "./messages/es_es";
import { jaJP } from "./messages/ja_jp";
import { koKR } from "./messages/ko_kr";
import { zhHans } from "./messages/zh_hans";
import { zhHant } from "./messages/zh_hant";

describe("translate", () => {
  it("looks texts up in the chosen language", () => {
    expect(translate("zh-Hans", "recommend.title")).toBe("推荐主题");
    expect(translate("en-US", "recommend.title")).toBe("Recommended Themes");
    expect(translate("de-DE", "nav.restore")).toBe("Wiederherstellen");
  });

  it("gives an ellipsis for an unknown key in every language", () => {
    for (const locale of LOCALES) {
      expect(translate(locale, "no.such.key")).toBe("…");
      expect(translate(locale, "toString")).toBe("…");
    }
  });

  it.each(Object.entries({ zhHans, zhHant, jaJP, koKR, deDE, esES }))("%s has the English keys, no more, no less", (_, messages) => {
    expect(Object.keys(messages).sort()).toEqual(Object.keys(enUS).sort());
  });

  it("has a non-empty text for every key in every language, the product name unchanged", () => {
    for (const locale of LOCALES) {
      for (const key of Object.keys(enUS)) expect(translate(locale, key).trim(), `${locale} ${key}`).not.toBe("");
      expect(translate(locale, "app.name")).toBe("Tintorel");
      expect(translate(locale, "install.hint")).toMatch(/\.tintorel.*30 ?MB/);
      expect(translate(locale, "settings.cdp.port.invalid")).toMatch(/1024.*65535/);
    }
  });
});

describe("localeFromStored", () => {
  it.each([
    ["zh-Hans", "zh-Hans"], ["zh-CN", "zh-Hans"], ["zh-Simple", "zh-Hans"],
    ["zh-Hant", "zh-Hant"], ["zh-TW", "zh-Hant"], ["zh-Tradition", "zh-Hant"],
    ["ja-JP", "ja-JP"], ["ja", "ja-JP"], ["jp", "ja-JP"],
    ["ko-KR", "ko-KR"], ["ko", "ko-KR"], ["kr", "ko-KR"],
    ["de-DE", "de-DE"], ["de", "de-DE"],
    ["es-ES", "es-ES"], ["es", "es-ES"],
    ["en-US", "en-US"], ["en", "en-US"], ["zh", "en-US"], ["JA", "en-US"], ["de-de", "en-US"],
    ["", "en-US"], ["constructor", "en-US"], [null, "en-US"],
  ])("%s gives %s", (stored, locale) => {
    expect(localeFromStored(stored)).toBe(locale);
  });
});
