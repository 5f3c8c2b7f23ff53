// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import { BackgroundSettings } from "./background_settings";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";

const keep = () => screen.getByRole("switch", { name: /Keep Codex themed when this window is closed/ });
const launcher = () => screen.getByRole("switch", { name: /Start Codex themed/ });
const restart = () => screen.getByRole("switch", { name: /Restart Codex to apply my theme/ });

describe("BackgroundSettings", () => {
  afterEach(resetApp);

  it("shows what the program holds and sends one change per switch", async () => {
    const view = renderWithApp(() => <BackgroundSettings />, {
      background: { keepThemedWhenClosed: true, startCodexThemed: false, restartCodexToApply: false },
    });
    await waitFor(() => expect(keep()).toBeEnabled());
    expect(keep()).toBeChecked();
    expect(launcher()).not.toBeChecked();
    expect(restart()).not.toBeChecked();

    fireEvent.click(launcher());
    await waitFor(() => expect(launcher()).toBeChecked());
    fireEvent.click(keep());
    await waitFor(() => expect(keep()).not.toBeChecked());
    fireEvent.click(restart());
    await waitFor(() => expect(restart()).toBeChecked());
    expect(view.calls("set_background_settings")).toEqual([
      { start_codex_themed: true },
      { keep_themed_when_closed: false },
      { restart_codex_to_apply: true },
    ]);
    expect(view.fake.world.background).toEqual({ keepThemedWhenClosed: false, startCodexThemed: true, restartCodexToApply: true });
    expect(toastTexts()).toEqual([]);
  });

  it("leaves a switch as it was when the program refuses, and says why", async () => {
    const refusal = "Codex/ChatGPT app not found.";
    renderWithApp(() => <BackgroundSettings />, { failures: { set_background_settings: refusal } });
    await waitFor(() => expect(launcher()).toBeEnabled());
    fireEvent.click(launcher());
    await waitFor(() => expect(toastTexts()).toEqual([["Error", "Start Codex themed", refusal]]));
    expect(launcher()).not.toBeChecked();
    expect(launcher()).toBeEnabled();
  });

  it("stays off limits while the program's settings cannot be read", async () => {
    renderWithApp(() => <BackgroundSettings />, { failures: { get_background_settings: "cannot read" } });
    await waitFor(() => expect(toastTexts()).toEqual([["Error", "Background", "cannot read"]]));
    expect(keep()).toBeDisabled();
    expect(launcher()).toBeDisabled();
  });
});
