// Themes Codex's page and keeps the theme in place while Codex re-renders.
// The theme this script brings (the program fills the four slots with JSON), and the
// end of the instance an earlier run left in the page.
const theme = __OVELA_THEME_JSON__;
const cssText = __OVELA_CSS_JSON__;
// The pictures, name -> data URL; or, when the key is not null, the pictures that the
// pictures script publishes under that key, which may come after this script ran.
const imageDataUrls = __OVELA_IMAGES_JSON__;
const picturesKey = __OVELA_PICTURES_KEY_JSON__;

const { ids, parts, rootClasses, pageClasses, hostData, skinData, properties } = names;
const COMPOSER_PADDING = 24;
const REAPPLY_DELAY_MS = 120;
const REAPPLY_INTERVAL_MS = 5000;
const themeKey = theme.id + "@" + theme.version;

const global = (window[names.globalState] = window[names.globalState] || { hosts: {} });
global.hosts = global.hosts || {};
const previous = global.hosts[names.host];
if (previous && typeof previous.cleanup === "function") {
  try { previous.cleanup(); } catch (_) { /* a broken earlier instance must not stop this one */ }
}
