import { createSignal, Show } from "solid-js";
import { Listbox } from "@kobalte/core/listbox";
import { Check, ChevronDown, Languages } from "../components/icons";
import { LOCALE_NAMES, LOCALES, type Locale } from "../i18n/locale";
import { useApp } from "../state/app_ctx";

// The language button and its floating list; a transparent layer under the open list closes it.
export function LanguageSelect() {
  const { locale, setLocale, t } = useApp();
  const [open, setOpen] = createSignal(false);
  let button!: HTMLButtonElement;

  const close = () => {
    setOpen(false);
    button.focus();
  };
  const choose = (value: Set<string>) => {
    const [chosen] = value;
    if (chosen) setLocale(chosen as Locale);
    close();
  };

  return (
    <div class="relative">
      <button
        ref={button}
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open()}
        class="flex h-12 w-full items-center gap-3 rounded-xl border border-border bg-background/60 px-3 text-left transition-colors hover:bg-accent"
        onClick={() => setOpen((v) => !v)}
      >
        <span class="grid size-8 shrink-0 place-items-center rounded-lg bg-primary/12 text-primary">
          <Languages class="size-4" />
        </span>
        <span class="min-w-0 flex-1 truncate text-sm font-medium">
          <span class="sr-only">{`${t("settings.language")}: `}</span>
          {LOCALE_NAMES[locale()]}
        </span>
        <span class="font-mono text-xs text-muted-foreground">{locale()}</span>
        <ChevronDown class={`size-4 text-muted-foreground transition-transform ${open() ? "rotate-180" : ""}`} />
      </button>
      <Show when={open()}>
        <div class="no-drag fixed inset-0 z-30" data-testid="language-layer" onClick={() => setOpen(false)} />
        <div
          class="absolute top-full right-0 left-0 z-40 mt-2 rounded-xl border border-border bg-popover p-1 text-popover-foreground shadow-xl"
          onKeyDown={(e) => {
            if (e.key === "Escape") close();
            // The choice moves focus back to the button; the key must not press it again.
            if (e.key === "Enter") e.preventDefault();
          }}
        >
          <Listbox<Locale>
            options={[...LOCALES]}
            value={[locale()]}
            selectionMode="single"
            disallowEmptySelection
            autoFocus
            shouldFocusWrap
            onChange={choose}
            class="max-h-72 overflow-y-auto outline-none"
            renderItem={(item) => (
              <Listbox.Item
                item={item}
                class="flex cursor-pointer items-center gap-3 rounded-lg px-3 py-2 text-sm outline-none data-[highlighted]:bg-accent data-[selected]:bg-primary/10 data-[selected]:text-primary data-[selected]:font-medium"
              >
                <Listbox.ItemLabel class="flex-1">{LOCALE_NAMES[item.rawValue]}</Listbox.ItemLabel>
                <Listbox.ItemIndicator>
                  <Check class="size-4" />
                </Listbox.ItemIndicator>
              </Listbox.Item>
            )}
          />
        </div>
      </Show>
    </div>
  );
}
