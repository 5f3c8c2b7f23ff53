import { createSignal, onCleanup } from "solid-js";
import { commands } from "../bridge/command_client";
import type { CdpServerStatus } from "../themes/theme_metadata";
import { useApp } from "../state/app_ctx";
import { APP_VERSION } from "../app_version";
import { appliedTheme } from "../state/applied_theme";

export const STATUS_POLL_MS = 2000;

export function StatusBar() {
  const { t } = useApp();
  const [status, setStatus] = createSignal<CdpServerStatus | null>(null);
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;

  // The next poll starts two seconds after the previous one finished; a failure keeps the last status.
  const poll = async () => {
    const outcome = await commands.cdpStatus();
    if (stopped) return;
    if (outcome.ok) setStatus(outcome.value);
    timer = setTimeout(poll, STATUS_POLL_MS);
  };
  void poll();
  onCleanup(() => {
    stopped = true;
    clearTimeout(timer);
  });

  const connected = () => status()?.connected === true;
  const appliedLine = () => {
    const applied = appliedTheme();
    if (applied === undefined) return "";
    return applied === null ? t("restore.stock") : `${t("restore.current")} — ${applied.name}`;
  };
  return (
    <footer
      class="status-bar no-drag flex h-8 shrink-0 items-center justify-end gap-2 border-t border-border bg-background/60 px-4 backdrop-blur-md"
      title={`v${APP_VERSION} · port ${status()?.port ?? ""}`}
    >
      <span class="mr-auto min-w-0 truncate text-[11px] text-muted-foreground" data-applied-line>
        {appliedLine()}
      </span>
      <span class="font-mono text-[11px] text-muted-foreground">v{APP_VERSION}</span>
      <span aria-hidden="true" class="text-muted-foreground">·</span>
      <span
        role="status"
        class={`flex items-center gap-1.5 text-[11px] font-medium ${connected() ? "text-primary-strong" : "text-destructive-strong"}`}
        data-connected={connected()}
      >
        <span
          class={`size-1.5 rounded-full ${connected() ? "bg-primary shadow-[0_0_6px_var(--primary)]" : "bg-destructive"}`}
        />
        {connected() ? t("settings.cdp.connected") : t("settings.cdp.disconnected")}
      </span>
    </footer>
  );
}
