import { createSignal, For, onCleanup, Show } from "solid-js";
import { Check, CircleAlert, CircleCheck, LoaderCircle, X } from "../components/icons";
import { Button } from "../components/button";
import { useApp } from "../state/app_ctx";
import { hideProgress, progress, type WorkProgress } from "../state/work_progress";
import type { MessageKey } from "../i18n/translate";
import type { PageOutcomeKind, WorkKind } from "../bridge/program_events";
import { clockText } from "./clock_text";

const TITLES: Record<WorkKind, { running: MessageKey; done: MessageKey; failed: MessageKey }> = {
  apply: { running: "recommend.applying", done: "recommend.apply.success", failed: "work.apply.error" },
  restore: { running: "restore.restoring", done: "restore.success", failed: "restore.error" },
  try: { running: "try.trying", done: "try.trying", failed: "try.error" },
};

const OUTCOMES: Record<PageOutcomeKind, { label: MessageKey; look: string }> = {
  verified: { label: "work.page.verified", look: "bg-primary/12 text-primary-strong" },
  "soft-pass": { label: "work.page.soft-pass", look: "bg-update/20 text-update-text" },
  restored: { label: "work.page.restored", look: "bg-muted text-foreground" },
  failed: { label: "work.page.failed", look: "bg-destructive/12 text-destructive" },
};

function Elapsed(props: { shown: WorkProgress }) {
  const [now, setNow] = createSignal(Date.now());
  const timer = setInterval(() => setNow(Date.now()), 250);
  onCleanup(() => clearInterval(timer));
  const end = () => props.shown.ended?.at ?? now();
  return <span class="font-mono text-xs text-muted-foreground tabular-nums" data-elapsed>{clockText(end() - props.shown.startedAt)}</span>;
}

// The running or last apply, restore or try: its steps as they happen, the outcome in each
// Codex page, and on failure the reason and a way to run it again.
export function WorkPanel() {
  const { t } = useApp();
  return (
    <Show when={progress()}>
      {(shown) => {
        const titles = () => TITLES[shown().work];
        const failed = () => shown().ended?.error != null;
        const title = () => {
          const key = shown().ended === null ? titles().running : failed() ? titles().failed : titles().done;
          return shown().subject === null ? t(key) : `${t(key)} — ${shown().subject}`;
        };
        return (
          <section
            class="mb-4 shrink-0 rounded-2xl border border-border bg-card/80 p-4 shadow-sm backdrop-blur-xl"
            aria-label={t("work.progress")}
            data-work-panel={shown().work}
            data-state={shown().ended === null ? "running" : failed() ? "failed" : "done"}
          >
            <div class="flex items-center gap-3">
              <span class={`grid size-8 shrink-0 place-items-center rounded-lg ${failed() ? "bg-destructive/10 text-destructive" : "bg-primary/12 text-primary"}`}>
                <Show when={shown().ended} fallback={<LoaderCircle class="size-4 animate-spin" />}>
                  {failed() ? <CircleAlert class="size-4" /> : <CircleCheck class="size-4" />}
                </Show>
              </span>
              <p class="min-w-0 flex-1 truncate text-sm font-semibold" role="status">{title()}</p>
              <Elapsed shown={shown()} />
              <Show when={shown().ended}>
                <button
                  type="button"
                  aria-label={t("work.hide")}
                  class="grid size-7 shrink-0 place-items-center rounded-md text-muted-foreground hover:bg-muted hover:text-foreground"
                  onClick={hideProgress}
                >
                  <X class="size-4" />
                </button>
              </Show>
            </div>
            <Show when={shown().steps.length > 0}>
              <ol class="mt-3 flex flex-col gap-1 pl-11 text-xs text-muted-foreground" data-steps>
                <For each={shown().steps}>
                  {(step, i) => {
                    const current = () => shown().ended === null && i() === shown().steps.length - 1;
                    return (
                      <li class={`flex items-center gap-2 ${current() ? "text-foreground" : ""}`}>
                        <Show when={current()} fallback={<Check class="size-3.5 shrink-0 text-primary" />}>
                          <LoaderCircle class="size-3.5 shrink-0 animate-spin text-primary" />
                        </Show>
                        <span class="min-w-0 break-words">{step}</span>
                      </li>
                    );
                  }}
                </For>
              </ol>
            </Show>
            <Show when={shown().pages}>
              {(pages) => (
                <ul class="mt-3 flex flex-col gap-1.5 pl-11" aria-label={t("work.pages")} data-pages>
                  <For each={pages()}>
                    {(page) => (
                      <li class="flex flex-wrap items-center gap-2 text-xs" data-outcome={page.outcome}>
                        <span class="min-w-0 truncate font-medium" title={page.url}>{page.title || page.url}</span>
                        <span class={`rounded-full px-2 py-0.5 text-[11px] font-semibold ${OUTCOMES[page.outcome].look}`}>
                          {t(OUTCOMES[page.outcome].label)}
                        </span>
                        <Show when={page.reason}>
                          <span class="min-w-0 basis-full break-words text-muted-foreground">{page.reason}</span>
                        </Show>
                      </li>
                    )}
                  </For>
                </ul>
              )}
            </Show>
            <Show when={failed()}>
              <div class="mt-3 flex flex-wrap items-center gap-3 pl-11" role="alert">
                <p class="min-w-0 flex-1 break-words text-xs text-destructive">{shown().ended?.error}</p>
                <Show when={shown().retry}>
                  {(retry) => (
                    <Button variant="outline" onClick={() => retry()()}>
                      {t("work.retry")}
                    </Button>
                  )}
                </Show>
              </div>
            </Show>
          </section>
        );
      }}
    </Show>
  );
}
