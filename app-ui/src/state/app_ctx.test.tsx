// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { render, waitFor } from "@solidjs/testing-library";
import { useApp } from "./app_ctx";
import { renderWithApp, resetApp } from "../test_kit";

function Probe() {
  const { locale, dark, page } = useApp();
  return <p>{`${locale()} ${dark()} ${page()}`}</p>;
}

describe("AppCtx", () => {
  afterEach(resetApp);

  it("stops a component that asks for it outside the provider", () => {
    expect(() => render(() => <Probe />)).toThrow("AppCtx not provided");
  });

  it.each([
    ["jp", "Dark", "ja-JP", "light"],
    ["zh", "dark", "en-US", "dark"],
    ["zh-TW", "light", "zh-Hant", "light"],
  ])("normalises stored %s / %s to %s / %s at start", async (storedLocale, storedTheme, locale, theme) => {
    localStorage.setItem("ctl-locale", storedLocale);
    localStorage.setItem("ctl-theme", storedTheme);
    const view = renderWithApp(() => <Probe />);
    expect(view.getByText(`${locale} ${theme === "dark"} Recommend`)).toBeInTheDocument();
    expect(localStorage.getItem("ctl-locale")).toBe(locale);
    expect(document.documentElement.lang).toBe(locale);
    expect(localStorage.getItem("ctl-theme")).toBe(theme);
    expect(document.documentElement.classList.contains("dark")).toBe(theme === "dark");
    await waitFor(() => expect(view.calls("set_window_appearance")).toEqual([{ dark: theme === "dark" }]));
  });
});
