// A theme author's checks of one style sheet, read the way this page's engine reads it.
// Evaluates to a function of the sheet's text and `view`: with view null only what
// parsing tells (rules and declarations the engine drops, !important counts); with
// view "home" or "thread" the Codex-shaped page is switched to that view first and the
// result also tells what the themed page shows there: which selectors match an
// element, which overlay parts a rule styles, and how large each theme picture is
// shown. With view "current" the page stays as it is, whatever page it is, and only
// the selectors are matched in it. Lines are counted from 1 in the sheet's text.
(names) => async (css, view) => {
  "use strict";
  const inPage = view !== null;
  const switched = inPage && view !== "current";

  // Switches the page's view and waits until the theme has caught up with it: the
  // overlay says whether the home view shows.
  const showView = async () => {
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
  if (switched && !(await showView())) return { error: `the Codex page did not show its ${view} view with the theme` };
  const lineStarts = [0];
  for (let i = css.indexOf("\n"); i >= 0; i = css.indexOf("\n", i + 1)) lineStarts.push(i + 1);
  const lineAt = (offset) => {
    let low = 0;
    let high = lineStarts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (lineStarts[middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return low + 1;
  };
  const findings = [];
  const selectors = [];
  let declarations = 0;
  let important = 0;

  // The sheet as a tree of statements: style rules, at-rules (with or without a block)
  // and declarations, each with the offset where its text starts. Comments and
  // strings are skipped so that their braces and semicolons count for nothing.
  let at = 0;
  const skipString = () => {
    const quote = css[at++];
    while (at < css.length && css[at] !== quote && css[at] !== "\n") at += css[at] === "\\" ? 2 : 1;
    at++;
  };
  const skipSpaceAndComments = () => {
    for (;;) {
      while (at < css.length && /\s/.test(css[at])) at++;
      if (!css.startsWith("/*", at)) return;
      const end = css.indexOf("*/", at + 2);
      at = end < 0 ? css.length : end + 2;
    }
  };
  // The text up to the next ; { or } outside brackets, comments kept out.
  const readPrelude = () => {
    let text = "";
    let depth = 0;
    while (at < css.length) {
      const c = css[at];
      if (depth === 0 && (c === ";" || c === "{" || c === "}")) break;
      if (css.startsWith("/*", at)) {
        const end = css.indexOf("*/", at + 2);
        at = end < 0 ? css.length : end + 2;
        text += " ";
        continue;
      }
      const from = at;
      if (c === '"' || c === "'") skipString();
      else if (c === "\\") at += 2;
      else {
        if (c === "(" || c === "[") depth++;
        if ((c === ")" || c === "]") && depth > 0) depth--;
        at++;
      }
      text += css.slice(from, at);
    }
    return text.trim();
  };
  const readBlock = () => {
    const items = [];
    for (;;) {
      skipSpaceAndComments();
      if (at >= css.length) return items;
      if (css[at] === "}") { at++; return items; }
      if (css[at] === ";") { at++; continue; }
      const start = at;
      const prelude = readPrelude();
      if (css[at] === "{") {
        at++;
        items.push({ prelude, start, block: readBlock() });
      } else {
        if (css[at] === ";") at++;
        items.push({ prelude, start, block: null });
      }
    }
  };
  const sheet = readBlock();

  // Top-level commas only: "a, b:is(c, d)" -> ["a", "b:is(c, d)"]
  const splitList = (text) => {
    const parts = [];
    let depth = 0;
    let from = 0;
    for (let i = 0; i < text.length; i++) {
      const c = text[i];
      if (c === "\\") i++;
      else if (c === '"' || c === "'") { const end = text.indexOf(c, i + 1); i = end < 0 ? text.length : end; }
      else if (c === "(" || c === "[") depth++;
      else if (c === ")" || c === "]") depth--;
      else if (c === "," && depth === 0) { parts.push(text.slice(from, i).trim()); from = i + 1; }
    }
    parts.push(text.slice(from).trim());
    return parts;
  };

  // A selector as it matches an element at rest: states a user brings (hover, focus…)
  // and pseudo-elements count as matching, so "a:hover::after" matches every a.
  const dynamic = "hover|active|focus|focus-visible|focus-within|visited|target|checked|placeholder-shown|autofill|" +
    "-webkit-autofill|open|popover-open|modal|fullscreen|user-invalid|user-valid";
  const atRest = (selector) => selector
    .replace(new RegExp(`:not\\([^()]*:(${dynamic})[^()]*\\)`, "gi"), ":is(*)")
    .replace(/::[\w-]+(\([^()]*\))?/g, ":is(*)")
    .replace(/:(before|after|first-line|first-letter)(?![\w-])/gi, ":is(*)")
    .replace(new RegExp(`:(${dynamic})(?![\\w-])`, "gi"), ":is(*)");
  const nested = (selector, parent) =>
    selector.includes("&") ? selector.replaceAll("&", `:is(${parent})`) : `:is(${parent}) ${selector}`;
  const understood = (selectorList) => {
    try {
      document.createDocumentFragment().querySelector(selectorList);
      return true;
    } catch {
      return false;
    }
  };
  const matchesSomething = (selector) => {
    try {
      return document.querySelector(atRest(selector)) !== null;
    } catch {
      return true;  // a form this check cannot rewrite: no warning rather than a wrong one
    }
  };

  const checkDeclaration = (item) => {
    const colon = item.prelude.indexOf(":");
    if (colon < 0) {
      findings.push({ line: lineAt(item.start), message: `the engine drops \`${item.prelude}\`: it is no declaration` });
      return;
    }
    const property = item.prelude.slice(0, colon).trim();
    let value = item.prelude.slice(colon + 1).trim();
    declarations++;
    const bang = value.match(/!\s*important\s*$/i);
    if (bang) {
      important++;
      value = value.slice(0, bang.index).trim();
    }
    if (property.startsWith("--")) return;
    if (!CSS.supports(property, value)) {
      findings.push({
        line: lineAt(item.start),
        message: `the engine drops \`${property}: ${value}\`: not a property it knows or not a value it takes`,
      });
    }
  };

  // Whether the engine keeps an at-rule of this name and prelude; tried in a sheet of its own.
  const keptAtRule = (item) => {
    try {
      const probe = new CSSStyleSheet();
      probe.replaceSync(item.block ? `${item.prelude}{}` : `${item.prelude};`);
      return probe.cssRules.length > 0;
    } catch {
      return false;
    }
  };

  const grouping = /^@(media|supports|layer|container|scope|starting-style|document)\b/i;
  const framed = /^@(-webkit-)?keyframes\b/i;
  const descriptors = /^@(font-face|page|property|counter-style|font-feature-values|font-palette-values|view-transition)\b/i;

  const walk = (items, parent) => {
    for (const item of items) {
      if (item.block === null) {
        if (item.prelude.startsWith("@")) {
          if (!keptAtRule(item)) findings.push({ line: lineAt(item.start), message: `the engine drops \`${item.prelude}\`` });
        } else if (parent !== null) {
          checkDeclaration(item);
        } else {
          findings.push({ line: lineAt(item.start), message: `the engine drops \`${item.prelude}\`: it is no rule` });
        }
      } else if (grouping.test(item.prelude)) {
        walk(item.block, parent);
      } else if (framed.test(item.prelude)) {
        for (const frame of item.block) if (frame.block) for (const d of frame.block) if (!d.block) checkDeclaration(d);
      } else if (descriptors.test(item.prelude)) {
        continue;
      } else if (item.prelude.startsWith("@")) {
        if (!keptAtRule(item)) findings.push({ line: lineAt(item.start), message: `the engine drops the rule \`${item.prelude}\`` });
      } else {
        const list = splitList(item.prelude).map((s) => (parent === null ? s : nested(s, parent)));
        if (!understood(list.join(", "))) {
          findings.push({
            line: lineAt(item.start),
            message: `the engine drops the rule \`${item.prelude}\`: it does not understand the selector`,
          });
          continue;
        }
        for (const selector of list) {
          selectors.push({ line: lineAt(item.start), text: selector, matched: inPage && matchesSomething(selector) });
        }
        walk(item.block, list.join(", "));
      }
    }
  };
  walk(sheet, null);
  const result = { findings, selectors, declarations, important };
  if (!switched) return result;

  // Which overlay parts a rule of the sheet styles: a selector that matches the part
  // and names one of our classes or ids in its last compound (not just "div" or "*").
  const ours = new RegExp([names.ids.chrome, ...Object.values(names.parts)].join("|"));
  const lastCompound = (selector) => selector.split(/\s*[\s>+~]\s*/).filter(Boolean).pop() || "";
  result.overlay = {};
  for (const part of ["brand", "signature", "sparkles", "ribbon", "polaroid"]) {
    const element = document.querySelector(`#${names.ids.chrome} .${names.parts[part]}`);
    result.overlay[names.parts[part]] = element !== null && selectors.some((s) => {
      try {
        return ours.test(lastCompound(s.text)) && element.matches(atRest(s.text));
      } catch {
        return false;
      }
    });
  }

  // Each theme picture: its natural size, and the largest box that shows it (as a
  // background, a mask or an img) in the page now.
  const root = document.documentElement;
  const pictures = {};
  for (let i = 0; i < root.style.length; i++) {
    const property = root.style[i];
    if (!property.startsWith(names.properties.imagePrefix)) continue;
    const url = (root.style.getPropertyValue(property).match(/url\("?([^")]*)"?\)/) || [])[1];
    if (url) pictures[property.slice(names.properties.imagePrefix.length)] = { url, width: 0, height: 0, shownWidth: 0, shownHeight: 0 };
  }
  for (const picture of Object.values(pictures)) {
    const image = new Image();
    image.src = picture.url;
    try {
      await image.decode();
      picture.width = image.naturalWidth;
      picture.height = image.naturalHeight;
    } catch {}
  }
  const show = (text, width, height) => {
    for (const picture of Object.values(pictures)) {
      if (!text.includes(picture.url)) continue;
      picture.shownWidth = Math.max(picture.shownWidth, Math.round(width));
      picture.shownHeight = Math.max(picture.shownHeight, Math.round(height));
    }
  };
  for (const element of document.querySelectorAll("*")) {
    const box = element.getBoundingClientRect();
    if (element instanceof HTMLImageElement) show(element.currentSrc || "", box.width, box.height);
    for (const pseudo of [null, "::before", "::after"]) {
      const style = getComputedStyle(element, pseudo);
      const shown = `${style.backgroundImage} ${style.maskImage || style.webkitMaskImage} ${pseudo ? style.content : ""}`;
      if (!shown.includes("url(")) continue;
      if (pseudo === null) {
        show(shown, box.width, box.height);
      } else if (style.display !== "none") {
        const width = parseFloat(style.width);
        const height = parseFloat(style.height);
        show(shown, Number.isFinite(width) ? width : box.width, Number.isFinite(height) ? height : box.height);
      }
    }
  }
  result.pictures = Object.fromEntries(Object.entries(pictures).map(([name, { url, ...sizes }]) => [name, sizes]));
  return result;
}
