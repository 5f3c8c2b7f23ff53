// Which of Codex's main regions is the home view.
const HOME_TEXT = /what.?s on your mind|今天想|有什么.*想|on your mind/i;
const findHome = () => {
  const byIcon = queryFirst('[role="main"]:has([data-testid="home-icon"])');
  if (byIcon) return byIcon;
  const byGame = queryFirst('[role="main"]:has([data-feature="game-source"])');
  if (byGame && queryFirst('[class*="home-suggestions"]', byGame)) return byGame;
  for (const region of document.querySelectorAll('[role="main"]')) {
    const classText = region.getAttribute("class") || "";
    if (/home-main-content|home-main|container-name:home/.test(classText)) return region;
    if (queryFirst('[data-feature="game-source"]', region) && queryFirst('[class*="home-suggestions"]', region)) return region;
    if (!queryFirst("[data-message-author-role]", region) && HOME_TEXT.test((region.innerText || "").slice(0, 240))) {
      return region;
    }
  }
  return null;
};
