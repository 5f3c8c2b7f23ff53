// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, screen, waitFor, within } from "@solidjs/testing-library";
import { SettingsPage } from "./settings_page";
import { Sidebar } from "../shell/sidebar";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";

describe("SettingsPage", () => {
  afterEach(resetApp);

  it("shows the port in force and saves a valid one once, however often Save is pressed", async () => {
    const view = renderWithApp(() => <SettingsPage />, { port: 9335, delays: { set_cdp_port: 30 } });
    const field = screen.getByRole("textbox", { name: "Port" }) as HTMLInputElement;
    await waitFor(() => expect(field.value).toBe("9335"));
    fireEvent.input(field, { target: { value: "9444" } });
    fireEvent.click(screen.getByRole("button", { name: "Save & relaunch" }));
    const busy = screen.getByRole("button", { name: "Applying…" });
    expect(busy).toBeDisabled();
    fireEvent.submit(busy.closest("form")!);
    await waitFor(() => expect(toastTexts()).toEqual([["Success", "Port saved", "port 9444"]]));
    expect(view.calls("set_cdp_port")).toEqual([{ port: 9444 }]);
  });

  it.each(["1023", "65536", "", "9e3", "93.5", "-9333"])("refuses the port text %j without sending it, naming the rule at the field", async (text) => {
    const view = renderWithApp(() => <SettingsPage />);
    const field = screen.getByRole("textbox", { name: "Port" }) as HTMLInputElement;
    await waitFor(() => expect(field.value).toBe("9335"));
    expect(field).toHaveAttribute("aria-invalid", "false");
    fireEvent.input(field, { target: { value: text } });
    fireEvent.click(screen.getByRole("button", { name: "Save & relaunch" }));
    expect(toastTexts()).toEqual([["Error", "Codex CDP server", "Enter a port between 1024 and 65535"]]);
    expect(view.calls("set_cdp_port")).toEqual([]);
    expect(field).toHaveAttribute("aria-invalid", "true");
    expect(field).toHaveAccessibleDescription("Enter a port between 1024 and 65535");
    expect(field.value).toBe(text);
    fireEvent.input(field, { target: { value: "9400" } });
    expect(field).toHaveAttribute("aria-invalid", "false");
    expect(screen.queryByText("Enter a port between 1024 and 65535", { selector: "p" })).toBeNull();
  });

  it("keeps what the user typed before the port in force arrived", async () => {
    const view = renderWithApp(() => <SettingsPage />, { delays: { get_cdp_port: 30 } });
    const field = screen.getByRole("textbox", { name: "Port" }) as HTMLInputElement;
    expect(field).toHaveAttribute("inputmode", "numeric");
    fireEvent.input(field, { target: { value: "94" } });
    await waitFor(() => expect(view.calls("get_cdp_port")).toHaveLength(1));
    await new Promise((settled) => view.fake.invoke("get_cdp_port", {}).then(settled));
    expect(field.value).toBe("94");
  });

  it("switches language from the listbox, relabelling the whole window", async () => {
    renderWithApp(() => (
      <>
        <Sidebar />
        <SettingsPage />
      </>
    ));
    const select = screen.getByRole("button", { name: /English/ });
    expect(select).toHaveAttribute("aria-haspopup", "listbox");
    expect(select).toHaveAttribute("aria-expanded", "false");
    fireEvent.click(select);
    expect(select).toHaveAttribute("aria-expanded", "true");
    const list = screen.getByRole("listbox");
    expect(within(list).getAllByRole("option").map((o) => o.textContent)).toEqual([
      "简体中文", "繁體中文", "English", "日本語", "한국어", "Deutsch", "Español",
    ]);
    expect(within(list).getByRole("option", { name: "English" })).toHaveAttribute("aria-selected", "true");

    // The covering layer closes the list without a change.
    fireEvent.click(screen.getByTestId("language-layer"));
    expect(screen.queryByRole("listbox")).toBeNull();

    // A notification raised before the switch keeps its English text.
    fireEvent.input(screen.getByRole("textbox", { name: "Port" }), { target: { value: "80" } });
    fireEvent.click(screen.getByRole("button", { name: "Save & relaunch" }));
    fireEvent.click(select);
    const german = within(screen.getByRole("listbox")).getByRole("option", { name: "Deutsch" });
    fireEvent.pointerDown(german, { pointerType: "mouse" });
    fireEvent.pointerUp(german, { pointerType: "mouse" });
    fireEvent.click(german);
    await waitFor(() => expect(screen.queryByRole("listbox")).toBeNull());
    expect(localStorage.getItem("ctl-locale")).toBe("de-DE");
    const nav = screen.getByRole("navigation");
    expect(within(nav).getAllByRole("button").map((b) => b.textContent)).toEqual([
      "Empfohlen", "Bibliothek", "Installieren", "Wiederherstellen", "Einstellungen",
    ]);
    expect(screen.getByRole("button", { name: "Speichern & neu starten" })).toBeInTheDocument();
    expect(toastTexts()).toEqual([["Error", "Codex CDP server", "Enter a port between 1024 and 65535"]]);
  });

  it("switches appearance from the tiles", () => {
    renderWithApp(() => <SettingsPage />);
    fireEvent.click(screen.getByRole("button", { name: "Dark" }));
    expect(document.documentElement).toHaveClass("dark");
    expect(localStorage.getItem("ctl-theme")).toBe("dark");
    expect(screen.getByRole("button", { name: "Dark" })).toHaveAttribute("aria-pressed", "true");
    fireEvent.click(screen.getByRole("button", { name: "Light" }));
    expect(document.documentElement).not.toHaveClass("dark");
  });
});
