// Runs the apply script once in each new document, as soon as Codex's shell and sidebar
// exist. Its slots hold the generation (a JSON string) and the apply script. The program
// has it run at once in the document a page shows when it registers it, and there runs
// the apply script through the early-run call, so that the apply script crosses the
// socket once.
(names) => {
  "use strict";
  const generation = __TINTOREL_EARLY_GENERATION_SLOT__;
  const GIVE_UP_MS = 15000;
  // A wrapper registered later stores its own generation after this one and so owns the page.
  window[names.earlyGeneration] = generation;

  let observer = null;
  let giveUp = null;
  const stop = () => {
    try { if (observer) observer.disconnect(); } catch (_) { /* already disconnected */ }
    clearTimeout(giveUp);
  };

  // The apply script runs at most once in a document, by whichever comes first: this
  // wrapper once Codex's shell shows, or the early-run call. The other gets its outcome.
  let outcome = null;
  const applyOnce = () => {
    stop();
    if (outcome) return outcome;
    try {
      __TINTOREL_EARLY_PAYLOAD_SLOT__;
      window[names.earlyApplied] = generation;
      outcome = { applied: true };
    } catch (error) {
      outcome = { applied: false, error };
    }
    return outcome;
  };
  window[names.earlyRun] = {
    generation,
    run: () => {
      const { applied, error } = applyOnce();
      if (!applied) throw error;
      return true;
    },
  };

  const first = ([selector, fallback]) => document.querySelector(selector) || document.querySelector(fallback);
  const install = () => {
    if (window[names.earlyGeneration] !== generation) {
      stop();
      return true;
    }
    if (!document.documentElement) return false;
    if (!first(names.shell) || !first(names.sidebar)) return false;
    const { applied, error } = applyOnce();
    if (!applied) console.error("[tintorel] early inject failed", error);
    return true;
  };

  if (install()) return;
  // A script for new documents runs before the parser has made even the root element,
  // so the watch starts at the document itself.
  if (typeof MutationObserver === "function") {
    observer = new MutationObserver(install);
    observer.observe(document, { childList: true, subtree: true });
  }
  giveUp = setTimeout(stop, GIVE_UP_MS);
}
