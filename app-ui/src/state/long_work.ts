import { createEffect, createSignal, on, type Accessor } from "solid-js";
import { commands, type Outcome } from "../bridge/command_client";
import { onProgramEvent } from "../bridge/program_events";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { setAppliedTheme } from "./applied_theme";
import { beginProgress, endProgress, hideProgress } from "./work_progress";

// Long operations and their busy state live here, above the pages, so that leaving a page
// and coming back shows the work still running and never starts it a second time.
// Apply, restore and the start of a try all change what Codex shows: only one of them runs
// at a time in the window.

export type CodexWork = { kind: "apply"; themeId: string } | { kind: "restore" } | { kind: "try"; themeId: string };

// The theme shown for a while without being installed, and when the program takes it out.
export interface TriedTheme {
  theme: ThemeMetadata;
  endsAt: number;
}

const [codexWork, setCodexWork] = createSignal<CodexWork | null>(null);
const [tried, setTried] = createSignal<TriedTheme | null>(null);
const [installing, setInstalling] = createSignal(false);
const [savingPort, setSavingPort] = createSignal(false);
// Results as fresh objects, so that the same result twice is two changes.
const [appliedChange, setAppliedChange] = createSignal<{ value: string | null } | null>(null);
const [portSaved, setPortSaved] = createSignal<{ value: number } | null>(null);
// The cards whose package is being downloaded, by theme id.
const [downloads, setDownloads] = createSignal<ReadonlySet<string>>(new Set());
const [downloaded, setDownloaded] = createSignal<{ value: { cardId: string; stored: ThemeMetadata } } | null>(null);
const [lastInstall, setLastInstall] = createSignal<Outcome<ThemeMetadata> | null>(null);

export { codexWork, tried, installing, savingPort, lastInstall };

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

// One piece of Codex work, reported in the progress panel from start to end.
async function codexStep<T>(
  running: CodexWork,
  subject: string | null,
  work: () => Promise<Outcome<T>>,
  again: () => void,
): Promise<Outcome<T> | null> {
  if (codexBusy()) return null;
  beginProgress(running.kind, subject);
  const outcome = await alone(work, codexBusy, (on) => setCodexWork(on ? running : null));
  if (outcome) endProgress(outcome.ok ? null : outcome.error, outcome.ok ? null : again);
  return outcome;
}

export async function applyTheme(theme: ThemeMetadata) {
  if (codexBusy()) return null;
  // An apply ends a running try first.
  setTried(null);
  const outcome = await codexStep({ kind: "apply", themeId: theme.id }, theme.name, () => commands.applyTheme(theme), () => void applyTheme(theme));
  if (outcome?.ok) {
    setAppliedChange({ value: theme.id });
    setAppliedTheme({ id: theme.id, name: theme.name });
  }
  return outcome;
}

export async function restoreTheme() {
  if (codexBusy()) return null;
  setTried(null);
  const outcome = await codexStep({ kind: "restore" }, null, () => commands.restoreTheme(), () => void restoreTheme());
  if (outcome?.ok) {
    setAppliedChange({ value: null });
    setAppliedTheme(null);
  }
  return outcome;
}

// Shows the theme in Codex's pages for the program's time; the try bar takes it from there.
export async function tryTheme(theme: ThemeMetadata) {
  const outcome = await codexStep({ kind: "try", themeId: theme.id }, theme.name, () => commands.tryTheme(theme), () => void tryTheme(theme));
  if (outcome?.ok) {
    hideProgress();
    setTried({ theme, endsAt: Date.now() + outcome.value * 1000 });
  }
  return outcome;
}

// Takes the tried theme out of Codex's pages; the bar goes at once.
export async function revertTry() {
  setTried(null);
  return commands.stopTry();
}

// Keeping a tried theme installs and applies it.
export async function keepTry() {
  const kept = tried();
  return kept ? applyTheme(kept.theme) : null;
}

// The program ends a try on its own too: after its time, or when the window closes.
export function followTryEvents(): () => void {
  return onProgramEvent("try-ended", () => setTried(null));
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

export const downloading = (themeId: string) => downloads().has(themeId);

// A card's download, one at a time per card, wherever the user goes meanwhile.
export async function downloadTheme(theme: ThemeMetadata) {
  const outcome = await alone(
    () => commands.downloadTheme(theme.themeUrl ?? ""),
    () => downloading(theme.id),
    (on) =>
      setDownloads((ids) => {
        const next = new Set(ids);
        if (on) next.add(theme.id);
        else next.delete(theme.id);
        return next;
      }),
  );
  if (outcome?.ok) setDownloaded({ value: { cardId: theme.id, stored: outcome.value } });
  return outcome;
}

// The card and the stored package of each successful download.
export const onDownloaded = (follow: (result: { cardId: string; stored: ThemeMetadata }) => void) =>
  onEach(downloaded, follow);

// The whole install, from reading the file to the program's answer; its outcome stays on
// the Install page (the theme to apply, or why it failed) until the next one starts.
export function installPackage(work: () => Promise<Outcome<ThemeMetadata>>) {
  return alone(
    async () => {
      setLastInstall(null);
      const outcome = await work();
      setLastInstall(outcome);
      return outcome;
    },
    installing,
    setInstalling,
  );
}

export async function saveCdpPort(port: number) {
  const outcome = await alone(() => commands.setCdpPort(port), savingPort, setSavingPort);
  if (outcome?.ok) setPortSaved({ value: outcome.value });
  return outcome;
}
