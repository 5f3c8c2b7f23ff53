// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { StatusBar } from "./status_bar";
import { renderWithApp, resetApp } from "../test_kit";

describe("StatusBar", () => {
  afterEach(resetApp);

  it("polls at once, then 2000 ms after each answer, keeping the last status when a poll fails", async () => {
    vi.useFakeTimers();
    const view = renderWithApp(() => <StatusBar />, {
      status: { connected: true, port: 9444 },
      delays: { cdp_status: 300 },
    });
    const footer = view.container.querySelector("footer.status-bar")!;
    expect(footer).toHaveClass("no-drag");
    expect(footer).toHaveTextContent("Disconnected");
    expect(view.calls("cdp_status")).toHaveLength(1);

    await vi.advanceTimersByTimeAsync(300);
    expect(footer).toHaveTextContent("Connected");
    expect(footer).not.toHaveTextContent("Disconnected");
    expect(footer.getAttribute("title")).toBe(`v${__APP_VERSION__} · port 9444`);

    // The next call starts 2000 ms after the answer, not 2000 ms after the previous start.
    view.fake.world.failures.cdp_status = "monitor gone";
    await vi.advanceTimersByTimeAsync(1999);
    expect(view.calls("cdp_status")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(view.calls("cdp_status")).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(2300);
    expect(view.calls("cdp_status")).toHaveLength(3);
    expect(footer).toHaveTextContent("Connected");

    delete view.fake.world.failures.cdp_status;
    view.fake.world.status = { connected: false, port: 9555 };
    await vi.advanceTimersByTimeAsync(2300);
    expect(footer).toHaveTextContent("Disconnected");
    expect(footer.getAttribute("title")).toBe(`v${__APP_VERSION__} · port 9555`);
  });

  it("stops polling when it is taken down", async () => {
    vi.useFakeTimers();
    const view = renderWithApp(() => <StatusBar />, { status: { connected: true, port: 9335 } });
    await vi.advanceTimersByTimeAsync(0);
    view.unmount();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(view.calls("cdp_status")).toHaveLength(1);
  });
});
