(() => {
  "use strict";
  const generation = __TINTOREL_EARLY_GENERATION_SLOT__;
  const GIVE_UP_MS = 15000;
  // A wrapper registered later stores its own generation after this one and so owns the page.
  window.__TINTOREL_EARLY_GENERATION__ = generation;

  let observer = null;
  let giveUp = null;
  const stop = () => {
    try { if (observer) observer.disconnect(); } catch (_) { /* already disconnected */ }
    clearTimeout(giveUp);
  };
  const install = () => {
    if (window.__TINTOREL_EARLY_GENERATION__ !== generation) {
      stop();
      return true;
    }
    if (!document.documentElement) return false;
    const shell = document.querySelector("main.main-surface") || document.querySelector("main");
    const sidebar = document.querySelector("aside.app-shell-left-panel") || document.querySelector("aside");
    if (!shell || !sidebar) return false;
    stop();
    try {
      __TINTOREL_EARLY_PAYLOAD_SLOT__;
      window.__TINTOREL_EARLY_APPLIED__ = generation;
    } catch (error) {
      console.error("[tintorel] early inject failed", error);
    }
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
})();
