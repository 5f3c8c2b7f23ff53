import { For, type Component } from "solid-js";
import { Download, Library, RotateCcw, Settings, Sparkles } from "../components/icons";
import { PAGES, useApp, type Page } from "../state/app_ctx";
import type { MessageKey } from "../i18n/translate";

const NAV: Record<Page, { label: MessageKey; icon: Component<{ class?: string }> }> = {
  Recommend: { label: "nav.recommend", icon: Sparkles },
  Library: { label: "nav.library", icon: Library },
  Install: { label: "nav.install", icon: Download },
  Restore: { label: "nav.restore", icon: RotateCcw },
  Settings: { label: "nav.settings", icon: Settings },
};

export function Sidebar() {
  const { t, page, setPage } = useApp();
  return (
    <aside class="sidebar relative flex w-[260px] shrink-0 flex-col border-r border-border bg-sidebar backdrop-blur-2xl">
      <div class="relative flex items-center gap-3 overflow-hidden px-5 pt-6 pb-5">
        <div aria-hidden="true" class="pointer-events-none absolute -top-8 -left-6 size-28 rounded-full bg-primary/20 blur-2xl" />
        <div aria-hidden="true" class="pointer-events-none absolute -top-4 right-0 size-20 rounded-full bg-chart-1/25 blur-2xl" />
        <img src="./logo.png" alt="Tintorel" width="48" height="48" draggable={false} class="relative size-12 shrink-0" />
        <div class="relative min-w-0">
          <p class="truncate text-[15px] font-semibold">{t("app.name")}</p>
          <p class="truncate text-[11px] text-muted-foreground">{t("app.tagline")}</p>
        </div>
      </div>
      <div aria-hidden="true" class="mx-5 h-px bg-gradient-to-r from-transparent via-border to-transparent" />
      <nav class="flex flex-col gap-1 p-3">
        <For each={PAGES}>
          {(item) => {
            const Icon = NAV[item].icon;
            const current = () => page() === item;
            return (
              <button
                type="button"
                aria-current={current() ? "page" : undefined}
                data-page={item}
                class="group flex min-h-11 items-center gap-3 rounded-xl px-2.5 py-1.5 text-left text-sm font-medium text-foreground/80 transition-colors hover:bg-accent hover:text-accent-foreground aria-[current=page]:bg-primary/10 aria-[current=page]:text-foreground aria-[current=page]:ring-1 aria-[current=page]:ring-primary/25"
                onClick={() => current() || setPage(item)}
              >
                <span class="grid size-8 shrink-0 place-items-center rounded-lg bg-muted text-muted-foreground transition-colors group-aria-[current=page]:bg-primary group-aria-[current=page]:text-primary-foreground">
                  <Icon class="size-4" />
                </span>
                <span class="min-w-0 flex-1 break-words">{t(NAV[item].label)}</span>
                {current() && <span aria-hidden="true" class="size-1.5 shrink-0 rounded-full bg-primary shadow-[0_0_8px_var(--primary)]" />}
              </button>
            );
          }}
        </For>
      </nav>
    </aside>
  );
}
