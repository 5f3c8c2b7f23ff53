// Takes the theme out of the page and leaves nothing of ours behind; returns true.
(names) => {
  "use strict";
  const hosts = window[names.globalState] && window[names.globalState].hosts;
  const state = hosts && hosts[names.host];

  // No live instance (its document was replaced, or it broke): remove what is left by hand.
  const removeByHand = () => {
    for (const id of Object.values(names.ids)) {
      const element = document.getElementById(id);
      if (element) element.remove();
    }
    const root = document.documentElement;
    if (root) {
      root.classList.remove(...Object.values(names.rootClasses));
      for (const key of [...Object.values(names.hostData), ...Object.values(names.skinData)]) delete root.dataset[key];
      for (let i = root.style.length - 1; i >= 0; i--) {
        const name = root.style[i];
        if (names.propertyPrefixes.some((prefix) => name.startsWith(prefix))) root.style.removeProperty(name);
      }
    }
    for (const className of Object.values(names.pageClasses)) {
      for (const element of document.querySelectorAll("." + className)) element.classList.remove(className);
    }
    if (hosts) delete hosts[names.host];
    return true;
  };

  const result = state && typeof state.cleanup === "function" ? state.cleanup() : removeByHand();
  // With no host left, nothing of ours stays on the window either.
  const global = window[names.globalState];
  if (!global || Object.keys(global.hosts || {}).length === 0) delete window[names.globalState];
  delete window[names.earlyGeneration];
  delete window[names.earlyApplied];
  delete window[names.earlyRun];
  delete window[names.pictures];
  return result;
}
