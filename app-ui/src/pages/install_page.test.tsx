// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import { InstallPage } from "./install_page";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";
import { themeRow } from "../themes/fixtures";

const PACKAGE = '\n  {"format":"tintorel-theme/1","theme":{"id":"ocean"},"targets":{"codex":{}}}';
const file = (name: string, text: string) => new File([text], name, { type: "application/json" });

describe("InstallPage", () => {
  afterEach(resetApp);

  it("installs the first dropped file and reports the installed theme's name", async () => {
    const view = renderWithApp(() => <InstallPage />, { installed: themeRow({ name: "Ocean" }), delays: { install_theme: 20 } });
    const zone = view.container.querySelector("[data-drop-zone]")!;
    expect(zone).toHaveClass("no-drag");
    fireEvent.dragOver(zone);
    expect(zone).toHaveAttribute("data-state", "dragging");
    fireEvent.drop(zone, { dataTransfer: { files: [file("ocean.tintorel", PACKAGE), file("other.tintorel", PACKAGE)] } });
    await screen.findByText("Installing…");
    expect(zone).toHaveAttribute("data-state", "installing");
    await waitFor(() => expect(toastTexts()).toEqual([["Success", "Theme installed", "Ocean"]]));
    expect(view.calls("install_theme")).toEqual([{ file_name: "ocean.tintorel", content: PACKAGE }]);
    expect(zone).toHaveAttribute("data-state", "idle");
  });

  it("refuses a file that fails the quick check without sending it", async () => {
    const view = renderWithApp(() => <InstallPage />);
    const input = screen.getByTestId("install-input") as HTMLInputElement;
    fireEvent.input(input, { target: { files: [file("list.json", '[{"format":1}]')] } });
    await waitFor(() =>
      expect(toastTexts()).toEqual([["Error", "Install failed", "Not a valid theme package (JSON with format, theme, and targets.codex)"]]),
    );
    expect(view.calls("install_theme")).toEqual([]);
  });

  it("installs the same file chosen twice, and reports the program's error text", async () => {
    const view = renderWithApp(() => <InstallPage />, { failures: { install_theme: "package too large" } });
    const input = screen.getByTestId("install-input") as HTMLInputElement;
    for (let i = 0; i < 2; i++) {
      fireEvent.input(input, { target: { files: [file("ocean.tintorel", PACKAGE)] } });
      expect(input.value).toBe("");
      await waitFor(() => expect(view.calls("install_theme")).toHaveLength(i + 1));
      await waitFor(() => expect(toastTexts()).toHaveLength(i + 1));
    }
    expect(toastTexts()[1]).toEqual(["Error", "Install failed", "package too large"]);
  });
});
