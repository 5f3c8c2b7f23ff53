// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { fireEvent, render, screen, within } from "@solidjs/testing-library";
import { Toaster } from "./toaster";
import { pushToast, toasts } from "./toast_store";
import { resetApp } from "../test_kit";

describe("Toaster", () => {
  afterEach(resetApp);

  it("shows the three newest of the toasts kept", () => {
    const view = render(() => <Toaster />);
    for (const title of ["one", "two", "three", "four", "five"]) pushToast(title, "", "Success");
    expect([...view.container.querySelectorAll("[data-toast-id] p")].map((p) => p.textContent)).toEqual(["three", "four", "five"]);
    expect(toasts()).toHaveLength(5);
  });

  it("lists toasts newest on top with the list's attributes, and dismisses one by its button", () => {
    const view = render(() => <Toaster />);
    const first = pushToast("Theme applied", "Aurora", "Success");
    pushToast("Install failed", "", "Error");
    const list = view.container.querySelector("[data-sonner-toaster]")!;
    expect(list.closest(".toast__container")).not.toBeNull();
    expect(Object.fromEntries([...list.attributes].filter((a) => a.name.startsWith("data-")).map((a) => [a.name, a.value]))).toEqual({
      "data-name": "SonnerList",
      "data-sonner-toaster": "true",
      "data-sonner-theme": "light",
      "data-position": "BottomRight",
      "data-expanded": "false",
      "data-direction": "BottomUp",
    });
    expect(list).toHaveClass("flex-col-reverse");
    // An error is announced at once, any other toast politely.
    const items = [...list.querySelectorAll<HTMLElement>("[data-toast-id]")];
    expect(items.map((el) => [el.getAttribute("data-toast-id"), el.getAttribute("role")])).toEqual([
      [String(first), "status"],
      [String(first + 1), "alert"],
    ]);
    expect(items[1].querySelectorAll("p")).toHaveLength(1);

    fireEvent.click(within(items[0]).getByRole("button", { name: "Dismiss" }));
    expect(toasts().map((t) => t.title)).toEqual(["Install failed"]);
    expect(screen.getAllByRole("alert")).toHaveLength(1);
    expect(screen.queryAllByRole("status")).toHaveLength(0);
  });
});
