import { bridge } from "./bridge_global";

// Presses on these (or inside them) belong to a control, never to the window.
export const NO_DRAG_SELECTOR =
  "button, a, input, textarea, select, option, label, summary,[role='button'], [role='link'], [role='menuitem'], [role='switch'],[role='tab'], [role='checkbox'], [role='radio'], [role='listbox'],[role='option'], [role='slider'], [role='textbox'], [role='alertdialog'],[role='dialog'], [contenteditable='true'], .no-drag,iframe, video, canvas";

async function windowCall(method: "startDragging" | "toggleMaximize"): Promise<void> {
  try {
    const win = bridge()?.window?.getCurrentWindow?.();
    const fn = win?.[method];
    if (typeof fn === "function") await fn.call(win);
  } catch {
    // moving the window is best effort
  }
}

// A press on an empty part of the shell drags the window; a double press toggles maximise.
export function onShellMouseDown(event: MouseEvent): void {
  if (event.button !== 0) return;
  const target = event.target;
  if (!(target instanceof Element) || target.closest(NO_DRAG_SELECTOR)) return;
  void windowCall(event.detail <= 1 ? "startDragging" : "toggleMaximize");
}
