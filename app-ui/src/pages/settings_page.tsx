import { createSignal, onMount, Show, type Component, type JSX } from "solid-js";
import { Globe, Moon, Plug, Power, Stethoscope, Sun } from "../components/icons";
import { commands } from "../bridge/command_client";
import { useApp } from "../state/app_ctx";
import { onPortSaved, saveCdpPort, savingPort } from "../state/long_work";
import { notifyError, notifySuccess } from "../toast/toast_store";
import { parsePort } from "../settings/port_text";
import { LanguageSelect } from "../settings/language_select";
import { BackgroundSettings } from "../settings/background_settings";
import { DiagnosticsSection } from "../settings/diagnostics_section";
import { PageHeader } from "../components/page_header";
import { Button } from "../components/button";

interface SettingsCardProps {
  icon: Component<{ class?: string }>;
  title: string;
  hint: string;
  // A card holding a floating list: stacked above the next cards and without a backdrop
  // filter, which would confine the list's window-wide covering layer to the card.
  floating?: boolean;
  children: JSX.Element;
}

function SettingsCard(props: SettingsCardProps) {
  const Icon = props.icon;
  return (
    <section
      class={`relative rounded-2xl border border-border ${props.floating ? "z-20 bg-card/90" : "bg-card/70 backdrop-blur-xl"}`}
    >
      <header class="flex items-center gap-3 border-b border-border px-5 py-4">
        <span class="grid size-10 shrink-0 place-items-center rounded-xl bg-primary/12 text-primary">
          <Icon class="size-5" />
        </span>
        <div class="min-w-0">
          <h2 class="text-sm font-semibold">{props.title}</h2>
          <p class="text-xs text-muted-foreground">{props.hint}</p>
        </div>
      </header>
      <div class="p-5">{props.children}</div>
    </section>
  );
}

function AppearanceTile(props: { label: string; icon: Component<{ class?: string }>; current: boolean; onPick: () => void }) {
  const Icon = props.icon;
  return (
    <button
      type="button"
      aria-pressed={props.current}
      class={`flex min-w-0 flex-1 items-center gap-3 rounded-xl border px-4 py-3 text-left text-sm font-medium transition-colors ${
        props.current ? "border-primary/50 bg-primary/10 ring-2 ring-primary/30" : "border-border hover:bg-accent"
      }`}
      onClick={() => props.onPick()}
    >
      <span class={`grid size-9 shrink-0 place-items-center rounded-lg ${props.current ? "bg-primary text-primary-foreground" : "bg-muted text-muted-foreground"}`}>
        <Icon class="size-4" />
      </span>
      <span class="min-w-0 break-words">{props.label}</span>
    </button>
  );
}

export function SettingsPage() {
  const { t, dark, setDark } = useApp();
  // The field holds exactly what the user typed: the page writes it only with the port in
  // force, at start and after a save started before the user came back, unless the user has
  // begun typing, and after a save of the very text in the field.
  const [portText, setPortText] = createSignal("");
  const [typed, setTyped] = createSignal(false);
  // The rule is shown once the user leaves the field or presses Save, until the text is valid.
  const [checked, setChecked] = createSignal(false);
  const invalid = () => checked() && parsePort(portText()) === null;
  let field!: HTMLInputElement;

  const showPort = (port: number) => {
    field.value = String(port);
    setPortText(field.value);
  };

  onMount(async () => {
    const outcome = await commands.getCdpPort();
    if (outcome.ok && !typed()) showPort(outcome.value);
  });
  onPortSaved((port) => !typed() && showPort(port));

  // Why the last save failed, beside the field, until the next save.
  const [saveError, setSaveError] = createSignal<string | null>(null);

  const save = async () => {
    if (savingPort()) return;
    setChecked(true);
    setSaveError(null);
    const text = portText();
    const port = parsePort(text);
    if (port === null) return void notifyError(t("settings.cdp"), t("settings.cdp.port.invalid"));
    const outcome = await saveCdpPort(port);
    if (outcome === null) return;
    if (!outcome.ok) {
      setSaveError(outcome.error);
      return void notifyError(t("settings.cdp"), outcome.error);
    }
    if (portText() === text) showPort(outcome.value);
    notifySuccess(t("settings.cdp.port.saved"), `port ${outcome.value}`);
  };

  return (
    <section class="flex min-h-0 flex-1 flex-col overflow-y-auto">
      <div class="mx-auto flex w-full max-w-2xl flex-col gap-4 pb-2">
        <PageHeader title={t("settings.title")} subtitle={t("settings.subtitle")} />
        <SettingsCard icon={Globe} title={t("settings.language")} hint={t("settings.language.hint")} floating>
          <LanguageSelect />
        </SettingsCard>
        <SettingsCard icon={Sun} title={t("settings.theme")} hint={t("settings.theme.hint")}>
          <div class="flex gap-3">
            <AppearanceTile label={t("theme.light")} icon={Sun} current={!dark()} onPick={() => setDark(false)} />
            <AppearanceTile label={t("theme.dark")} icon={Moon} current={dark()} onPick={() => setDark(true)} />
          </div>
        </SettingsCard>
        <SettingsCard icon={Plug} title={t("settings.cdp")} hint={t("settings.cdp.port.hint")}>
          <form
            noValidate
            class="flex flex-col gap-2"
            onSubmit={(e) => {
              e.preventDefault();
              void save();
            }}
          >
            <div class="flex flex-col gap-3 sm:flex-row sm:items-end">
              <label class="flex min-w-0 flex-1 flex-col gap-1.5 text-xs font-medium text-muted-foreground">
                {t("settings.cdp.port")}
                <input
                  ref={field}
                  type="text"
                  inputmode="numeric"
                  autocomplete="off"
                  spellcheck={false}
                  aria-invalid={invalid()}
                  aria-describedby={invalid() ? "port-rule" : undefined}
                  onInput={(e) => {
                    setTyped(true);
                    setPortText(e.currentTarget.value);
                  }}
                  onBlur={() => typed() && setChecked(true)}
                  class={`h-10 rounded-lg border bg-background/70 px-3 font-mono text-sm text-foreground outline-none focus-visible:ring-2 focus-visible:ring-ring ${
                    invalid() ? "border-destructive" : "border-input"
                  }`}
                />
              </label>
              <Button type="submit" variant="primary" class="h-10" disabled={savingPort()}>
                {savingPort() ? t("recommend.applying") : t("settings.cdp.port.save")}
              </Button>
            </div>
            <Show when={invalid()}>
              <p id="port-rule" class="text-xs text-destructive-strong">{t("settings.cdp.port.invalid")}</p>
            </Show>
            <Show when={saveError()}>
              <p class="text-xs break-words text-destructive-strong" role="alert" data-save-failed>{saveError()}</p>
            </Show>
          </form>
        </SettingsCard>
        <SettingsCard icon={Power} title={t("settings.background")} hint={t("settings.background.hint")}>
          <BackgroundSettings />
        </SettingsCard>
        <SettingsCard icon={Stethoscope} title={t("settings.diagnostics")} hint={t("settings.diagnostics.hint")}>
          <DiagnosticsSection />
        </SettingsCard>
      </div>
    </section>
  );
}
