// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { BRIDGE_GLOBAL } from "./bridge_global";
import { onShellMouseDown } from "./window_chrome";
import { installFakeBridge } from "../../fake/fake_bridge.js";

describe("window chrome", () => {
  afterEach(() => delete (globalThis as Record<string, unknown>)[BRIDGE_GLOBAL]);

  document.body.innerHTML = `
    <div id="empty"><span id="text">x</span></div>
    <nav><button id="nav"><span id="inside">Library</span></button></nav>
    <footer class="no-drag"><span id="status">v0.1.3</span></footer>
    <div role="listbox"><div id="option" role="option">English</div></div>`;

  it.each([
    ["empty", 0, 1, ["startDragging"]],
    ["text", 0, 1, ["startDragging"]],
    ["empty", 0, 2, ["toggleMaximize"]],
    ["empty", 0, 3, ["toggleMaximize"]],
    ["empty", 0, 0, ["startDragging"]],
    ["empty", 2, 1, []],
    ["nav", 0, 2, []],
    ["inside", 0, 1, []],
    ["status", 0, 1, []],
    ["option", 0, 1, []],
  ])("a press on #%s with button %i and %i clicks calls %j", async (id, button, detail, expected) => {
    const fake = installFakeBridge(BRIDGE_GLOBAL);
    const event = new MouseEvent("mousedown", { button, detail, bubbles: true });
    document.getElementById(id)!.addEventListener("mousedown", onShellMouseDown, { once: true });
    document.getElementById(id)!.dispatchEvent(event);
    await Promise.resolve();
    expect(fake.windowCalls).toEqual(expected);
  });

  it("drops a rejected drag and a method that is not a function without an unhandled error", async () => {
    (globalThis as Record<string, unknown>)[BRIDGE_GLOBAL] = {
      window: { getCurrentWindow: () => ({ startDragging: () => Promise.reject(new Error("no")), toggleMaximize: 5 }) },
    };
    const target = document.getElementById("empty")!;
    target.addEventListener("mousedown", onShellMouseDown);
    target.dispatchEvent(new MouseEvent("mousedown", { detail: 1, bubbles: true }));
    target.dispatchEvent(new MouseEvent("mousedown", { detail: 2, bubbles: true }));
    target.removeEventListener("mousedown", onShellMouseDown);
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
});
