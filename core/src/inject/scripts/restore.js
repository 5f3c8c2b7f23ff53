(() => {
  "use strict";
  const hosts = window.__TINTOREL__ && window.__TINTOREL__.hosts;
  const state = hosts && hosts.codex;

  // No live instance (its document was replaced, or it broke): remove what is left by hand.
  const removeByHand = () => {
    for (const id of ["tintorel-theme-style-codex", "tintorel-codex-skin-chrome"]) {
      const element = document.getElementById(id);
      if (element) element.remove();
    }
    const root = document.documentElement;
    if (root) {
      root.classList.remove("tintorel-codex-skin", "tintorel-host-codex", "tintorel-theme");
      for (const key of ["tintorelHost", "tintorelTheme", "tintorelThemeVersion", "codexSkinTheme", "codexSkinBrand"]) {
        delete root.dataset[key];
      }
      for (let i = root.style.length - 1; i >= 0; i--) {
        const name = root.style[i];
        if (name.startsWith("--tintorel-") || name.startsWith("--ovela-")) root.style.removeProperty(name);
      }
    }
    for (const className of ["ovela-home", "ovela-home-shell"]) {
      for (const element of document.querySelectorAll("." + className)) element.classList.remove(className);
    }
    if (hosts) delete hosts.codex;
    return true;
  };

  const result = state && typeof state.cleanup === "function" ? state.cleanup() : removeByHand();
  // With no host left, nothing of ours stays on the window either.
  if (!window.__TINTOREL__ || Object.keys(window.__TINTOREL__.hosts || {}).length === 0) delete window.__TINTOREL__;
  delete window.__TINTOREL_EARLY_GENERATION__;
  delete window.__TINTOREL_EARLY_APPLIED__;
  return result;
})()
