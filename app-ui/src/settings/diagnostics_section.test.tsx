// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import { DiagnosticsSection } from "./diagnostics_section";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";

describe("DiagnosticsSection", () => {
  afterEach(() => {
    resetApp();
    vi.unstubAllGlobals();
  });

  it("shows the findings and the whole report, and copies the report's text", async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    const view = renderWithApp(() => <DiagnosticsSection />);
    expect(screen.queryByRole("button", { name: "Copy as text" })).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Run diagnostics" }));
    const report = await screen.findByLabelText("Full report");
    expect(view.calls("run_diagnostics")).toEqual([{}]);
    expect(screen.getByText("Found and running")).toBeInTheDocument();
    expect(screen.getByText("DevTools port 9335")).toBeInTheDocument();
    expect(screen.getByText("Chrome/134.0.6998.205")).toBeInTheDocument();
    expect(screen.getByText("Midnight Ink")).toBeInTheDocument();
    expect(screen.getByText("Theme shown and verified")).toBeInTheDocument();
    expect(screen.getByText("2 / 3 selectors of the theme match")).toBeInTheDocument();
    expect(screen.getByText(".sidebar-v1 .thread-row")).toBeInTheDocument();
    const text = (view.fake.world.diagnostics as { text: string }).text;
    expect(report.textContent).toBe(text);

    fireEvent.click(screen.getByRole("button", { name: "Copy as text" }));
    await waitFor(() => expect(toastTexts()).toEqual([["Success", "Report copied", ""]]));
    expect(writeText).toHaveBeenCalledWith(text);
  });

  it("says when no Codex page answers and when Codex was not found", async () => {
    const report = {
      codex: { executable: null, foundBy: null, problem: "not found", running: false, port: 9400,
               devtools: { answers: false, browser: null, error: "Connection refused" } },
      appliedTheme: null,
      pages: [],
      pagesError: "No Codex renderer target on 127.0.0.1:9400: Connection refused",
      files: {},
      log: { path: null, problems: ["2026-12-01T10:00:00.000Z warning tintorel_core::launch: no Codex"], error: null },
    };
    renderWithApp(() => <DiagnosticsSection />, { diagnostics: { report, text: "Codex\n  not found" } });
    fireEvent.click(screen.getByRole("button", { name: "Run diagnostics" }));
    expect(await screen.findByText("Not found")).toBeInTheDocument();
    expect(screen.getByText("DevTools port 9400")).toBeInTheDocument();
    expect(screen.getByText("No answer")).toBeInTheDocument();
    expect(screen.getByText("None")).toBeInTheDocument();
    expect(screen.getByText("No Codex page answers")).toBeInTheDocument();
    expect(screen.getByText("Recent errors and warnings").nextElementSibling).toHaveTextContent("1");
  });

  it("tells a failed run and keeps no report", async () => {
    renderWithApp(() => <DiagnosticsSection />, { failures: { run_diagnostics: "the program is shutting down" } });
    fireEvent.click(screen.getByRole("button", { name: "Run diagnostics" }));
    await waitFor(() => expect(toastTexts()).toEqual([["Error", "Diagnostics failed", "the program is shutting down"]]));
    expect(screen.queryByLabelText("Full report")).toBeNull();
  });
});
