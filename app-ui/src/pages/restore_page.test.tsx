// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import { RestorePage } from "./restore_page";
import { ThemeCard } from "../components/theme_card";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";
import { themeRow } from "../themes/fixtures";

const STOCK = "Codex shows its stock look";
const lime = themeRow({ id: "lime", name: "Lime", source: "builtin", previewImg: "data:image/png;base64,AAAA" });

describe("RestorePage", () => {
  afterEach(resetApp);

  it("shows the success chip once the program has restored, then the stock look", async () => {
    const view = renderWithApp(() => <RestorePage />, { library: [{ ...lime, isApplied: true }] });
    await screen.findByText("Lime");
    fireEvent.click(screen.getByRole("button", { name: "Restore now" }));
    await screen.findByText("Default theme restored successfully");
    await screen.findByText(STOCK);
    expect(screen.queryByText("Lime")).toBeNull();
    expect(view.calls("restore_theme")).toEqual([{}]);
    expect(toastTexts()).toEqual([]);
  });

  it("reports a failure, even one whose text mentions undefined", async () => {
    const error = "Cannot read properties of undefined (reading 'remove')";
    renderWithApp(() => <RestorePage />, { failures: { restore_theme: error } });
    fireEvent.click(screen.getByRole("button", { name: "Restore now" }));
    await waitFor(() => expect(toastTexts()).toEqual([["Error", "Restore failed", error]]));
    expect(screen.queryByText("Default theme restored successfully")).toBeNull();
    expect(screen.getByRole("button", { name: "Restore now" })).toBeEnabled();
  });

  it("shows the applied theme with its name and picture", async () => {
    const view = renderWithApp(() => <RestorePage />, { library: [themeRow(), { ...lime, isApplied: true }], hasConfigBackup: false });
    const state = (await screen.findByText("Lime")).closest("[data-restore-state]")!;
    expect(state).toHaveTextContent("Applied themeLime");
    await waitFor(() => expect(state.querySelector("img")).toHaveAttribute("src", lime.previewImg));
    expect(screen.queryByText(STOCK)).toBeNull();
    expect(screen.getByRole("button", { name: "Restore now" })).toBeEnabled();
    expect(view.calls("restore_theme")).toEqual([]);
  });

  it.each([
    ["no backup", { hasConfigBackup: false }, true],
    ["a backup", { hasConfigBackup: true }, false],
    ["no word on the backup", { failures: { has_config_backup: "cannot look" } }, false],
  ])("with nothing applied and %s, Restore is disabled: %s", async (_, seed, disabled) => {
    renderWithApp(() => <RestorePage />, { library: [lime], ...seed });
    await screen.findByText(STOCK);
    expect(screen.getByRole("button", { name: "Restore now" }).hasAttribute("disabled")).toBe(disabled);
  });

  it("waits, saying why, while a theme is applied from a card, and restores none itself", async () => {
    const view = renderWithApp(
      () => (
        <>
          <ThemeCard theme={lime} deleteAllowed={false} onDeleted={() => {}} />
          <RestorePage />
        </>
      ),
      { library: [lime], delays: { apply_theme: 30 } },
    );
    await screen.findByText(STOCK);
    fireEvent.click(screen.getByRole("button", { name: /^Apply / }));
    const restore = screen.getByRole("button", { name: "Restore now" });
    expect(restore).toBeDisabled();
    expect(restore.parentElement).toHaveAttribute("title", "Wait until the current apply or restore has finished");
    fireEvent.click(restore);
    await screen.findByText("Applied theme");
    expect(restore).toBeEnabled();
    expect(restore.parentElement).not.toHaveAttribute("title");
    expect(view.calls("restore_theme")).toEqual([]);
  });
});
