// Where the theme's overlay parts would cover Codex's content on the home view: the
// apply script moves, shrinks or hides such a part, and says which on the part. For
// each layout of the Codex-shaped page, the parts it did not keep where the theme puts
// them, by name ("brand": "moved"); a part that only went along with the part it
// follows covered nothing. The page is left in the layout it showed.
const PLACED = ["brand", "polaroid", "signature", "ribbon"];
const placements = async () => {
  const page = window.__codexStandin;
  const chrome = () => document.getElementById(names.ids.chrome);
  const brand = () => chrome() && chrome().querySelector("." + names.parts.brand);
  const shown = page.layout();
  const found = {};
  for (const layout of ["center", "side"]) {
    // The mark goes; the pass after the layout's change places the parts again.
    if (brand()) brand().removeAttribute(names.placement);
    page.setLayout(layout);
    let waited = 0;
    for (; waited < 5000 && !(brand() && brand().hasAttribute(names.placement)); waited += 50) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    if (waited >= 5000) return null;
    found[layout] = {};
    for (const part of PLACED) {
      const element = chrome().querySelector("." + names.parts[part]);
      const outcome = element && element.getAttribute(names.placement);
      if (outcome && outcome !== "kept" && outcome !== "followed") found[layout][part] = outcome;
    }
  }
  page.setLayout(shown);
  return found;
};
