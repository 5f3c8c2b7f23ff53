import { createSignal, onCleanup, onMount, Show } from "solid-js";
import { Sparkles } from "../components/icons";
import { Button } from "../components/button";
import { useApp } from "../state/app_ctx";
import { codexWork, keepTry, revertTry, tried } from "../state/long_work";
import { notifyError, notifySuccess } from "../toast/toast_store";
import { clockText } from "./clock_text";

// While a theme is tried: its name, the time left, Keep and Revert. Escape reverts too.
export function TryBar() {
  const { t } = useApp();
  const [now, setNow] = createSignal(Date.now());
  const timer = setInterval(() => setNow(Date.now()), 250);
  onCleanup(() => clearInterval(timer));

  // The tick only makes this read again; the time is read fresh.
  const left = () => {
    now();
    const shown = tried();
    return shown ? shown.endsAt - Date.now() : 0;
  };
  // The program ends the try on its own; asking once more when the time is up makes sure
  // no page keeps the theme should its word get lost.
  const revert = () => void revertTry();
  const keep = async () => {
    const name = tried()?.theme.name ?? "";
    const outcome = await keepTry();
    if (outcome === null) return;
    if (outcome.ok) notifySuccess(t("recommend.apply.success"), name);
    else notifyError(t("work.apply.error"), outcome.error);
  };
  // Escape closes an open dialog or list first; only then does it revert.
  const onKey = (event: KeyboardEvent) => {
    const overlay = document.querySelector("[role=dialog], [role=alertdialog], [role=listbox]");
    if (event.key === "Escape" && tried() && overlay === null) revert();
  };
  onMount(() => document.addEventListener("keydown", onKey));
  onCleanup(() => document.removeEventListener("keydown", onKey));
  const expire = setInterval(() => tried() && left() <= 0 && revert(), 500);
  onCleanup(() => clearInterval(expire));

  return (
    <Show when={tried()}>
      {(shown) => (
        <section
          class="mb-4 flex shrink-0 flex-wrap items-center gap-3 rounded-2xl border border-primary/40 bg-primary/10 px-4 py-3 backdrop-blur-xl"
          aria-label={t("try.bar")}
          data-try-bar
        >
          <span class="grid size-8 shrink-0 place-items-center rounded-lg bg-primary text-primary-foreground">
            <Sparkles class="size-4" />
          </span>
          <div class="min-w-0 flex-1">
            <p class="truncate text-sm font-semibold">{`${t("try.bar")} — ${shown().theme.name}`}</p>
            <p class="text-xs text-muted-foreground">{t("try.hint")}</p>
          </div>
          <span class="font-mono text-sm tabular-nums" role="timer" aria-label={t("try.left")} data-countdown>
            {clockText(Math.ceil(left() / 1000) * 1000)}
          </span>
          <Button variant="outline" onClick={revert}>{t("try.revert")}</Button>
          <Button variant="primary" disabled={codexWork() !== null} onClick={keep}>{t("try.keep")}</Button>
        </section>
      )}
    </Show>
  );
}
