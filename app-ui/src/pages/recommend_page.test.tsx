// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, screen, waitFor, within } from "@solidjs/testing-library";
import { RecommendPage, updateNotice } from "./recommend_page";
import { LibraryPage } from "./library_page";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";
import { themeRow } from "../themes/fixtures";

const withUpdate = (id: string, name: string) =>
  themeRow({ id, name, updateAvailable: true, version: 1, remoteVersion: 2, themeUrl: `https://x/${id}` });

describe("updateNotice", () => {
  it.each([
    [[], null],
    [[themeRow()], null],
    [[withUpdate("a", "Aurora")], "Aurora"],
    [[themeRow(), withUpdate("a", "Aurora"), withUpdate("b", "B"), withUpdate("c", "C")], "Aurora (+2)"],
  ])("%#: %j", (list, notice) => {
    expect(updateNotice(list)).toBe(notice);
  });
});

describe("RecommendPage", () => {
  afterEach(resetApp);

  it("loads the catalog, notifies updates once per visit, and refreshes with force", async () => {
    const catalog = [withUpdate("a", "Aurora"), withUpdate("b", "B"), withUpdate("c", "C")];
    const view = renderWithApp(() => <RecommendPage />, { catalog, delays: { fetch_remote_theme_catalog: 10 } });
    expect(screen.getByText("Loading themes…")).toBeInTheDocument();
    await screen.findByText("Aurora");
    expect(toastTexts()).toEqual([["Success", "Theme updates available", "Aurora (+2)"]]);

    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    expect(await screen.findByRole("button", { name: "Refreshing…" })).toBeDisabled();
    await screen.findByRole("button", { name: "Refresh" });
    expect(view.calls("fetch_remote_theme_catalog")).toEqual([{ force: false }, { force: true }]);
    expect(toastTexts()).toHaveLength(1);
  });

  it("shows the error box with the reason and one Refresh on each failed load, and notifies only the first time", async () => {
    const view = renderWithApp(() => <RecommendPage />, {
      failures: { fetch_remote_theme_catalog: "catalog server said 503", retrieve_local_theme_list: "library unreadable" },
    });
    const box = await screen.findByRole("alert");
    expect(box).toHaveTextContent("Failed to load themes");
    expect(box).toHaveTextContent("catalog server said 503");
    expect(toastTexts()).toEqual([["Error", "Failed to load themes", "catalog server said 503"]]);
    expect(screen.getAllByRole("button", { name: "Refresh" })).toHaveLength(1);
    fireEvent.click(within(box).getByRole("button", { name: "Refresh" }));
    await waitFor(() => expect(view.calls("fetch_remote_theme_catalog")).toHaveLength(2));
    await screen.findByRole("button", { name: "Refresh" });
    expect(screen.getByRole("alert")).toHaveTextContent("catalog server said 503");
    expect(toastTexts()).toHaveLength(1);
  });

  it("lists the themes on this device with a notice while the catalog is offline, and the catalog once it answers", async () => {
    const view = renderWithApp(() => <RecommendPage />, {
      library: [themeRow({ id: "lime", name: "Lime", source: "builtin" }), themeRow({ id: "forest", name: "Forest" })],
      catalog: [themeRow({ id: "aurora", name: "Aurora", source: "remote", themeUrl: "https://x/a" })],
      failures: { fetch_remote_theme_catalog: "could not resolve themes.example" },
    });
    const notice = await screen.findByRole("alert");
    expect(notice).toHaveTextContent("The catalog cannot be reached — showing the themes on this device");
    expect(notice).toHaveTextContent("could not resolve themes.example");
    expect(screen.getByText("Lime")).toBeInTheDocument();
    expect(screen.getByText("Forest")).toBeInTheDocument();
    expect(screen.getAllByRole("button", { name: "Refresh" })).toHaveLength(1);

    delete view.fake.world.failures.fetch_remote_theme_catalog;
    fireEvent.click(within(notice).getByRole("button", { name: "Refresh" }));
    await screen.findByText("Aurora");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByText("Lime")).toBeNull();
  });

  it("shows the empty box for an empty catalog", async () => {
    renderWithApp(() => <RecommendPage />, { catalog: [] });
    expect(await screen.findByText("No themes yet")).toBeInTheDocument();
  });
});

describe("LibraryPage", () => {
  afterEach(resetApp);

  it("updates its list in place after an apply and a delete, without listing again", async () => {
    const library = [
      themeRow({ id: "lime", name: "Lime", source: "builtin", isApplied: true }),
      themeRow({ id: "forest", name: "Forest" }),
    ];
    const view = renderWithApp(() => <LibraryPage />, { library });
    await screen.findByText("Forest");
    expect(screen.getAllByRole("button", { name: /^Delete/ })).toHaveLength(1);
    expect(screen.getByRole("button", { name: "Apply again Lime" })).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Apply Forest" }));
    await waitFor(() => expect(screen.getByText("Applied").closest(".theme-card")).toHaveAttribute("data-theme-id", "forest"));
    expect(screen.getByRole("button", { name: "Apply Lime" })).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Delete Forest" }));
    const dialog = await screen.findByRole("alertdialog");
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(screen.queryByText("Forest")).toBeNull());
    expect(screen.getByText("Lime")).toBeInTheDocument();
    expect(view.calls("retrieve_local_theme_list")).toHaveLength(1);
  });
});
