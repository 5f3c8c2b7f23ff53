// Runs before first paint (a classic script, loaded before the page's modules): the
// stored appearance, and no browser context menu or image drags. A file of its own,
// as the window's content policy runs no inline script.
try {
  var stored = localStorage.getItem("ctl-theme");
  if (stored === "dark" || (stored === null && matchMedia("(prefers-color-scheme: dark)").matches)) {
    document.documentElement.classList.add("dark");
  }
} catch (e) {}
document.addEventListener("contextmenu", function (e) {
  var tag = e.target && e.target.tagName;
  if (tag !== "INPUT" && tag !== "TEXTAREA") e.preventDefault();
});
document.addEventListener("dragstart", function (e) {
  if (e.target && e.target.tagName === "IMG") e.preventDefault();
});
