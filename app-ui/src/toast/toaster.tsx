import { For, type Component } from "solid-js";
import { CircleAlert, CircleCheck, Info, LoaderCircle, X } from "../components/icons";
import { dismissToast, toasts, type ToastKind } from "./toast_store";

const LOOK: Record<ToastKind, { card: string; box: string; icon: Component<{ class?: string }> }> = {
  Default: { card: "border-border bg-card/90", box: "bg-primary/10 text-primary", icon: Info },
  Success: {
    card: "border-primary/30 bg-card/90 shadow-primary/15",
    box: "bg-primary/15 text-primary",
    icon: CircleCheck,
  },
  Error: {
    card: "border-destructive/35 bg-card/90 shadow-destructive/15",
    box: "bg-destructive/10 text-destructive",
    icon: CircleAlert,
  },
  Warning: {
    card: "border-amber-500/35 bg-card/90",
    box: "bg-amber-500/15 text-amber-600 dark:text-amber-400",
    icon: CircleAlert,
  },
  Info: { card: "border-sky-500/35 bg-card/90", box: "bg-sky-500/15 text-sky-600 dark:text-sky-400", icon: Info },
  Loading: { card: "border-border bg-card/90", box: "bg-muted text-muted-foreground", icon: LoaderCircle },
};

// The stack has its own place between the pages and the status bar: the page above makes
// room for it, so a toast never covers the control it reports on, nor the status bar.
// The newest three are shown, so the pages keep most of the window.
const SHOWN_TOASTS = 3;

export function Toaster() {
  return (
    <div class="toast__container pointer-events-none relative z-[100] flex shrink-0 justify-end px-4 sm:px-6 has-[[data-toast-id]]:pb-3">
      <div
        class="pointer-events-none flex w-[min(400px,calc(100vw-2rem))] flex-col-reverse gap-3 p-1"
        data-name="SonnerList"
        data-sonner-toaster="true"
        data-sonner-theme="light"
        data-position="BottomRight"
        data-expanded="false"
        data-direction="BottomUp"
      >
        <For each={toasts().slice(-SHOWN_TOASTS)}>
          {(toast) => {
            const look = LOOK[toast.kind];
            const Icon = look.icon;
            return (
              <div
                role={toast.kind === "Error" ? "alert" : "status"}
                data-toast-id={toast.id}
                class={`toast-enter pointer-events-auto flex items-start gap-3 rounded-2xl border p-3.5 shadow-xl backdrop-blur-xl ${look.card}`}
              >
                <span class={`grid size-8 shrink-0 place-items-center rounded-lg ${look.box}`}>
                  <Icon class={toast.kind === "Loading" ? "size-4 animate-spin" : "size-4"} />
                </span>
                <div class="min-w-0 flex-1 pt-0.5">
                  <p class="text-sm leading-tight font-semibold break-words">{toast.title}</p>
                  {toast.description && (
                    <p class="mt-1 text-xs leading-relaxed break-words text-muted-foreground">{toast.description}</p>
                  )}
                </div>
                <button
                  type="button"
                  aria-label="Dismiss"
                  class="grid size-7 shrink-0 place-items-center rounded-md text-muted-foreground hover:bg-muted hover:text-foreground"
                  onClick={() => dismissToast(toast.id)}
                >
                  <X class="size-4" />
                </button>
              </div>
            );
          }}
        </For>
      </div>
    </div>
  );
}
