(() => {
  "use strict";
  const present = (selector, fallback) => Boolean(document.querySelector(selector) || document.querySelector(fallback));
  const shell = present("main.main-surface", "main");
  const sidebar = present("aside.app-shell-left-panel", "aside");
  const composer = present(".composer-surface-chrome", "[class*='composer']");
  const missing = [];
  if (!shell) missing.push({ name: "shell", selectors: ["main.main-surface", "main"] });
  if (!sidebar) missing.push({ name: "sidebar", selectors: ["aside.app-shell-left-panel", "aside"] });
  return {
    appId: "codex",
    compatible: shell && sidebar,
    shell,
    sidebar,
    composer,
    missing,
    readyState: document.readyState,
    href: location.href,
  };
})()
