import { createSignal, Show } from "solid-js";
import { CircleCheck, LoaderCircle, RotateCcw } from "../components/icons";
import { commands } from "../bridge/command_client";
import { useApp } from "../state/app_ctx";
import { notifyError } from "../toast/toast_store";
import { PageHeader } from "../components/page_header";
import { Button } from "../components/button";

export function RestorePage() {
  const { t } = useApp();
  const [restoring, setRestoring] = createSignal(false);
  const [restored, setRestored] = createSignal(false);

  const restore = async () => {
    setRestoring(true);
    const outcome = await commands.restoreTheme();
    setRestoring(false);
    if (outcome.ok) setRestored(true);
    else notifyError(t("restore.error"), outcome.error);
  };

  return (
    <section class="flex min-h-0 flex-1 flex-col overflow-y-auto">
      <PageHeader title={t("restore.title")} subtitle={t("restore.subtitle")} />
      <div class="relative mx-auto mt-4 w-full max-w-lg overflow-hidden rounded-3xl border border-border bg-card/70 p-8 text-center shadow-sm backdrop-blur-xl">
        <div aria-hidden="true" class="pointer-events-none absolute -top-16 -left-10 size-48 rounded-full bg-primary/15 blur-3xl" />
        <div aria-hidden="true" class="pointer-events-none absolute -right-10 -bottom-16 size-48 rounded-full bg-chart-1/20 blur-3xl" />
        <div class="relative flex flex-col items-center gap-4">
          <div class="grid size-16 place-items-center rounded-2xl bg-gradient-to-br from-chart-2 to-chart-5 text-white shadow-lg shadow-primary/25">
            <RotateCcw class="size-7" />
          </div>
          <p class="text-sm text-muted-foreground">{t("restore.hint")}</p>
          <Button variant="primary" class="h-11 px-6 text-base shadow-lg shadow-primary/25" disabled={restoring()} onClick={restore}>
            <Show when={restoring()}>
              <LoaderCircle class="size-4 animate-spin" />
            </Show>
            {restoring() ? t("restore.restoring") : t("restore.action")}
          </Button>
          <Show when={restored()}>
            <p class="inline-flex items-center gap-1.5 rounded-full bg-primary/12 px-3 py-1 text-xs font-medium text-primary" data-restored>
              <CircleCheck class="size-3.5" />
              {t("restore.success")}
            </p>
          </Show>
        </div>
      </div>
    </section>
  );
}
