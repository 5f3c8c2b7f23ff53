import { createSignal, Show } from "solid-js";
import { ArrowUpCircle, Check, Download, LoaderCircle, Trash2 } from "./icons";
import { commands } from "../bridge/command_client";
import { useApp } from "../state/app_ctx";
import { applyTheme, codexWork } from "../state/long_work";
import { notifyError, notifySuccess } from "../toast/toast_store";
import { showsDelete, showsDownload, versionLine } from "../themes/card_rules";
import type { ThemeMetadata, ThemeSource } from "../themes/theme_metadata";
import type { MessageKey } from "../i18n/translate";
import { Button } from "./button";
import { ThemePreview } from "./theme_preview";
import { DeleteDialog } from "./delete_dialog";

export interface ThemeCardProps {
  theme: ThemeMetadata;
  deleteAllowed: boolean;
  onDownloaded: (cardId: string, stored: ThemeMetadata) => void;
  onDeleted: (id: string) => void;
}

const SOURCE_TAG: Record<ThemeSource, { label: MessageKey; look: string }> = {
  builtin: { label: "recommend.tag.builtin", look: "bg-black/45 text-white" },
  installed: { label: "recommend.tag.install", look: "bg-chart-2/85 text-black/80" },
  remote: { label: "recommend.tag.remote", look: "bg-chart-4/85 text-white" },
};

const pill = "inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-[10px] font-semibold tracking-wide uppercase backdrop-blur-md";

export function ThemeCard(props: ThemeCardProps) {
  const { t } = useApp();
  const [downloading, setDownloading] = createSignal(false);
  const [deleting, setDeleting] = createSignal(false);
  const [confirming, setConfirming] = createSignal(false);

  const failed = (key: MessageKey, error: string) => notifyError(`${t(key)} — ${props.theme.name}`, error);

  const applying = () => {
    const running = codexWork();
    return running?.kind === "apply" && running.themeId === props.theme.id;
  };
  // Another card's apply, or a restore, is running.
  const waiting = () => codexWork() !== null && !applying();

  const apply = async () => {
    const theme = props.theme;
    const outcome = await applyTheme(theme);
    if (outcome === null) return;
    if (!outcome.ok) return failed("recommend.apply", outcome.error);
    notifySuccess(t("recommend.apply.success"), theme.name);
  };

  const download = async () => {
    setDownloading(true);
    const theme = props.theme;
    const outcome = await commands.downloadTheme(theme.themeUrl ?? "");
    setDownloading(false);
    if (!outcome.ok) return failed("recommend.download.error", outcome.error);
    notifySuccess(t("recommend.download.success"), theme.name);
    props.onDownloaded(theme.id, outcome.value);
  };

  const remove = async () => {
    setDeleting(true);
    const theme = props.theme;
    const outcome = await commands.deleteTheme(theme.id);
    setDeleting(false);
    if (!outcome.ok) return failed("recommend.delete.error", outcome.error);
    setConfirming(false);
    notifySuccess(t("recommend.delete.success"), theme.name);
    props.onDeleted(theme.id);
  };

  const source = () => SOURCE_TAG[props.theme.source];
  return (
    <article
      class={`theme-card group flex flex-col overflow-hidden rounded-2xl border bg-card/70 backdrop-blur-xl transition-[transform,border-color,box-shadow] duration-200 ${
        props.theme.isApplied
          ? "border-primary shadow-lg shadow-primary/20 ring-1 ring-primary/40"
          : "border-border hover:-translate-y-0.5 hover:border-primary/40 hover:shadow-lg"
      }`}
      data-theme-id={props.theme.id}
    >
      <ThemePreview theme={props.theme}>
        <div class="absolute top-3 right-3 left-3 flex flex-wrap justify-end gap-1.5">
          <span class={`${pill} ${source().look}`}>{t(source().label)}</span>
          <Show when={props.theme.updateAvailable}>
            <span class={`${pill} bg-update text-black/80`}>
              <ArrowUpCircle class="size-3" />
              {t("recommend.tag.update")}
            </span>
          </Show>
          <Show when={props.theme.isApplied}>
            <span class={`${pill} bg-primary text-primary-foreground`}>
              <Check class="size-3" />
              {t("recommend.applied")}
            </span>
          </Show>
        </div>
      </ThemePreview>
      <div class="flex flex-1 flex-col gap-1 p-4">
        <h3 class="truncate text-base font-semibold" title={props.theme.name}>{props.theme.name}</h3>
        <p
          class={`text-xs ${props.theme.updateAvailable ? "font-medium text-update-text" : "font-mono text-muted-foreground"}`}
          data-version-line
        >
          {versionLine(props.theme, t("recommend.update.hint"))}
        </p>
        <div class="mt-auto flex flex-wrap justify-end gap-2 pt-3">
          <Show when={showsDelete(props.theme, props.deleteAllowed)}>
            <Button variant="destructiveOutline" aria-label={t("recommend.delete")} onClick={() => setConfirming(true)}>
              <Trash2 class="size-4" />
              <span class="hidden sm:inline">{t("recommend.delete")}</span>
            </Button>
          </Show>
          <Show when={showsDownload(props.theme)}>
            <Button variant="outline" disabled={downloading()} onClick={download}>
              <Show when={downloading()} fallback={<Download class="size-4" />}>
                <LoaderCircle class="size-4 animate-spin" />
              </Show>
              {downloading()
                ? t("recommend.downloading")
                : t(props.theme.updateAvailable ? "recommend.update" : "recommend.download")}
            </Button>
          </Show>
          <span class="inline-flex" title={waiting() ? t("work.busy") : undefined}>
            <Button variant="primary" disabled={codexWork() !== null} onClick={apply}>
              <Show when={applying()}>
                <LoaderCircle class="size-4 animate-spin" />
              </Show>
              {applying() ? t("recommend.applying") : t("recommend.apply")}
            </Button>
          </span>
        </div>
      </div>
      <DeleteDialog
        open={confirming()}
        name={props.theme.name}
        deleting={deleting()}
        onCancel={() => setConfirming(false)}
        onConfirm={remove}
      />
    </article>
  );
}
