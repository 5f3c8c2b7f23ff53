// Switches the Codex-shaped page to `view` ("home" or "thread") and waits until the
// theme has caught up with it: the overlay says whether the home view shows.
const showView = async (view) => {
  const page = window.__codexStandin;
  if (view === "thread") page.showThread();
  else page.showHome();
  for (let waited = 0; waited < 5000; waited += 50) {
    const overlay = document.getElementById(names.ids.chrome);
    if (overlay !== null && overlay.classList.contains(names.pageClasses.homeShell) === (view === "home")) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return false;
};
