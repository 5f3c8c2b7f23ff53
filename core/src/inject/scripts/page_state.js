// Reports what a person looking into the page would want to know about the theme in
// it; changes nothing. `view` is "home" or "thread" as the theme's overlay tells it
// (null without the overlay), `earlyGeneration` the theme key of the newest
// early-inject wrapper that ran in this document (null when none did).
(names) => {
  "use strict";
  const overlay = document.getElementById(names.ids.chrome);
  const view = overlay === null ? null : overlay.classList.contains(names.pageClasses.homeShell) ? "home" : "thread";
  const generation = window[names.earlyGeneration];
  return { view, earlyGeneration: typeof generation === "string" ? generation : null };
}
