import { createSignal, Show } from "solid-js";
import { ArrowUpCircle, Check, Download, Eye, LoaderCircle, Trash2 } from "./icons";
import { commands } from "../bridge/command_client";
import { useApp } from "../state/app_ctx";
import { applyTheme, codexWork, downloadTheme, downloading as downloadRunning, tryTheme } from "../state/long_work";
import { notifyError, notifySuccess } from "../toast/toast_store";
import { showsDelete, showsDownload, showsTry, versionLine } from "../themes/card_rules";
import type { ThemeMetadata, ThemeSource } from "../themes/theme_metadata";
import type { MessageKey } from "../i18n/translate";
import { Button } from "./button";
import { ThemePreview } from "./theme_preview";
import { DeleteDialog } from "./delete_dialog";
import { ThemeDetails } from "./theme_details";

export interface ThemeCardProps {
  theme: ThemeMetadata;
  deleteAllowed: boolean;
  onDeleted: (id: string) => void;
}

const SOURCE_TAG: Record<ThemeSource, { label: MessageKey; look: string }> = {
  builtin: { label: "recommend.tag.builtin", look: "bg-black/70 text-white" },
  installed: { label: "recommend.tag.install", look: "bg-chart-2/90 text-black/85" },
  remote: { label: "recommend.tag.remote", look: "bg-chart-5 text-white" },
};

const pill = "inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-[10px] font-semibold tracking-wide uppercase backdrop-blur-md";

export function ThemeCard(props: ThemeCardProps) {
  const { t } = useApp();
  const [deleting, setDeleting] = createSignal(false);
  const [confirming, setConfirming] = createSignal(false);
  const [deleteError, setDeleteError] = createSignal<string | null>(null);
  const [detailed, setDetailed] = createSignal(false);
  // The dialogs are built the first time they open and kept after, so a long list builds
  // none and a closed dialog still hands focus back.
  const [dialogsBuilt, setDialogsBuilt] = createSignal({ delete: false, details: false });
  const openDialog = (which: "delete" | "details") => {
    setDialogsBuilt((built) => ({ ...built, [which]: true }));
    if (which === "delete") setDeleteError(null);
    (which === "delete" ? setConfirming : setDetailed)(true);
  };
  let deleteButton: HTMLButtonElement | undefined;

  const failed = (key: MessageKey, error: string) => notifyError(`${t(key)} — ${props.theme.name}`, error);
  // Each button's name says which theme it acts on: "Apply Midnight Ink".
  const named = (label: string) => `${label} ${props.theme.name}`;

  const running = (kind: "apply" | "try") => {
    const work = codexWork();
    return work?.kind === kind && work.themeId === props.theme.id;
  };
  const applying = () => running("apply");
  const trying = () => running("try");
  // Another card's work, or a restore, is running.
  const waiting = () => codexWork() !== null && !applying() && !trying();

  const apply = async () => {
    const theme = props.theme;
    const outcome = await applyTheme(theme);
    if (outcome === null) return;
    if (!outcome.ok) return failed("recommend.apply", outcome.error);
    notifySuccess(t("recommend.apply.success"), theme.name);
  };

  const tryOut = async () => {
    const outcome = await tryTheme(props.theme);
    if (outcome?.ok === false) failed("try.error", outcome.error);
  };

  const downloading = () => downloadRunning(props.theme.id);
  // The list takes the stored package in from the download's result, even after the user
  // left the page and came back.
  const download = async () => {
    const theme = props.theme;
    const outcome = await downloadTheme(theme);
    if (outcome === null) return;
    if (!outcome.ok) return failed("recommend.download.error", outcome.error);
    notifySuccess(t("recommend.download.success"), theme.name);
  };

  const remove = async () => {
    setDeleting(true);
    const theme = props.theme;
    const outcome = await commands.deleteTheme(theme.id);
    setDeleting(false);
    if (!outcome.ok) {
      setDeleteError(outcome.error);
      return failed("recommend.delete.error", outcome.error);
    }
    setConfirming(false);
    notifySuccess(t("recommend.delete.success"), theme.name);
    props.onDeleted(theme.id);
  };

  const busyTitle = () => (waiting() ? t("work.busy") : undefined);
  const downloadLabel = () =>
    downloading() ? t("recommend.downloading") : t(props.theme.updateAvailable ? "recommend.update" : "recommend.download");
  const tryLabel = () => (trying() ? t("try.trying") : t("try.action"));
  const applyLabel = () =>
    applying() ? t("recommend.applying") : t(props.theme.isApplied ? "recommend.apply.again" : "recommend.apply");

  // The buttons, built afresh for the card and for its details view.
  const actions = (withDelete: boolean) => (
    <>
      <Show when={withDelete && showsDelete(props.theme, props.deleteAllowed)}>
        <Button
          ref={deleteButton}
          variant="destructiveOutline"
          aria-label={named(t("recommend.delete"))}
          onClick={() => openDialog("delete")}
        >
          <Trash2 class="size-4" />
          <span class="hidden sm:inline">{t("recommend.delete")}</span>
        </Button>
      </Show>
      <Show when={showsDownload(props.theme)}>
        <Button variant="outline" disabled={downloading()} aria-label={named(downloadLabel())} onClick={download}>
          <Show when={downloading()} fallback={<Download class="size-4" />}>
            <LoaderCircle class="size-4 animate-spin" />
          </Show>
          {downloadLabel()}
        </Button>
      </Show>
      <Show when={showsTry(props.theme)}>
        <span class="inline-flex" title={busyTitle()}>
          <Button variant="outline" disabled={codexWork() !== null} aria-label={named(tryLabel())} onClick={tryOut}>
            <Show when={trying()} fallback={<Eye class="size-4" />}>
              <LoaderCircle class="size-4 animate-spin" />
            </Show>
            {tryLabel()}
          </Button>
        </span>
      </Show>
      <span class="inline-flex" title={busyTitle()}>
        <Button
          variant={props.theme.isApplied ? "outline" : "primary"}
          disabled={codexWork() !== null}
          aria-label={named(applyLabel())}
          onClick={apply}
        >
          <Show when={applying()}>
            <LoaderCircle class="size-4 animate-spin" />
          </Show>
          {applyLabel()}
        </Button>
      </span>
    </>
  );

  const source = () => SOURCE_TAG[props.theme.source];
  return (
    <article
      class={`theme-card group flex flex-col overflow-hidden rounded-2xl border bg-card/70 backdrop-blur-xl transition-[translate,border-color,box-shadow] duration-200 ${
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
            <span class={`${pill} bg-update text-black/85`}>
              <ArrowUpCircle class="size-3" />
              {t("recommend.tag.update")}
            </span>
          </Show>
          <Show when={props.theme.isApplied}>
            <span class={`${pill} bg-primary text-primary-foreground`} data-applied-badge>
              <Check class="size-3" />
              {t("recommend.applied")}
            </span>
          </Show>
        </div>
      </ThemePreview>
      <div class="flex flex-1 flex-col gap-1 p-4">
        <h3 class="min-w-0 text-base font-semibold">
          <button
            type="button"
            class="block max-w-full truncate rounded text-left hover:underline"
            title={props.theme.name}
            aria-label={named(t("details.open"))}
            aria-haspopup="dialog"
            onClick={() => openDialog("details")}
          >
            {props.theme.name}
          </button>
        </h3>
        <p
          class={`text-xs ${props.theme.updateAvailable ? "font-medium text-update-text" : "font-mono text-muted-foreground"}`}
          data-version-line
        >
          {versionLine(props.theme, t("recommend.update.hint"))}
        </p>
        <div class="mt-auto flex flex-wrap justify-end gap-2 pt-3">{actions(true)}</div>
      </div>
      <Show when={dialogsBuilt().delete}>
        <DeleteDialog
          open={confirming()}
          name={props.theme.name}
          deleting={deleting()}
          error={deleteError()}
          returnFocus={() => deleteButton}
          onCancel={() => setConfirming(false)}
          onConfirm={remove}
        />
      </Show>
      <Show when={dialogsBuilt().details}>
        <ThemeDetails theme={props.theme} open={detailed()} onClose={() => setDetailed(false)} actions={() => actions(false)} />
      </Show>
    </article>
  );
}
