import type { JSX } from "solid-js";
import { cleanup, render } from "@solidjs/testing-library";
import { vi } from "vitest";
import { installFakeBridge, type FakeWorld } from "../fake/fake_bridge.js";
import { BRIDGE_GLOBAL } from "./bridge/bridge_global";
import { AppProvider } from "./state/app_ctx";
import { dismissToast, toasts } from "./toast/toast_store";

// Component tests: a fake bridge, then the component inside the app's context.
export function renderWithApp(ui: () => JSX.Element, seed: Partial<FakeWorld> = {}) {
  const fake = installFakeBridge(BRIDGE_GLOBAL, seed);
  const view = render(() => <AppProvider>{ui()}</AppProvider>);
  return { ...view, fake, calls: (name: string) => fake.calls.filter((c) => c.name === name).map((c) => c.args) };
}

export function resetApp() {
  cleanup();
  for (const toast of toasts()) dismissToast(toast.id);
  delete (globalThis as Record<string, unknown>)[BRIDGE_GLOBAL];
  localStorage.clear();
  vi.useRealTimers();
}

export const toastTexts = () => toasts().map((t) => [t.kind, t.title, t.description]);
