// Themes Codex's page and keeps the theme in place while Codex re-renders. The program
// fills the four slots with JSON.
(names) => {
  "use strict";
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

  // Every write below first compares with what is there: Codex's attributes stay
  // untouched, and a pass that finds nothing to change changes nothing.
  const addClass = (element, name) => { if (!element.classList.contains(name)) element.classList.add(name); };
  const removeClass = (element, name) => { if (element.classList.contains(name)) element.classList.remove(name); };
  const toggleClass = (element, name, on) => (on ? addClass(element, name) : removeClass(element, name));
  const setData = (element, key, value) => { if (element.dataset[key] !== value) element.dataset[key] = value; };
  const setText = (element, text) => { if (element && element.textContent !== text) element.textContent = text; };
  const setProperty = (element, name, value, priority) => {
    const style = element.style;
    if (style.getPropertyValue(name) !== value || style.getPropertyPriority(name) !== (priority || "")) {
      style.setProperty(name, value, priority || "");
    }
  };
  const removeProperty = (element, name) => { if (element.style.getPropertyValue(name) !== "") element.style.removeProperty(name); };
  // The URL as a CSS string, escaped as the engine serialises one: whatever the URL
  // holds stays inside the quotes.
  const cssUrl = (url) => {
    const escaped = String(url).replace(/[\0-\x1f\x7f"\\]/g, (c) => {
      if (c === "\0") return "\ufffd";
      if (c === '"' || c === "\\") return "\\" + c;
      return "\\" + c.charCodeAt(0).toString(16) + " ";
    });
    return 'url("' + escaped + '")';
  };

  // Images become object URLs: the engine silently drops data URLs of several
  // megabytes when they are set as custom property values.
  const ownedObjectUrls = [];
  // The engine's own decoder where it has one: a picture of megabytes takes a
  // byte-by-byte loop hundreds of milliseconds.
  const decodeBase64 = (text) => {
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  const resolveImage = (dataUrl) => {
    if (typeof dataUrl !== "string" || !dataUrl.startsWith("data:")) return null;
    const comma = dataUrl.indexOf(",");
    if (comma < 0) return null;
    const header = dataUrl.slice(5, comma);
    const mime = header.split(/[;,]/)[0] || "application/octet-stream";
    try {
      const bytes = decodeBase64(dataUrl.slice(comma + 1));
      const url = URL.createObjectURL(new Blob([bytes], { type: mime }));
      ownedObjectUrls.push(url);
      return url;
    } catch (_) {
      return dataUrl.length < 100000 ? dataUrl : null;
    }
  };
  const pictureData = () => {
    if (picturesKey === null) return imageDataUrls;
    const published = window[names.pictures];
    return published && published.key === picturesKey ? published.dataUrls : null;
  };
  const imageUrls = {};
  const imageNames = [];
  let artUrl = null;
  let artDataUrl = null;
  let picturesTaken = false;
  // Resolves this theme's pictures once they are there; true when it did so now.
  const takePictures = () => {
    if (picturesTaken) return false;
    const dataUrls = pictureData();
    if (!dataUrls || typeof dataUrls !== "object") return false;
    picturesTaken = true;
    for (const name of Object.keys(dataUrls)) {
      if (!/^[a-z0-9][a-z0-9_-]*$/i.test(name)) continue;
      const url = resolveImage(dataUrls[name]);
      if (!url) continue;
      imageUrls[name] = url;
      imageNames.push(name);
    }
    artUrl = imageUrls.hero || null;
    artDataUrl = dataUrls.hero || null;
    return true;
  };
  takePictures();

  const copy = {
    brandTitle: theme.displayName || theme.id || "Tintorel",
    brandSubtitle: "",
    signature: "",
    tagline: "",
    projectPrefix: "",
    projectLabel: "",
    ribbon: "\u2726",
  };
  if (theme.copy && typeof theme.copy === "object") {
    for (const key of Object.keys(theme.copy)) copy[key] = theme.copy[key];
  }
  const copyText = (key) => (copy[key] == null ? "" : String(copy[key]));

  const setArt = (root) => {
    for (const name of properties.art) {
      if (artUrl) setProperty(root, name, cssUrl(artUrl));
      else removeProperty(root, name);
    }
  };

  const queryFirst = (selector, scope) => {
    try { return (scope || document).querySelector(selector); } catch (_) { return null; }
  };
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

  const buildChrome = () => {
    const make = (tag, className, text) => {
      const element = document.createElement(tag);
      if (className) element.className = className;
      if (text) element.textContent = text;
      return element;
    };
    const hidden = (element) => { element.setAttribute("aria-hidden", "true"); return element; };
    const chrome = hidden(make("div"));
    chrome.id = ids.chrome;
    chrome.setAttribute(names.chromeMarker, "1");
    chrome.setAttribute("role", "presentation");

    const brand = make("div", parts.brand);
    const brandText = make("span", parts.brandText);
    brandText.append(make("b", parts.brandTitle), make("small", parts.brandSubtitle));
    brand.append(hidden(make("span", parts.note, "\u2726")), brandText);

    const sparkles = hidden(make("div", parts.sparkles));
    for (let i = 0; i < 8; i++) sparkles.append(make("i"));
    const ribbon = hidden(make("div", parts.ribbon));
    ribbon.append(make("span", null, "\u2726"), make("b", parts.ribbonEmoji), make("span", null, "\u2726"));

    chrome.append(brand, make("div", parts.signature), sparkles, ribbon, hidden(make("div", parts.polaroid)));
    return chrome;
  };

  const ensureChrome = (body) => {
    // Two lookups, not one selector list: Chromium answers "#id" from its id map, but
    // walks the whole document, matching each element slowly, for a list.
    const [kept, ...sameId] = document.querySelectorAll("#" + ids.chrome);
    for (const extra of sameId) extra.remove();
    for (const marked of document.querySelectorAll("[" + names.chromeMarker + '="1"]')) {
      if (marked !== kept) marked.remove();
    }
    let chrome = kept || null;
    if (chrome && (!chrome.querySelector("." + parts.brandTitle) || !chrome.querySelector("." + parts.polaroid))) {
      chrome.remove();
      chrome = null;
    }
    chrome = chrome || buildChrome();
    if (chrome.parentNode !== body || body.lastElementChild !== chrome) body.appendChild(chrome);
    return chrome;
  };

  const layoutChrome = (chrome, box) => {
    const px = (value) => Math.round(value) + "px";
    const rules = {
      position: "fixed", "pointer-events": "none", overflow: "visible", "z-index": "40",
      left: px(box.left), top: px(box.top), width: px(box.width), height: px(box.height),
      margin: "0px", "box-sizing": "border-box",
    };
    for (const name of Object.keys(rules)) setProperty(chrome, name, rules[name], "important");
  };

  const publishComposer = (root, box) => {
    setProperty(root, properties.composerLeft, Math.max(0, Math.round(box.left + COMPOSER_PADDING)) + "px");
    setProperty(root, properties.composerWidth, Math.max(0, Math.round(box.width - 2 * COMPOSER_PADDING)) + "px");
  };

  const fillTexts = (chrome) => {
    setText(chrome.querySelector("." + parts.brandTitle), copyText("brandTitle"));
    setText(chrome.querySelector("." + parts.brandSubtitle), copyText("brandSubtitle"));
    setText(chrome.querySelector("." + parts.signature), copyText("signature"));
    setText(chrome.querySelector("." + parts.ribbonEmoji), copyText("ribbon"));
  };

  const DECORATIONS = [
    [parts.brand, "flex", "1"],
    [parts.signature, "block", "1"],
    [parts.sparkles, "block", "0.85"],
    [parts.ribbon, "flex", "1"],
    [parts.polaroid, "block", "1"],
  ];
  const syncDecorations = (chrome, home) => {
    toggleClass(chrome, pageClasses.homeShell, home);
    for (const [className, display, opacity] of DECORATIONS) {
      const element = chrome.querySelector("." + className);
      if (!element) continue;
      if (home) setProperty(element, "display", display, "important");
      else removeProperty(element, "display");
      setProperty(element, "visibility", "visible", "important");
      setProperty(element, "opacity", opacity, "important");
    }
    const polaroid = chrome.querySelector("." + parts.polaroid);
    if (!polaroid) return;
    if (home && artUrl) setProperty(polaroid, "background-image", cssUrl(artUrl), "important");
    else if (!home) removeProperty(polaroid, "background-image");
  };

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

  // What the page looks like where the theme touches it, read without searching:
  // the root's attributes, our elements and their places, the shell's class and box,
  // the home region's class. Equal readings mean a pass would find nothing to change.
  const reading = () => {
    const root = document.documentElement;
    if (!root) return "";
    const body = document.body;
    const { style, shell, home, chrome } = placed;
    const values = [];
    for (const attribute of root.attributes) values.push(attribute.name, attribute.value);
    values.push(Boolean(style) && style.isConnected && document.getElementById(ids.style) === style &&
                style.dataset.themeVersion === themeKey);
    values.push(Boolean(chrome) && chrome.parentNode === body && body.lastElementChild === chrome &&
                chrome.getAttribute("class") + " " + chrome.getAttribute("style"));
    values.push(Boolean(home) && home.isConnected && home.getAttribute("class"));
    if (shell && shell.isConnected) {
      const box = shell.getBoundingClientRect();
      values.push(shell.getAttribute("class"), box.left, box.top, box.width, box.height);
    }
    return values.join("\n");
  };
  let lastReading = "";

  // Codex rebuilds parts of itself all the time. A batch of changes calls for a pass
  // only when it can have touched the theme: it removed an element we placed or
  // marked, changed the children of the root, head or body (where our elements live),
  // of our own elements or of anything inside a main region, or added a main region or
  // an overlay.
  const PAGE_PARTS = 'main, [role="main"], #' + ids.chrome + ", [" + names.chromeMarker + "]";
  const touchesTheme = (records) => {
    if (Object.values(placed).some((element) => element && !element.isConnected)) return true;
    const tops = [document.documentElement, document.head, document.body];
    const ours = [placed.style, placed.chrome].filter(Boolean);
    for (const record of records) {
      const target = record.target;
      if (tops.includes(target) || ours.some((element) => element.contains(target))) return true;
      if (target.closest && target.closest('main, [role="main"]')) return true;
      for (const node of record.addedNodes) {
        if (node.nodeType === Node.ELEMENT_NODE && (node.matches(PAGE_PARTS) || node.querySelector(PAGE_PARTS))) {
          return true;
        }
      }
    }
    return false;
  };

  let pendingReapply = null;
  const observer = new MutationObserver((records) => {
    if (!touchesTheme(records)) return;
    clearTimeout(pendingReapply);
    pendingReapply = setTimeout(ensure, REAPPLY_DELAY_MS);
  });
  // A full pass. The records of its own writes are dropped before they are delivered,
  // so the observer wakes for Codex's changes only.
  const ensure = () => {
    const applied = applyTheme();
    observer.takeRecords();
    lastReading = reading();
    return applied;
  };
  // Catches what the observer does not see: attributes Codex set, a resized window.
  const interval = setInterval(() => { if (reading() !== lastReading) ensure(); }, REAPPLY_INTERVAL_MS);

  const cleanup = () => {
    observer.disconnect();
    clearTimeout(pendingReapply);
    clearInterval(interval);
    for (const url of ownedObjectUrls.splice(0)) {
      try { URL.revokeObjectURL(url); } catch (_) { /* already gone */ }
    }
    for (const id of Object.values(ids)) {
      const element = document.getElementById(id);
      if (element) element.remove();
    }
    for (const className of Object.values(pageClasses)) {
      for (const element of document.querySelectorAll("." + className)) element.classList.remove(className);
    }
    const root = document.documentElement;
    if (root) {
      root.classList.remove(...Object.values(rootClasses));
      for (let i = root.style.length - 1; i >= 0; i--) {
        const name = root.style[i];
        if (names.propertyPrefixes.some((prefix) => name.startsWith(prefix))) root.style.removeProperty(name);
      }
      if (root.dataset[hostData.host] === names.host) {
        for (const key of Object.values(hostData)) delete root.dataset[key];
      }
      for (const key of Object.values(skinData)) delete root.dataset[key];
    }
    delete global.hosts[names.host];
    return true;
  };

  const verifyProfile = () => {
    const root = document.documentElement;
    const hasValue = (name) => Boolean(root) && root.style.getPropertyValue(name).trim() !== "";
    const missing = [];
    const rootClassPresent = Boolean(root) && root.classList.contains(rootClasses.skin);
    const chromePresent = Boolean(document.getElementById(ids.chrome));
    if (!rootClassPresent) missing.push({ name: "root-class", selectors: ["html." + rootClasses.skin] });
    if (!chromePresent) missing.push({ name: "chrome", selectors: ["#" + ids.chrome] });
    const artNames = [...properties.art, properties.imagePrefix + "hero"];
    if (artDataUrl && !artNames.some(hasValue)) missing.push({ name: "art-variable", selectors: artNames });
    for (const name of imageNames) {
      const property = properties.imagePrefix + name;
      if (!hasValue(property)) missing.push({ name: "image-" + name, selectors: [property] });
    }
    if (!document.getElementById(ids.style)) missing.push({ name: "style", selectors: ["#" + ids.style] });
    return { id: names.profile, pass: missing.length === 0, missing, rootClassPresent, chromePresent, imageNames: imageNames.slice() };
  };

  global.hosts[names.host] = {
    cleanup,
    ensure,
    observer,
    interval,
    themeId: theme.id,
    version: theme.version,
    imageNames,
    profileId: names.profile,
    verifyProfile,
    // Called by the pictures script once it has published pictures.
    showPictures: () => { if (takePictures()) ensure(); },
  };
  if (document.documentElement) observer.observe(document.documentElement, { childList: true, subtree: true });
  ensure();
  return { installed: true, appId: names.host, themeId: theme.id, version: theme.version, images: imageNames.slice() };
}
