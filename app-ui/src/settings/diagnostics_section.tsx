import { createSignal, For, Show, type JSX } from "solid-js";
import { commands } from "../bridge/command_client";
import type { Diagnostics, DiagnosticsPage } from "../bridge/diagnostics";
import { Button } from "../components/button";
import { Copy, LoaderCircle, Stethoscope } from "../components/icons";
import { useApp } from "../state/app_ctx";
import { notifyError, notifySuccess } from "../toast/toast_store";
import { copyText } from "./copy_text";

function Finding(props: { label: string; good: boolean; children: JSX.Element }) {
  return (
    <div class="flex min-w-0 items-start gap-3 py-1.5 text-sm">
      <span
        aria-hidden="true"
        class={`mt-1.5 size-2 shrink-0 rounded-full ${props.good ? "bg-emerald-500" : "bg-amber-500"}`}
      />
      <dt class="w-40 shrink-0 font-medium text-muted-foreground">{props.label}</dt>
      <dd class="min-w-0 flex-1 break-words">{props.children}</dd>
    </div>
  );
}

// The report the program makes of why a theme may not show: the findings that matter
// most, then the whole report as the text that Copy puts on the clipboard.
export function DiagnosticsSection() {
  const { t } = useApp();
  const [report, setReport] = createSignal<Diagnostics | null>(null);
  const [running, setRunning] = createSignal(false);

  const run = async () => {
    if (running()) return;
    setRunning(true);
    const outcome = await commands.runDiagnostics();
    setRunning(false);
    if (!outcome.ok) return void notifyError(t("settings.diagnostics.failed"), outcome.error);
    setReport(outcome.value);
  };

  const copy = async (text: string) => {
    if (await copyText(text)) notifySuccess(t("settings.diagnostics.copied"));
    else notifyError(t("settings.diagnostics.copyFailed"), "");
  };

  const codexText = (found: Diagnostics) =>
    !found.codexFound
      ? t("settings.diagnostics.codex.missing")
      : found.codexRunning
        ? t("settings.diagnostics.codex.running")
        : t("settings.diagnostics.codex.stopped");

  const themeText = (page: DiagnosticsPage) =>
    page.themeVerified
      ? t("settings.diagnostics.page.verified")
      : page.themePresent
        ? t("settings.diagnostics.page.unverified")
        : t("settings.diagnostics.page.absent");

  return (
    <div class="flex flex-col gap-4">
      <div class="flex flex-wrap gap-2">
        <Button variant="primary" disabled={running()} onClick={() => void run()}>
          <Show when={running()} fallback={<Stethoscope class="size-4" />}>
            <LoaderCircle class="size-4 animate-spin" />
          </Show>
          {running() ? t("settings.diagnostics.running") : t("settings.diagnostics.run")}
        </Button>
        <Show when={report()}>
          {(found) => (
            <Button variant="outline" onClick={() => void copy(found().text)}>
              <Copy class="size-4" />
              {t("settings.diagnostics.copy")}
            </Button>
          )}
        </Show>
      </div>
      <Show when={report()}>
        {(found) => (
          <>
            <dl class="flex flex-col divide-y divide-border/60">
              <Finding label={t("settings.diagnostics.codex")} good={found().codexFound && found().codexRunning}>
                {codexText(found())}
              </Finding>
              <Finding label={`${t("settings.diagnostics.devtools")} ${found().port}`} good={found().devtoolsBrowser !== null}>
                {found().devtoolsBrowser ?? t("settings.diagnostics.devtools.silent")}
              </Finding>
              <Finding label={t("settings.diagnostics.theme")} good={true}>
                {found().appliedTheme ?? t("settings.diagnostics.theme.none")}
              </Finding>
              <Show when={found().pages.length > 0} fallback={
                <Finding label={t("settings.diagnostics.pages")} good={false}>{t("settings.diagnostics.pages.none")}</Finding>
              }>
                <For each={found().pages}>
                  {(page) => (
                    <Finding label={page.title || page.url} good={page.themeVerified && (page.selectors?.unmatched.length ?? 0) === 0}>
                      <p>{themeText(page)}</p>
                      <Show when={page.selectors}>
                        {(selectors) => (
                          <>
                            <p>{`${selectors().matched} / ${selectors().total} ${t("settings.diagnostics.selectors")}`}</p>
                            <Show when={selectors().unmatched.length > 0}>
                              <p class="text-muted-foreground">{t("settings.diagnostics.selectors.unmatched")}</p>
                              <ul class="flex flex-col gap-0.5">
                                <For each={selectors().unmatched}>
                                  {(selector) => <li><code class="font-mono text-xs break-all">{selector}</code></li>}
                                </For>
                              </ul>
                            </Show>
                          </>
                        )}
                      </Show>
                    </Finding>
                  )}
                </For>
              </Show>
              <Finding label={t("settings.diagnostics.problems")} good={found().problems.length === 0}>
                {String(found().problems.length)}
              </Finding>
            </dl>
            <pre
              aria-label={t("settings.diagnostics.report")}
              tabIndex={0}
              class="max-h-80 overflow-auto rounded-lg border border-border bg-background/70 p-3 font-mono text-xs leading-relaxed whitespace-pre-wrap break-words"
            >
              {found().text}
            </pre>
          </>
        )}
      </Show>
    </div>
  );
}
