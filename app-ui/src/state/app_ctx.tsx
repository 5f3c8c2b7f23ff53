import { createContext, createEffect, createSignal, useContext, type Accessor, type JSX, type Setter } from "solid-js";
import type { Locale } from "../i18n/locale";
import { translate, type MessageKey } from "../i18n/translate";
import { commands } from "../bridge/command_client";
import { initialDark, initialLocale, LOCALE_KEY, THEME_KEY, writeStored } from "./stored_prefs";

export const PAGES = ["Recommend", "Library", "Install", "Restore", "Settings"] as const;
export type Page = (typeof PAGES)[number];

export interface AppCtxValue {
  locale: Accessor<Locale>;
  setLocale: Setter<Locale>;
  dark: Accessor<boolean>;
  setDark: Setter<boolean>;
  page: Accessor<Page>;
  setPage: Setter<Page>;
  t: (key: MessageKey) => string;
}

const AppContext = createContext<AppCtxValue>();

export function AppProvider(props: { children: JSX.Element }) {
  const [locale, setLocale] = createSignal<Locale>(initialLocale());
  const [dark, setDark] = createSignal(initialDark());
  const [page, setPage] = createSignal<Page>("Recommend");

  // Both run at start too, so a stored alias is written back in its canonical form.
  createEffect(() => {
    const isDark = dark();
    document.documentElement.classList.toggle("dark", isDark);
    writeStored(THEME_KEY, isDark ? "dark" : "light");
    void commands.setWindowAppearance(isDark);
  });
  // The document's language also lets the web view pick the right CJK glyphs and voices.
  createEffect(() => {
    writeStored(LOCALE_KEY, locale());
    document.documentElement.lang = locale();
  });

  const value: AppCtxValue = {
    locale, setLocale, dark, setDark, page, setPage,
    t: (key) => translate(locale(), key),
  };
  return <AppContext.Provider value={value}>{props.children}</AppContext.Provider>;
}

export function useApp(): AppCtxValue {
  const ctx = useContext(AppContext);
  if (!ctx) throw new Error("AppCtx not provided");
  return ctx;
}
