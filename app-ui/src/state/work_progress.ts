import { createSignal } from "solid-js";
import { onProgramEvent, type PageOutcome, type WorkKind } from "../bridge/program_events";

// What the progress panel shows of the last apply, restore or try: the steps the program
// reported, the outcome of each Codex page, and how it ended.
export interface WorkProgress {
  work: WorkKind;
  subject: string | null;
  startedAt: number;
  steps: string[];
  pages: PageOutcome[] | null;
  ended: { at: number; error: string | null } | null;
  retry: (() => void) | null;
}

const [progress, setProgress] = createSignal<WorkProgress | null>(null);
export { progress };

export function beginProgress(work: WorkKind, subject: string | null): void {
  setProgress({ work, subject, startedAt: Date.now(), steps: [], pages: null, ended: null, retry: null });
}

export function endProgress(error: string | null, retry: (() => void) | null = null): void {
  setProgress((shown) => shown && { ...shown, ended: { at: Date.now(), error }, retry });
}

export function hideProgress(): void {
  setProgress(null);
}

// Only events of the running work count: a late event of earlier work changes nothing.
function update(work: WorkKind, change: (shown: WorkProgress) => WorkProgress): void {
  setProgress((shown) => (shown && shown.work === work && shown.ended === null ? change(shown) : shown));
}

export function followWorkEvents(): () => void {
  const stops = [
    onProgramEvent("work-step", ({ work, step }) => update(work, (shown) => ({ ...shown, steps: [...shown.steps, step] }))),
    onProgramEvent("work-pages", ({ work, pages }) => update(work, (shown) => ({ ...shown, pages }))),
  ];
  return () => stops.forEach((stop) => stop());
}
