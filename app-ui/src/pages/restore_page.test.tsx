// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import { RestorePage } from "./restore_page";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";

describe("RestorePage", () => {
  afterEach(resetApp);

  it("shows the success chip once the program has restored", async () => {
    const view = renderWithApp(() => <RestorePage />);
    fireEvent.click(screen.getByRole("button", { name: "Restore now" }));
    await screen.findByText("Default theme restored successfully");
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
});
