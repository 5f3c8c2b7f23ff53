// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, screen, waitFor, within } from "@solidjs/testing-library";
import { ThemeCard } from "./theme_card";
import { renderWithApp, resetApp, toastTexts } from "../test_kit";
import { themeRow } from "../themes/fixtures";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { For } from "solid-js";

function renderCards(themes: ThemeMetadata[], seed = {}) {
  const events: unknown[] = [];
  const view = renderWithApp(
    () => (
      <For each={themes}>
        {(theme) => (
          <ThemeCard
            theme={theme}
            deleteAllowed={true}
            onDeleted={(id) => events.push(["deleted", id])}
          />
        )}
      </For>
    ),
    seed,
  );
  return { ...view, events };
}

const renderCard = (theme: ThemeMetadata, seed = {}) => renderCards([theme], seed);

describe("ThemeCard", () => {
  afterEach(resetApp);

  it("shows a gradient from its colours and one swatch per colour when it has no picture", () => {
    const view = renderCard(themeRow({ previewColors: ["#000000"] }));
    const preview = view.container.querySelector(".theme-card > div")!;
    expect(preview.getAttribute("style")).toContain(
      "linear-gradient(135deg, rgb(0, 0, 0) 0%, rgb(247, 254, 231) 55%, rgb(26, 46, 5) 100%)",
    );
    expect(preview.querySelectorAll("[data-swatch]")).toHaveLength(1);
    expect(view.container.querySelector("img")).toBeNull();
  });

  it.each([
    [
      ["red;background:url(x)", "#fff;background-image:url(http://127.0.0.1/x)", "expression(alert(1))"],
      "rgb(132, 204, 22) 0%, rgb(247, 254, 231) 55%, rgb(26, 46, 5) 100%",
    ],
    [
      ["#000, #000), url(http://127.0.0.1/y), linear-gradient(#000", "#abc", "rgb(1,2,3);color:red"],
      "rgb(132, 204, 22) 0%, rgb(170, 187, 204) 55%, rgb(26, 46, 5) 100%",
    ],
  ])("keeps what is not a colour out of its style: %j", (previewColors, stops) => {
    const view = renderCard(themeRow({ previewColors }));
    const styles = [...view.container.querySelectorAll("[style]")].map((el) => el.getAttribute("style")).join(" ");
    expect(styles).not.toMatch(/url|expression|color: red/);
    const preview = view.container.querySelector<HTMLElement>(".theme-card > div")!;
    expect(preview.style.backgroundImage).toBe(`linear-gradient(135deg, ${stops})`);
    const swatches = [...preview.querySelectorAll<HTMLElement>("[data-swatch]")];
    expect(swatches.map((swatch) => [...swatch.style])).toEqual([["background-color"], ["background-color"], ["background-color"]]);
  });

  it("shows a data picture or one the window serves without asking the program, and resolves any other address", async () => {
    const data = renderCard(themeRow({ previewImg: "  data:image/png;base64,AAAA " }));
    await waitFor(() => expect(data.container.querySelector("img")).toHaveAttribute("src", "data:image/png;base64,AAAA"));
    expect(data.container.querySelector("img")).toHaveAttribute("loading", "lazy");
    expect(data.calls("resolve_cached_image")).toEqual([]);
    data.unmount();

    const served = renderCard(themeRow({ previewImg: "tintorel://app/pictures/theme/sunset" }));
    await waitFor(() => expect(served.container.querySelector("img")).toHaveAttribute("src", "tintorel://app/pictures/theme/sunset"));
    expect(served.calls("resolve_cached_image")).toEqual([]);
    served.unmount();

    const remote = renderCard(themeRow({ previewImg: " https://x/p.png " }));
    await waitFor(() => expect(remote.container.querySelector("img")).toHaveAttribute("src", "https://x/p.png"));
    expect(remote.calls("resolve_cached_image")).toEqual([{ url: "https://x/p.png" }]);
  });

  it("keeps the gradient when the picture cannot be resolved", async () => {
    const view = renderCard(themeRow({ previewImg: "https://x/p.png" }), { failures: { resolve_cached_image: "offline" } });
    await waitFor(() => expect(view.calls("resolve_cached_image")).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 10));
    expect(view.container.querySelector("img")).toBeNull();
  });

  it("applies with a busy button while the other cards wait and say why, then notifies", async () => {
    const view = renderCards(
      [themeRow({ id: "sunset", name: "Sunset", themeUrl: "" }), themeRow({ id: "forest", name: "Forest" })],
      { delays: { apply_theme: 20 } },
    );
    const sunset = screen.getByRole("button", { name: "Apply Sunset" });
    const forest = screen.getByRole("button", { name: "Apply Forest" });
    fireEvent.click(sunset);
    expect(sunset).toHaveTextContent("Applying…");
    expect(sunset).toBeDisabled();
    expect(sunset.parentElement).not.toHaveAttribute("title");
    expect(forest).toBeDisabled();
    expect(forest.parentElement).toHaveAttribute("title", "Wait until the current apply or restore has finished");
    fireEvent.click(forest);
    await waitFor(() => expect(toastTexts()).toEqual([["Success", "Theme applied", "Sunset"]]));
    expect(view.calls("apply_theme")).toEqual([{ theme_id: "sunset", theme_url: "" }]);
    for (const button of screen.getAllByRole("button", { name: /^Apply / })) {
      expect(button).toBeEnabled();
      expect(button.parentElement).not.toHaveAttribute("title");
    }
  });

  it.each([
    ["apply_theme", "disk full", "Apply Aurora", "Apply — Aurora"],
    ["apply_theme", "Cannot read properties of undefined (reading 'style')", "Apply Aurora", "Apply — Aurora"],
    ["download_theme", "disk full", "Update Aurora", "Download failed — Aurora"],
    ["try_theme", "no Codex page answered", "Try Aurora", "Try failed — Aurora"],
  ])("a failed %s (%j) names the action and the theme", async (command, error, button, title) => {
    const view = renderCard(themeRow({ updateAvailable: true, version: 1, remoteVersion: 2, themeUrl: "https://x/a" }), {
      failures: { [command]: error },
    });
    fireEvent.click(screen.getByRole("button", { name: button }));
    await waitFor(() => expect(toastTexts()).toEqual([["Error", title, error]]));
    expect(view.events).toEqual([]);
  });

  it("keeps a failed deletion's reason in its dialog until it opens again", async () => {
    const view = renderCard(themeRow({ id: "aurora", name: "Aurora" }), { failures: { delete_theme: "the file is in use" } });
    fireEvent.click(screen.getByRole("button", { name: "Delete Aurora" }));
    const dialog = await screen.findByRole("alertdialog");
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(within(dialog).getByRole("alert")).toHaveTextContent("Delete failed — the file is in use"));
    expect(toastTexts()).toEqual([["Error", "Delete failed — Aurora", "the file is in use"]]);
    expect(view.events).toEqual([]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    fireEvent.click(screen.getByRole("button", { name: "Delete Aurora" }));
    expect(within(await screen.findByRole("alertdialog")).queryByRole("alert")).toBeNull();
  });

  it("confirms a deletion in an alert dialog, busy while it runs", async () => {
    const view = renderCard(themeRow({ id: "aurora", name: "Aurora" }), {
      library: [themeRow({ id: "aurora" })],
      delays: { delete_theme: 20 },
    });
    const opener = screen.getByRole("button", { name: "Delete Aurora" });
    fireEvent.click(opener);
    const dialog = await screen.findByRole("alertdialog");
    await waitFor(() => expect(within(dialog).getByRole("button", { name: "Cancel" })).toHaveFocus());
    expect(dialog).toHaveAttribute("aria-modal", "true");
    expect(dialog).toHaveTextContent("Aurora — This will remove the package from your library.");

    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    await waitFor(() => expect(opener).toHaveFocus());
    expect(view.calls("delete_theme")).toEqual([]);

    fireEvent.click(opener);
    const again = await screen.findByRole("alertdialog");
    fireEvent.click(within(again).getByRole("button", { name: "Delete" }));
    expect(within(again).getByRole("button", { name: "Deleting…" })).toBeDisabled();
    await waitFor(() => expect(view.events).toEqual([["deleted", "aurora"]]));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(toastTexts()).toEqual([["Success", "Theme deleted", "Aurora"]]);
  });
});
