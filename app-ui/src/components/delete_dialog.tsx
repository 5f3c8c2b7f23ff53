// The parts one by one: the package's `Dialog` and `AlertDialog` objects share their parts.
import * as AlertDialog from "@kobalte/core/alert-dialog";
import { LoaderCircle, X } from "./icons";
import { Show } from "solid-js";
import { useApp } from "../state/app_ctx";
import { buttonClass } from "./button";

export interface DeleteDialogProps {
  open: boolean;
  name: string;
  deleting: boolean;
  // Why the last try to delete failed, shown in the dialog; null when it has not failed.
  error: string | null;
  // Where focus goes back to once the dialog closes: the button that opened it.
  returnFocus: () => HTMLElement | undefined;
  onCancel: () => void;
  onConfirm: () => void;
}

export function DeleteDialog(props: DeleteDialogProps) {
  const { t } = useApp();
  let cancel: HTMLButtonElement | undefined;
  return (
    <AlertDialog.Root open={props.open} onOpenChange={(open) => open || props.onCancel()}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay class="fixed inset-0 z-50 bg-black/40 backdrop-blur-[2px]" />
        <div class="fixed inset-0 z-50 grid place-items-center p-4">
          <AlertDialog.Content
            aria-modal="true"
            onOpenAutoFocus={(event) => {
              event.preventDefault();
              cancel?.focus();
            }}
            onCloseAutoFocus={(event) => {
              event.preventDefault();
              props.returnFocus()?.focus();
            }}
            class="relative w-full max-w-sm rounded-2xl border border-border bg-popover p-5 text-popover-foreground shadow-2xl">
            <AlertDialog.Title class="pr-8 text-base font-semibold">{t("recommend.delete.confirm.title")}</AlertDialog.Title>
            <AlertDialog.CloseButton
              aria-label="Close"
              class="absolute top-3 right-3 grid size-8 place-items-center rounded-md text-muted-foreground hover:bg-muted hover:text-foreground"
            >
              <X class="size-4" />
            </AlertDialog.CloseButton>
            <AlertDialog.Description class="mt-2 text-sm leading-relaxed text-muted-foreground">
              {`${props.name} — ${t("recommend.delete.confirm.body")}`}
            </AlertDialog.Description>
            <Show when={props.error}>
              <p class="mt-3 rounded-lg bg-destructive/10 px-3 py-2 text-xs break-words text-destructive-strong" role="alert">
                {`${t("recommend.delete.error")} — ${props.error}`}
              </p>
            </Show>
            <div class="mt-5 flex flex-wrap justify-end gap-2">
              <button ref={cancel} type="button" class={buttonClass("outline")} onClick={() => props.onCancel()}>
                {t("recommend.delete.confirm.cancel")}
              </button>
              <button
                type="button"
                class={buttonClass("destructive", "min-w-[88px]")}
                disabled={props.deleting}
                onClick={() => props.onConfirm()}
              >
                <Show when={props.deleting}>
                  <LoaderCircle class="size-4 animate-spin" />
                </Show>
                {props.deleting ? t("recommend.deleting") : t("recommend.delete.confirm.ok")}
              </button>
            </div>
          </AlertDialog.Content>
        </div>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
