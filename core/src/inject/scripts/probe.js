// Reports whether the page shows Codex's shell, sidebar and composer; changes nothing.
(names) => {
  "use strict";
  const present = ([selector, fallback]) => Boolean(document.querySelector(selector) || document.querySelector(fallback));
  const shell = present(names.shell);
  const sidebar = present(names.sidebar);
  const composer = present(names.composer);
  const missing = [];
  if (!shell) missing.push({ name: "shell", selectors: names.shell.slice() });
  if (!sidebar) missing.push({ name: "sidebar", selectors: names.sidebar.slice() });
  return {
    appId: names.host,
    compatible: shell && sidebar,
    shell,
    sidebar,
    composer,
    missing,
    readyState: document.readyState,
    href: location.href,
  };
}
