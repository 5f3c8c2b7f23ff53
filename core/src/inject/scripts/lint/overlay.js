// Which overlay parts a rule of the sheet styles: a selector that matches the part
// and names one of our classes or ids in its last compound (not just "div" or "*").
const styledParts = (selectors) => {
  const ours = new RegExp([names.ids.chrome, ...Object.values(names.parts)].join("|"));
  const lastCompound = (selector) => selector.split(/\s*[\s>+~]\s*/).filter(Boolean).pop() || "";
  const styled = {};
  for (const part of ["brand", "signature", "sparkles", "ribbon", "polaroid"]) {
    const element = document.querySelector(`#${names.ids.chrome} .${names.parts[part]}`);
    styled[names.parts[part]] = element !== null && selectors.some((s) => {
      try {
        return ours.test(lastCompound(s.text)) && element.matches(atRest(s.text));
      } catch {
        return false;
      }
    });
  }
  return styled;
};
