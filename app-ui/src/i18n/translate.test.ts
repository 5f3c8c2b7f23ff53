import { describe, expect, it } from "vitest";
import { translate } from "./translate";
import { LOCALES, localeFromStored } from "./locale";
import { enUS } from "./messages/en_us";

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

  it("has a non-empty text for all 75 keys in all seven languages, the product name unchanged", () => {
    const keys = Object.keys(enUS);
    expect(keys).toHaveLength(75);
    for (const locale of LOCALES) {
      for (const key of keys) expect(translate(locale, key).trim(), `${locale} ${key}`).not.toBe("");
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
