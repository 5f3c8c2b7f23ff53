import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dismissToast, pushToast, toasts } from "./toast_store";

describe("toast store", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    for (const toast of toasts()) dismissToast(toast.id);
    vi.useRealTimers();
  });

  it("keeps the six newest, with ids that only grow", () => {
    const ids = Array.from({ length: 8 }, (_, i) => pushToast(`t${i}`, "", "Success"));
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
    expect(new Set(ids).size).toBe(8);
    expect(toasts().map((t) => t.title)).toEqual(["t2", "t3", "t4", "t5", "t6", "t7"]);
  });

  it.each([
    ["Error", 4500],
    ["Success", 3200],
    ["Default", 3200],
    ["Loading", 3200],
  ] as const)("a %s toast lives %i ms", (kind, lifetime) => {
    pushToast("title", "description", kind);
    vi.advanceTimersByTime(lifetime - 1);
    expect(toasts()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(toasts()).toHaveLength(0);
  });

  it("a dismissed toast's later timer removes nothing else", () => {
    const first = pushToast("first", "", "Success");
    vi.advanceTimersByTime(1000);
    pushToast("second", "", "Success");
    dismissToast(first);
    dismissToast(first);
    expect(toasts().map((t) => t.title)).toEqual(["second"]);
    vi.advanceTimersByTime(2200);
    expect(toasts().map((t) => t.title)).toEqual(["second"]);
    vi.advanceTimersByTime(1000);
    expect(toasts()).toEqual([]);
  });
});
