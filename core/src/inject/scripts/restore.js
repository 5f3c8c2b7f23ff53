(() => {
  "use strict";
  const hosts = window.__TINTOREL__ && window.__TINTOREL__.hosts;
  const state = hosts && hosts.codex;
  if (state && typeof state.cleanup === "function") return state.cleanup();

  // No live instance (its document was replaced, or it broke): remove what is left by hand.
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
    for (const name of ["--ovela-art", "--tintorel-art", "--ovela-tagline", "--ovela-project-prefix", "--ovela-project-label"]) {
      root.style.removeProperty(name);
    }
    for (let i = root.style.length - 1; i >= 0; i--) {
      const name = root.style[i];
      if (name.startsWith("--tintorel-image-")) root.style.removeProperty(name);
    }
  }
  for (const className of ["ovela-home", "ovela-home-shell"]) {
    for (const element of document.querySelectorAll("." + className)) element.classList.remove(className);
  }
  if (hosts) delete hosts.codex;
  return true;
})()
