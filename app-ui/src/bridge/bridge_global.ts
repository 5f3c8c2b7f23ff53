// The window shell provides one global object through which the page reaches the program.
export const BRIDGE_GLOBAL = "__TINTOREL_BRIDGE__";

export interface ShellWindow {
  startDragging?: () => unknown;
  toggleMaximize?: () => unknown;
}

export interface Bridge {
  invoke?: (name: string, args: Record<string, unknown>) => Promise<unknown>;
  listen?: (name: string, handler: (payload: unknown) => void) => Promise<() => void>;
  window?: { getCurrentWindow?: () => ShellWindow };
}

export function bridge(): Bridge | undefined {
  return (globalThis as Record<string, unknown>)[BRIDGE_GLOBAL] as Bridge | undefined;
}
