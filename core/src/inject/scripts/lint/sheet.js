// The sheet as a tree of statements, and the line of an offset in its text (from 1).
const readSheet = (css) => {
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
  return { sheet, lineAt };
};
