// The parts one by one: the package's `Dialog` and `AlertDialog` objects share their parts.
import * as Dialog from "@kobalte/core/dialog";
import { Show, type JSX } from "solid-js";
import { X } from "./icons";
import { useApp } from "../state/app_ctx";
import { versionLine } from "../themes/card_rules";
import type { ThemeMetadata, ThemeSource } from "../themes/theme_metadata";
import type { MessageKey } from "../i18n/translate";
import { ThemePreview } from "./theme_preview";

const SOURCE_TEXT: Record<ThemeSource, MessageKey> = {
  builtin: "details.source.builtin",
  installed: "details.source.installed",
  remote: "details.source.remote",
};

export interface ThemeDetailsProps {
  theme: ThemeMetadata;
  open: boolean;
  onClose: () => void;
  actions: () => JSX.Element;
}

// One theme at a larger size, with what is known of it and the card's own actions.
export function ThemeDetails(props: ThemeDetailsProps) {
  const { t } = useApp();
  const row = (label: MessageKey, value: string) => (
    <>
      <dt class="text-muted-foreground">{t(label)}</dt>
      <dd class="min-w-0 break-words font-medium">{value}</dd>
    </>
  );
  return (
    <Dialog.Root open={props.open} onOpenChange={(open) => open || props.onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay class="fixed inset-0 z-50 bg-black/40 backdrop-blur-[2px]" />
        <div class="fixed inset-0 z-50 grid place-items-center p-4">
          <Dialog.Content
            class="relative flex max-h-full w-full max-w-xl flex-col overflow-hidden rounded-2xl border border-border bg-popover text-popover-foreground shadow-2xl"
            data-theme-details={props.theme.id}
          >
            <div class="[&>div]:h-64">
              <ThemePreview theme={props.theme} />
            </div>
            <Dialog.CloseButton
              aria-label={t("details.close")}
              class="absolute top-3 right-3 grid size-8 place-items-center rounded-md bg-black/50 text-white hover:bg-black/70"
            >
              <X class="size-4" />
            </Dialog.CloseButton>
            <div class="flex min-h-0 flex-col gap-4 overflow-y-auto p-5">
              <Dialog.Title class="text-lg font-semibold break-words">{props.theme.name}</Dialog.Title>
              <dl class="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1.5 text-sm">
                {row("details.version", versionLine(props.theme, t("recommend.update.hint")))}
                <Show when={props.theme.author}>{(author) => row("details.author", author())}</Show>
                <Show when={props.theme.appearance}>
                  {(appearance) => row("details.appearance", t(appearance() === "dark" ? "theme.dark" : "theme.light"))}
                </Show>
                {row("details.source", t(SOURCE_TEXT[props.theme.source]))}
              </dl>
              <div class="flex flex-wrap justify-end gap-2">{props.actions()}</div>
            </div>
          </Dialog.Content>
        </div>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
