// A theme author's checks of one style sheet, read the way this page's engine reads it.
// The script evaluates to a function of the sheet's text and `view`: with view null only
// what parsing tells (rules and declarations the engine drops, !important counts); with
// view "home" or "thread" the Codex-shaped page is switched to that view first and the
// result also tells what the themed page shows there: which selectors match an
// element, which overlay parts a rule styles, how large each theme picture is shown,
// and, on the home view, which overlay parts would cover Codex's content in each of the
// page's layouts. With view "current" the page stays as it is, whatever page it is, and only
// the selectors are matched in it. Lines are counted from 1 in the sheet's text.
return async (css, view) => {
  const inPage = view !== null;
  const switched = inPage && view !== "current";
  if (switched && !(await showView(view))) return { error: `the Codex page did not show its ${view} view with the theme` };
  const result = checkSheet(css, inPage);
  if (!switched) return result;
  result.overlay = styledParts(result.selectors);
  result.pictures = await pictureSizes();
  if (view === "home") {
    result.placements = await placements();
    if (result.placements === null) return { error: "the Codex page did not place the theme's overlay" };
  }
  return result;
};
