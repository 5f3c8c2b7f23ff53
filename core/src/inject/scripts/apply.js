(() => {
  "use strict";
  const theme = __OVELA_THEME_JSON__;
  const cssText = __OVELA_CSS_JSON__;
  const imageDataUrls = __OVELA_IMAGES_JSON__;

  const HOST_ID = "codex";
  const HOST_CLASS = "tintorel-host-codex";
  const PROFILE_ID = "codex-theme-v1";
  const STYLE_ID = "tintorel-theme-style-codex";
  const CHROME_ID = "tintorel-codex-skin-chrome";
  const SKIN_CLASS = "tintorel-codex-skin";
  const HOME_CLASS = "ovela-home";
  const HOME_SHELL_CLASS = "ovela-home-shell";
  const COMPOSER_PADDING = 24;
  const REAPPLY_DELAY_MS = 120;
  const REAPPLY_INTERVAL_MS = 5000;
  const themeKey = theme.id + "@" + theme.version;

  const global = (window.__TINTOREL__ = window.__TINTOREL__ || { hosts: {} });
  global.hosts = global.hosts || {};
  const previous = global.hosts[HOST_ID];
  if (previous && typeof previous.cleanup === "function") {
    try { previous.cleanup(); } catch (_) { /* a broken earlier instance must not stop this one */ }
  }

  // Every write below first compares with what is there: the observer sees our own
  // changes too, and an idle page must go quiet instead of re-applying for ever.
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
  const imageUrls = {};
  if (imageDataUrls && typeof imageDataUrls === "object") {
    for (const name of Object.keys(imageDataUrls)) {
      if (!/^[a-z0-9][a-z0-9_-]*$/i.test(name)) continue;
      const url = resolveImage(imageDataUrls[name]);
      if (url) imageUrls[name] = url;
    }
  }
  const imageNames = Object.keys(imageUrls);
  const artUrl = imageUrls.hero || null;
  const artDataUrl = imageDataUrls && typeof imageDataUrls === "object" ? imageDataUrls.hero || null : null;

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
    for (const name of ["--ovela-art", "--tintorel-art"]) {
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
    chrome.id = CHROME_ID;
    chrome.setAttribute("data-tintorel-chrome", "1");
    chrome.setAttribute("role", "presentation");

    const brand = make("div", "ovela-brand");
    const brandText = make("span", "ovela-brand-text");
    brandText.append(make("b", "ovela-brand-title"), make("small", "ovela-brand-subtitle"));
    brand.append(hidden(make("span", "ovela-note", "\u2726")), brandText);

    const sparkles = hidden(make("div", "ovela-sparkles"));
    for (let i = 0; i < 8; i++) sparkles.append(make("i"));
    const ribbon = hidden(make("div", "ovela-ribbon"));
    ribbon.append(make("span", null, "\u2726"), make("b", "ovela-ribbon-emoji"), make("span", null, "\u2726"));

    chrome.append(brand, make("div", "ovela-signature"), sparkles, ribbon, hidden(make("div", "ovela-polaroid")));
    return chrome;
  };

  const ensureChrome = (body) => {
    // Two lookups: Chromium walks the whole document for the selector list "#id, [attr]"
    // but answers each of its parts from its own fast path.
    let kept = document.getElementById(CHROME_ID);
    for (const candidate of document.querySelectorAll('[data-tintorel-chrome="1"]')) {
      if (candidate !== kept) candidate.remove();
    }
    if (kept && (!kept.querySelector(".ovela-brand-title") || !kept.querySelector(".ovela-polaroid"))) {
      kept.remove();
      kept = null;
    }
    const chrome = kept || buildChrome();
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
    setProperty(root, "--tintorel-composer-left", Math.max(0, Math.round(box.left + COMPOSER_PADDING)) + "px");
    setProperty(root, "--tintorel-composer-width", Math.max(0, Math.round(box.width - 2 * COMPOSER_PADDING)) + "px");
  };

  const fillTexts = (chrome) => {
    setText(chrome.querySelector(".ovela-brand-title"), copyText("brandTitle"));
    setText(chrome.querySelector(".ovela-brand-subtitle"), copyText("brandSubtitle"));
    setText(chrome.querySelector(".ovela-signature"), copyText("signature"));
    setText(chrome.querySelector(".ovela-ribbon-emoji"), copyText("ribbon"));
  };

  const DECORATIONS = [
    [".ovela-brand", "flex", "1"],
    [".ovela-signature", "block", "1"],
    [".ovela-sparkles", "block", "0.85"],
    [".ovela-ribbon", "flex", "1"],
    [".ovela-polaroid", "block", "1"],
  ];
  const syncDecorations = (chrome, home) => {
    toggleClass(chrome, HOME_SHELL_CLASS, home);
    for (const [selector, display, opacity] of DECORATIONS) {
      const element = chrome.querySelector(selector);
      if (!element) continue;
      if (home) setProperty(element, "display", display, "important");
      else removeProperty(element, "display");
      setProperty(element, "visibility", "visible", "important");
      setProperty(element, "opacity", opacity, "important");
    }
    const polaroid = chrome.querySelector(".ovela-polaroid");
    if (!polaroid) return;
    if (home && artUrl) setProperty(polaroid, "background-image", cssUrl(artUrl), "important");
    else if (!home) removeProperty(polaroid, "background-image");
  };

  const applyProfile = () => {
    const root = document.documentElement;
    if (!root) return false;
    addClass(root, SKIN_CLASS);
    setData(root, "codexSkinTheme", String(theme.id));
    setData(root, "codexSkinBrand", "tintorel");
    setArt(root);
    setProperty(root, "--ovela-tagline", JSON.stringify(copyText("tagline")));
    setProperty(root, "--ovela-project-prefix", JSON.stringify(copyText("projectPrefix")));
    setProperty(root, "--ovela-project-label", JSON.stringify(copyText("projectLabel")));

    const shell = queryFirst("main.main-surface") || queryFirst("main");
    const home = findHome();
    for (const region of document.querySelectorAll('[role="main"].' + HOME_CLASS)) {
      if (region !== home) removeClass(region, HOME_CLASS);
    }
    if (home) addClass(home, HOME_CLASS);
    const body = document.body;
    if (!shell || !body) return true;

    toggleClass(shell, HOME_SHELL_CLASS, Boolean(home));
    const chrome = ensureChrome(body);
    const box = shell.getBoundingClientRect();
    layoutChrome(chrome, box);
    publishComposer(root, box);
    fillTexts(chrome);
    syncDecorations(chrome, Boolean(home));
    return true;
  };

  const ensure = () => {
    const root = document.documentElement;
    if (!root) return false;
    addClass(root, "tintorel-theme");
    addClass(root, HOST_CLASS);
    setData(root, "tintorelHost", HOST_ID);
    setData(root, "tintorelTheme", String(theme.id));
    setData(root, "tintorelThemeVersion", String(theme.version));
    for (const name of imageNames) setProperty(root, "--tintorel-image-" + name, cssUrl(imageUrls[name]));
    setArt(root);

    let style = document.getElementById(STYLE_ID);
    if (!style) {
      style = document.createElement("style");
      style.id = STYLE_ID;
      (document.head || root).appendChild(style);
    }
    if (style.dataset.themeVersion !== themeKey) {
      style.textContent = cssText;
      style.dataset.themeVersion = themeKey;
    }
    return applyProfile();
  };

  const cleanupProfile = (root) => {
    removeClass(root, SKIN_CLASS);
    delete root.dataset.codexSkinTheme;
    delete root.dataset.codexSkinBrand;
    for (const name of ["--ovela-art", "--tintorel-art", "--ovela-tagline", "--ovela-project-prefix",
                        "--ovela-project-label", "--tintorel-composer-left", "--tintorel-composer-width"]) {
      root.style.removeProperty(name);
    }
    for (const className of [HOME_CLASS, HOME_SHELL_CLASS]) {
      for (const element of document.querySelectorAll("." + className)) element.classList.remove(className);
    }
    const chrome = document.getElementById(CHROME_ID);
    if (chrome) chrome.remove();
  };

  let pendingReapply = null;
  const observer = new MutationObserver(() => {
    clearTimeout(pendingReapply);
    pendingReapply = setTimeout(ensure, REAPPLY_DELAY_MS);
  });
  const cleanup = () => {
    observer.disconnect();
    clearTimeout(pendingReapply);
    clearInterval(state.interval);
    const root = document.documentElement;
    if (root) cleanupProfile(root);
    for (const url of ownedObjectUrls.splice(0)) {
      try { URL.revokeObjectURL(url); } catch (_) { /* already gone */ }
    }
    const style = document.getElementById(STYLE_ID);
    if (style) style.remove();
    const chrome = document.getElementById(CHROME_ID);
    if (chrome) chrome.remove();
    if (root) {
      root.classList.remove(HOST_CLASS, SKIN_CLASS, "tintorel-theme");
      for (let i = root.style.length - 1; i >= 0; i--) {
        const name = root.style[i];
        if (name.startsWith("--tintorel-image-")) root.style.removeProperty(name);
      }
      if (root.dataset.tintorelHost === HOST_ID) {
        delete root.dataset.tintorelHost;
        delete root.dataset.tintorelTheme;
        delete root.dataset.tintorelThemeVersion;
      }
    }
    delete global.hosts[HOST_ID];
    return true;
  };

  const verifyProfile = () => {
    const root = document.documentElement;
    const hasValue = (name) => Boolean(root) && root.style.getPropertyValue(name).trim() !== "";
    const missing = [];
    const rootClassPresent = Boolean(root) && root.classList.contains(SKIN_CLASS);
    const chromePresent = Boolean(document.getElementById(CHROME_ID));
    if (!rootClassPresent) missing.push({ name: "root-class", selectors: ["html." + SKIN_CLASS] });
    if (!chromePresent) missing.push({ name: "chrome", selectors: ["#" + CHROME_ID] });
    const artNames = ["--ovela-art", "--tintorel-art", "--tintorel-image-hero"];
    if (artDataUrl && !artNames.some(hasValue)) missing.push({ name: "art-variable", selectors: artNames });
    for (const name of imageNames) {
      const property = "--tintorel-image-" + name;
      if (!hasValue(property)) missing.push({ name: "image-" + name, selectors: [property] });
    }
    if (!document.getElementById(STYLE_ID)) missing.push({ name: "style", selectors: ["#" + STYLE_ID] });
    return { id: PROFILE_ID, pass: missing.length === 0, missing, rootClassPresent, chromePresent, imageNames: imageNames.slice() };
  };

  const state = {
    cleanup,
    ensure,
    observer,
    interval: setInterval(ensure, REAPPLY_INTERVAL_MS),
    themeId: theme.id,
    version: theme.version,
    imageNames,
    profileId: PROFILE_ID,
    verifyProfile,
  };
  if (document.documentElement) observer.observe(document.documentElement, { childList: true, subtree: true });
  global.hosts[HOST_ID] = state;
  ensure();
  return { installed: true, appId: HOST_ID, themeId: theme.id, version: theme.version, images: imageNames.slice() };
})()
