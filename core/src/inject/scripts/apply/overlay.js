// The decoration overlay: built once, kept last in the body, laid over the shell.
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
    // A part the placement hid stays hidden until the placement shows it again.
    if (element.getAttribute(names.placement) !== "hidden") setProperty(element, "visibility", "visible", "important");
    setProperty(element, "opacity", opacity, "important");
  }
  const polaroid = chrome.querySelector("." + parts.polaroid);
  if (!polaroid) return;
  if (home && artUrl) setProperty(polaroid, "background-image", cssUrl(artUrl), "important");
  else if (!home) removeProperty(polaroid, "background-image");
};
