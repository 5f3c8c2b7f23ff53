import { createSignal, Show } from "solid-js";
import { LoaderCircle, Upload } from "../components/icons";
import { commands } from "../bridge/command_client";
import { useApp } from "../state/app_ctx";
import { installing, installPackage } from "../state/long_work";
import { notifyError, notifySuccess } from "../toast/toast_store";
import { looksLikePackage } from "../install/package_check";
import { readFileText } from "../install/read_file_text";
import { PageHeader } from "../components/page_header";
import { Button } from "../components/button";

export function InstallPage() {
  const { t } = useApp();
  const [dragging, setDragging] = createSignal(false);
  let input!: HTMLInputElement;

  // A file picked while an install runs, here or before leaving the page, is ignored.
  const install = (file: File) =>
    installPackage(async () => {
      const fileName = file.name;
      const text = await readFileText(file);
      if (!text.ok) return notifyError(t("install.error"), text.error);
      if (!looksLikePackage(text.value)) return notifyError(t("install.error"), t("install.invalid"));
      const outcome = await commands.installTheme(fileName, text.value);
      if (outcome.ok) notifySuccess(t("install.success"), outcome.value.name);
      else notifyError(t("install.error"), outcome.error);
    });

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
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
    </section>
  );
}
