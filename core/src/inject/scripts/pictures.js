// Publishes a theme's pictures (name -> data URL) under their key, for the apply script
// that names that key. They travel apart from it, in an early script of their own: a
// style sheet edited and sent again leaves them where they are. In new documents it
// runs at the start, long before Codex's shell shows and the theme goes in; in the
// document a page shows when it arrives, it hands them to the theme already there.
(names) => {
  "use strict";
  window[names.pictures] = { key: __TINTOREL_PICTURES_KEY_SLOT__, dataUrls: __TINTOREL_PICTURES_SLOT__ };
  const hosts = window[names.globalState] && window[names.globalState].hosts;
  const running = hosts && hosts[names.host];
  if (running && typeof running.showPictures === "function") running.showPictures();
}
