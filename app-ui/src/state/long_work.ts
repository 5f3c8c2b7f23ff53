import { createEffect, createSignal, on, type Accessor } from "solid-js";
import { commands } from "../bridge/command_client";
import type { ThemeMetadata } from "../themes/theme_metadata";

// Long operations and their busy state live here, above the pages, so that leaving a page
// and coming back shows the work still running and never starts it a second time.
// Apply and restore both may restart Codex: only one of them runs at a time in the window.

export type CodexWork = { kind: "apply"; themeId: string } | { kind: "restore" };

const [codexWork, setCodexWork] = createSignal<CodexWork | null>(null);
const [installing, setInstalling] = createSignal(false);
const [savingPort, setSavingPort] = createSignal(false);
// Results as fresh objects, so that the same result twice is two changes.
const [appliedChange, setAppliedChange] = createSignal<{ value: string | null } | null>(null);
const [portSaved, setPortSaved] = createSignal<{ value: number } | null>(null);

export { codexWork, installing, savingPort };

// Runs `work` unless the same kind of work is already running; null when refused.
async function alone<T>(work: () => Promise<T>, busy: () => boolean, setBusy: (on: boolean) => void): Promise<T | null> {
  if (busy()) return null;
  setBusy(true);
  try {
    return await work();
  } finally {
    setBusy(false);
  }
}

const codexBusy = () => codexWork() !== null;

export async function applyTheme(theme: ThemeMetadata) {
  const outcome = await alone(() => commands.applyTheme(theme), codexBusy, (on) =>
    setCodexWork(on ? { kind: "apply", themeId: theme.id } : null),
  );
  if (outcome?.ok) setAppliedChange({ value: theme.id });
  return outcome;
}

export async function restoreTheme() {
  const outcome = await alone(() => commands.restoreTheme(), codexBusy, (on) => setCodexWork(on ? { kind: "restore" } : null));
  if (outcome?.ok) setAppliedChange({ value: null });
  return outcome;
}

// Calls `follow` with each later result for as long as the calling component lives: a page
// built while the work ran learns its result this way.
function onEach<T>(results: Accessor<{ value: T } | null>, follow: (value: T) => void): void {
  createEffect(on(results, (result) => result && follow(result.value), { defer: true }));
}

// The theme each successful apply applied; null after a restore.
export const onAppliedChange = (follow: (themeId: string | null) => void) => onEach(appliedChange, follow);

// The port in force after each successful save.
export const onPortSaved = (follow: (port: number) => void) => onEach(portSaved, follow);

// The whole install, from reading the file to the program's answer.
export function installPackage<T>(work: () => Promise<T>) {
  return alone(work, installing, setInstalling);
}

export async function saveCdpPort(port: number) {
  const outcome = await alone(() => commands.setCdpPort(port), savingPort, setSavingPort);
  if (outcome?.ok) setPortSaved({ value: outcome.value });
  return outcome;
}
