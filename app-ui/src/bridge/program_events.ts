import { bridge } from "./bridge_global";

export type WorkKind = "apply" | "restore" | "try";
export type PageOutcomeKind = "verified" | "soft-pass" | "restored" | "failed";

export interface PageOutcome {
  title: string;
  url: string;
  outcome: PageOutcomeKind;
  reason?: string;
}

export type TryEndReason = "timeout" | "stopped" | "replaced";

export interface ProgramEvents {
  "work-step": { work: WorkKind; step: string };
  "work-pages": { work: WorkKind; pages: PageOutcome[] };
  "try-ended": { reason: TryEndReason };
}

const WORKS: readonly string[] = ["apply", "restore", "try"];
const OUTCOMES: readonly string[] = ["verified", "soft-pass", "restored", "failed"];
const REASONS: readonly string[] = ["timeout", "stopped", "replaced"];

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const isPage = (v: unknown): v is PageOutcome =>
  isObject(v) && typeof v.title === "string" && typeof v.url === "string" && OUTCOMES.includes(v.outcome as string) &&
  (v.reason === undefined || typeof v.reason === "string");

// Events of a shape the page does not know are dropped rather than half shown.
const CHECKS: { [K in keyof ProgramEvents]: (v: unknown) => v is ProgramEvents[K] } = {
  "work-step": (v): v is ProgramEvents["work-step"] => isObject(v) && WORKS.includes(v.work as string) && typeof v.step === "string",
  "work-pages": (v): v is ProgramEvents["work-pages"] =>
    isObject(v) && WORKS.includes(v.work as string) && Array.isArray(v.pages) && v.pages.every(isPage),
  "try-ended": (v): v is ProgramEvents["try-ended"] => isObject(v) && REASONS.includes(v.reason as string),
};

// Follows one of the program's events; outside the window there are none. Returns the
// function that stops following.
export function onProgramEvent<K extends keyof ProgramEvents>(name: K, handler: (payload: ProgramEvents[K]) => void): () => void {
  const listen = bridge()?.listen;
  if (typeof listen !== "function") return () => {};
  let stopped = false;
  let stop = () => {};
  const follow = (payload: unknown) => !stopped && CHECKS[name](payload) && handler(payload);
  void Promise.resolve(listen(name, follow))
    .then((unlisten) => {
      if (typeof unlisten === "function") stop = unlisten;
      if (stopped) stop();
    })
    .catch(() => {});
  return () => {
    stopped = true;
    stop();
  };
}
