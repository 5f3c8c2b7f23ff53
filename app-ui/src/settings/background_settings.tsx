import { createSignal, For, onMount } from "solid-js";
import { commands } from "../bridge/command_client";
import type { BackgroundSettings as Settings } from "../bridge/result_types";
import type { MessageKey } from "../i18n/translate";
import { useApp } from "../state/app_ctx";
import { notifyError } from "../toast/toast_store";

type Toggle = {
  key: keyof Settings;
  argument: "keep_themed_when_closed" | "start_codex_themed" | "restart_codex_to_apply";
  label: MessageKey;
  hint: MessageKey;
};

const TOGGLES: Toggle[] = [
  { key: "keepThemedWhenClosed", argument: "keep_themed_when_closed", label: "settings.background.keep", hint: "settings.background.keep.hint" },
  { key: "startCodexThemed", argument: "start_codex_themed", label: "settings.background.launcher", hint: "settings.background.launcher.hint" },
  { key: "restartCodexToApply", argument: "restart_codex_to_apply", label: "settings.background.restart", hint: "settings.background.restart.hint" },
];

// The background mode's switches. Each shows what the program last answered: a change
// the program refuses leaves the switch as it was and says why.
export function BackgroundSettings() {
  const { t } = useApp();
  const [settings, setSettings] = createSignal<Settings | null>(null);
  const [saving, setSaving] = createSignal(false);

  onMount(async () => {
    const outcome = await commands.getBackgroundSettings();
    if (outcome.ok) setSettings(outcome.value);
    else notifyError(t("settings.background"), outcome.error);
  });

  const change = async (toggle: Toggle, on: boolean) => {
    if (saving()) return;
    setSaving(true);
    const outcome = await commands.setBackgroundSettings({ [toggle.argument]: on });
    setSaving(false);
    if (outcome.ok) setSettings(outcome.value);
    else notifyError(t(toggle.label), outcome.error);
  };

  return (
    <div class="flex flex-col gap-4">
      <For each={TOGGLES}>
        {(toggle) => {
          const on = () => settings()?.[toggle.key] ?? false;
          return (
            <label class="flex items-start justify-between gap-4">
              <span class="min-w-0">
                <span class="block text-sm font-medium">{t(toggle.label)}</span>
                <span class="block text-xs text-muted-foreground">{t(toggle.hint)}</span>
              </span>
              <input
                type="checkbox"
                role="switch"
                class="mt-1 size-5 shrink-0 accent-primary"
                checked={on()}
                disabled={settings() === null || saving()}
                onChange={(e) => {
                  const wanted = e.currentTarget.checked;
                  e.currentTarget.checked = on();
                  void change(toggle, wanted);
                }}
              />
            </label>
          );
        }}
      </For>
    </div>
  );
}
