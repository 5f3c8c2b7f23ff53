import { createSignal, Show } from "solid-js";
import { CircleAlert, CircleCheck, LoaderCircle, Upload } from "../components/icons";
import { useApp } from "../state/app_ctx";
import { applyTheme, codexWork, installing, lastInstall } from "../state/long_work";
import { notifyError, notifySuccess } from "../toast/toast_store";
import { installFile } from "../install/install_file";
import { PageHeader } from "../components/page_header";
import { Button } from "../components/button";

export function InstallPage() {
  const { t, setPage } = useApp();
  const [dragging, setDragging] = createSignal(false);
  let input!: HTMLInputElement;

  const install = (file: File) => installFile(file, t);
  const installed = () => {
    const outcome = lastInstall();
    return outcome?.ok ? outcome.value : null;
  };
  const installError = () => {
    const outcome = lastInstall();
    return outcome && !outcome.ok ? outcome.error : null;
  };
  const applyNow = async (name: string) => {
    const theme = installed();
    if (!theme) return;
    const outcome = await applyTheme(theme);
    if (outcome === null) return;
    if (outcome.ok) notifySuccess(t("recommend.apply.success"), name);
    else notifyError(`${t("recommend.apply")} — ${name}`, outcome.error);
  };

  // The window installs files dropped anywhere; this zone takes its own drops.
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    event.stopPropagation();
    setDragging(false);
    const file = event.dataTransfer?.files[0];
    if (file) void install(file);
  };
  const onPicked = () => {
    const file = input.files?.[0];
    if (file) void install(file);
    input.value = "";
  };

  const look = () =>
    dragging()
      ? "border-primary bg-primary/10 shadow-inner"
      : installing()
        ? "border-border bg-muted opacity-90"
        : "border-border bg-card/60 hover:border-primary/50 hover:bg-primary/5";

  return (
    <section class="flex min-h-0 flex-1 flex-col overflow-y-auto">
      <PageHeader title={t("install.title")} subtitle={t("install.subtitle")} />
      <div
        class={`no-drag flex min-h-64 flex-1 flex-col items-center justify-center gap-3 rounded-3xl border-2 border-dashed p-8 text-center transition-colors ${look()}`}
        data-drop-zone
        data-state={dragging() ? "dragging" : installing() ? "installing" : "idle"}
        onDragOver={(e) => {
          e.preventDefault();
          setDragging(true);
        }}
        onDragLeave={(e) => {
          e.preventDefault();
          setDragging(false);
        }}
        onDrop={onDrop}
      >
        <div class="grid size-16 place-items-center rounded-2xl bg-primary/15 text-primary">
          <Show when={installing()} fallback={<Upload class="size-7" />}>
            <LoaderCircle class="size-7 animate-spin" />
          </Show>
        </div>
        <p class="text-base font-semibold">{installing() ? t("install.installing") : t("install.drop")}</p>
        <p class="text-sm text-muted-foreground">{t("install.or")}</p>
        <Button variant="primary" onClick={() => input.click()}>
          {t("install.browse")}
        </Button>
        <p class="max-w-md text-xs text-muted-foreground">{t("install.hint")}</p>
        <input
          ref={input}
          type="file"
          class="hidden"
          accept=".tintorel,.json,application/json,text/json"
          onInput={onPicked}
          data-testid="install-input"
        />
      </div>
      <Show when={!installing() && installError()}>
        {(error) => (
          <div class="mt-4 flex shrink-0 items-start gap-3 rounded-2xl border border-destructive/40 bg-card/80 px-4 py-3" role="alert" data-install-failed>
            <CircleAlert class="mt-0.5 size-5 shrink-0 text-destructive" />
            <div class="min-w-0 flex-1 text-sm">
              <p class="font-semibold">{t("install.error")}</p>
              <p class="break-words text-xs text-muted-foreground">{error()}</p>
            </div>
          </div>
        )}
      </Show>
      <Show when={!installing() && installed()}>
        {(theme) => (
          <div class="mt-4 flex shrink-0 flex-wrap items-center gap-3 rounded-2xl border border-primary/30 bg-card/80 px-4 py-3" data-installed={theme().id}>
            <CircleCheck class="size-5 shrink-0 text-primary" />
            <p class="min-w-0 flex-1 truncate text-sm">
              <span class="text-muted-foreground">{t("install.success")}</span>
              {" — "}
              <span class="font-semibold">{theme().name}</span>
            </p>
            <Button variant="outline" onClick={() => setPage("Library")}>{t("install.show.library")}</Button>
            <span class="inline-flex" title={codexWork() !== null ? t("work.busy") : undefined}>
              <Button variant="primary" disabled={codexWork() !== null} onClick={() => void applyNow(theme().name)}>
                {t("install.apply.now")}
              </Button>
            </span>
          </div>
        )}
      </Show>
    </section>
  );
}
