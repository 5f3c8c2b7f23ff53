// One pass of the theme over the page: the root's marks, the style sheet, the home
// region and the overlay.
// The elements the last pass placed or marked, for the checks between passes.
const placed = { style: null, shell: null, home: null, chrome: null };

const applyProfile = () => {
  const root = document.documentElement;
  if (!root) return false;
  addClass(root, rootClasses.skin);
  setData(root, skinData.theme, String(theme.id));
  setData(root, skinData.brand, "tintorel");
  setArt(root);
  setProperty(root, properties.tagline, JSON.stringify(copyText("tagline")));
  setProperty(root, properties.projectPrefix, JSON.stringify(copyText("projectPrefix")));
  setProperty(root, properties.projectLabel, JSON.stringify(copyText("projectLabel")));

  const shell = queryFirst(names.shell[0]) || queryFirst(names.shell[1]);
  const home = findHome();
  placed.shell = shell;
  placed.home = home;
  for (const region of document.querySelectorAll('[role="main"].' + pageClasses.home)) {
    if (region !== home) removeClass(region, pageClasses.home);
  }
  if (home) addClass(home, pageClasses.home);
  const body = document.body;
  if (!shell || !body) return true;

  toggleClass(shell, pageClasses.homeShell, Boolean(home));
  // Measured first: a new overlay stands in the flow until it is laid out, and can
  // give the page a scroll bar that narrows the shell for that moment.
  const box = shell.getBoundingClientRect();
  const chrome = ensureChrome(body);
  placed.chrome = chrome;
  layoutChrome(chrome, box);
  publishComposer(root, box);
  fillTexts(chrome);
  syncDecorations(chrome, Boolean(home));
  placeParts(chrome, box, shell, home);
  return true;
};

const applyTheme = () => {
  const root = document.documentElement;
  if (!root) return false;
  addClass(root, rootClasses.theme);
  addClass(root, rootClasses.host);
  setData(root, hostData.host, names.host);
  setData(root, hostData.theme, String(theme.id));
  setData(root, hostData.version, String(theme.version));
  for (const name of imageNames) setProperty(root, properties.imagePrefix + name, cssUrl(imageUrls[name]));
  setArt(root);

  let style = document.getElementById(ids.style);
  if (!style) {
    style = document.createElement("style");
    style.id = ids.style;
    (document.head || root).appendChild(style);
  }
  placed.style = style;
  if (style.dataset.themeVersion !== themeKey) {
    style.textContent = cssText;
    style.dataset.themeVersion = themeKey;
  }
  return applyProfile();
};
