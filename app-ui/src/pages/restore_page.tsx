import { createSignal, onMount, Show } from "solid-js";
import { CircleCheck, LoaderCircle, RotateCcw } from "../components/icons";
import { commands } from "../bridge/command_client";
import { useApp } from "../state/app_ctx";
import { codexWork, onAppliedChange, restoreTheme } from "../state/long_work";
import { notifyError } from "../toast/toast_store";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { PageHeader } from "../components/page_header";
import { Button } from "../components/button";
import { ThemePreview } from "../components/theme_preview";

export function RestorePage() {
  const { t } = useApp();
  const [restored, setRestored] = createSignal(false);
  // Unknown (null) until the program has answered; a failed answer leaves them unknown.
  const [themes, setThemes] = createSignal<ThemeMetadata[] | null>(null);
  const [hasBackup, setHasBackup] = createSignal<boolean | null>(null);

  const loadState = async () => {
    const [listing, backup] = await Promise.all([commands.retrieveLocalThemeList(), commands.hasConfigBackup()]);
    if (listing.ok) setThemes(listing.value);
    if (backup.ok) setHasBackup(backup.value);
  };
  onMount(() => void loadState());
  // Also a restore started before the user left this page and came back.
  onAppliedChange((themeId) => {
    setRestored(themeId === null);
    void loadState();
  });

  const applied = () => themes()?.find((theme) => theme.isApplied) ?? null;
  const stock = () => themes() !== null && applied() === null;
  const nothingToRestore = () => stock() && hasBackup() === false;
  const restoring = () => codexWork()?.kind === "restore";
  const applying = () => codexWork()?.kind === "apply";

  const restore = async () => {
    const outcome = await restoreTheme();
    if (outcome?.ok === false) notifyError(t("restore.error"), outcome.error);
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
          <Show
            when={applied()}
            fallback={
              <Show when={stock()}>
                <p class="text-sm font-medium" data-restore-state="stock">{t("restore.stock")}</p>
              </Show>
            }
          >
            {(theme) => (
              <figure class="w-full overflow-hidden rounded-2xl border border-border text-left" data-restore-state="applied">
                <ThemePreview theme={theme()} />
                <figcaption class="flex items-baseline gap-2 px-4 py-2 text-sm">
                  <span class="text-muted-foreground">{t("restore.current")}</span>
                  <span class="truncate font-semibold">{theme().name}</span>
                </figcaption>
              </figure>
            )}
          </Show>
          <p class="text-sm text-muted-foreground">{t("restore.hint")}</p>
          <span class="inline-flex" title={applying() ? t("work.busy") : undefined}>
            <Button
              variant="primary"
              class="h-11 px-6 text-base shadow-lg shadow-primary/25"
              disabled={codexWork() !== null || nothingToRestore()}
              onClick={restore}
            >
              <Show when={restoring()}>
                <LoaderCircle class="size-4 animate-spin" />
              </Show>
              {restoring() ? t("restore.restoring") : t("restore.action")}
            </Button>
          </span>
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
