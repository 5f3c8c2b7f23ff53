// What the engine makes of each rule and declaration, and the selectors as they match
// elements at rest.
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

// The engine's findings on one sheet; with inPage, whether each selector matches an
// element of the page as it is.
const checkSheet = (css, inPage) => {
  const { sheet, lineAt } = readSheet(css);
  const findings = [];
  const selectors = [];
  let declarations = 0;
  let important = 0;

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
  return { findings, selectors, declarations, important };
};
