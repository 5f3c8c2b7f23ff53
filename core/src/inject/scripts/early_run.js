// Runs, in the current document, the apply script that the early-inject wrapper of the
// generation in the slot brought along when it was registered, at most once; a failure
// of the apply script is thrown again here. False when no such wrapper ran in this
// document: the program then sends the apply script itself.
(names) => {
  "use strict";
  const early = window[names.earlyRun];
  if (!early || early.generation !== __TINTOREL_EARLY_GENERATION_SLOT__) return false;
  return early.run();
}
