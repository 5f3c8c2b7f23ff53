// The overlay never covers what Codex shows. On the home view each part of it that
// would lie over text, a button or an input of the main surface moves to the nearest
// free place its theme allows, shrinks, or hides when there is none. The theme says
// where a part may go with `--ovela-places` on the part: "anywhere" (the default),
// "stay" (never moved, only shrunk), or areas of the overlay, any of "top", "bottom",
// "left", "right", "top-left", "top-right", "bottom-left", "bottom-right" (a moved
// part's centre lies in one of them); and how far it may shrink with
// `--ovela-min-scale` (0.6 unless said). A part is moved and shrunk with the
// `translate` and `scale` properties, which leave the theme's own `transform` alone.
// The sparkles' stars that would cover content are hidden one by one.
const PLACE_GAP = 8;
// The least room kept between a part and content, so that rounding a move to whole
// pixels never makes them touch.
const PLACE_CLEARANCE = 1;
const PLACE_SCALES = [1, 0.85, 0.7];
// A move lines the part up with an edge of the frame or of content; only the edges
// nearest its place are tried, so a page full of text costs no more than a few.
const PLACE_EDGES = 48;
const DEFAULT_MIN_SCALE = 0.6;
// The parts placed, in order; a part that follows another (the ribbon lies on the
// polaroid) first tries the same move as the part it follows.
const PLACED_PARTS = [["brand"], ["polaroid"], ["signature"], ["ribbon", "polaroid"]];

const intersects = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const boxAt = (left, top, width, height) => ({ left, top, width, height, right: left + width, bottom: top + height });
const centreOf = (box) => [box.left + box.width / 2, box.top + box.height / 2];

const shownNow = (element) =>
  typeof element.checkVisibility !== "function" ||
  element.checkVisibility({ opacityProperty: true, visibilityProperty: true });

// The boxes that lie in `frame` of the home view's visible text, buttons and inputs:
// those of the home region, of the shell's headers and of the composer. The rest of the
// shell is not searched: a long page under the home view costs nothing.
const contentBoxes = (shell, home, frame) => {
  const boxes = [];
  const add = (rect) => {
    if (rect.width > 0 && rect.height > 0 && intersects(rect, frame)) boxes.push(boxAt(rect.left, rect.top, rect.width, rect.height));
  };
  const composer = queryFirst(names.composer[0], shell) || queryFirst(names.composer[1], shell);
  const scopes = [home, ...shell.querySelectorAll("header"), composer].filter(Boolean);
  const range = document.createRange();
  for (const scope of scopes) {
    const walker = document.createTreeWalker(scope, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.nodeValue.trim() || !node.parentElement || !shownNow(node.parentElement)) continue;
      range.selectNodeContents(node);
      for (const rect of range.getClientRects()) add(rect);
    }
    const controls = [...scope.querySelectorAll(names.content)];
    if (scope.matches(names.content)) controls.push(scope);
    for (const control of controls) if (shownNow(control)) add(control.getBoundingClientRect());
  }
  return boxes;
};

// Where the theme allows a part: areas of the frame, or null for "stay".
const AREAS = {
  anywhere: [0, 0, 1, 1], top: [0, 0, 1, 0.5], bottom: [0, 0.5, 1, 1], left: [0, 0, 0.5, 1], right: [0.5, 0, 1, 1],
  "top-left": [0, 0, 0.5, 0.5], "top-right": [0.5, 0, 1, 0.5], "bottom-left": [0, 0.5, 0.5, 1], "bottom-right": [0.5, 0.5, 1, 1],
};
const allowedAreas = (style, frame) => {
  const words = style.getPropertyValue(properties.places).trim().toLowerCase().split(/[\s,]+/).filter(Boolean);
  if (words.includes("stay")) return null;
  const known = words.filter((word) => word in AREAS);
  return (known.length ? known : ["anywhere"]).map((word) => {
    const [x0, y0, x1, y1] = AREAS[word];
    return boxAt(frame.left + x0 * frame.width, frame.top + y0 * frame.height, (x1 - x0) * frame.width, (y1 - y0) * frame.height);
  });
};
const scalesFor = (style) => {
  const asked = parseFloat(style.getPropertyValue(properties.minScale));
  const least = Number.isFinite(asked) ? Math.min(1, Math.max(0.1, asked)) : DEFAULT_MIN_SCALE;
  return [...PLACE_SCALES.filter((scale) => scale > least), least];
};

// The part's box where the theme puts it: its box now, less the move and the scale
// this script gave it (both about the part's centre).
const placementOf = (element) => {
  const [dx = 0, dy = 0] = element.style.getPropertyValue("translate").split(/\s+/).map(parseFloat).filter(Number.isFinite);
  const scale = parseFloat(element.style.getPropertyValue("scale")) || 1;
  return { dx, dy, scale };
};
const themeBox = (element) => {
  const now = element.getBoundingClientRect();
  const { dx, dy, scale } = placementOf(element);
  const [x, y] = centreOf(now);
  const width = now.width / scale;
  const height = now.height / scale;
  return boxAt(x - dx - width / 2, y - dy - height / 2, width, height);
};

// The nearest free box of the part at `scale`: moved as the part it follows first (when
// it follows one), in place next, then on the edges of the frame and of the content (a
// gap away), inside the frame and the allowed areas.
const nearestFree = (base, scale, frame, areas, obstacles, leaderMove) => {
  const width = base.width * scale;
  const height = base.height * scale;
  const [cx, cy] = centreOf(base);
  const free = (box) => {
    const around = boxAt(box.left - PLACE_CLEARANCE, box.top - PLACE_CLEARANCE, box.width + 2 * PLACE_CLEARANCE,
                         box.height + 2 * PLACE_CLEARANCE);
    return !obstacles.some((obstacle) => intersects(around, obstacle));
  };
  const inPlace = boxAt(cx - width / 2, cy - height / 2, width, height);
  const followed = leaderMove && boxAt(inPlace.left + leaderMove.dx, inPlace.top + leaderMove.dy, width, height);
  for (const box of [followed, inPlace]) if (box && free(box)) return box;
  if (areas === null) return null;
  const nearest = (values, from) =>
    [...new Set(values.map(Math.round))].sort((a, b) => Math.abs(a - from) - Math.abs(b - from)).slice(0, PLACE_EDGES);
  const xs = nearest([frame.left + PLACE_GAP, frame.right - width - PLACE_GAP,
                      ...obstacles.flatMap((o) => [o.right + PLACE_GAP, o.left - width - PLACE_GAP])], inPlace.left);
  const ys = nearest([frame.top + PLACE_GAP, frame.bottom - height - PLACE_GAP,
                      ...obstacles.flatMap((o) => [o.bottom + PLACE_GAP, o.top - height - PLACE_GAP])], inPlace.top);
  const inFrame = (box) => box.left >= frame.left && box.right <= frame.right && box.top >= frame.top && box.bottom <= frame.bottom;
  const allowed = (box) => {
    const [x, y] = centreOf(box);
    return areas.some((area) => x >= area.left && x <= area.right && y >= area.top && y <= area.bottom);
  };
  const candidates = [];
  for (const x of xs) for (const y of ys) candidates.push([Math.hypot(x - inPlace.left, y - inPlace.top), x, y]);
  candidates.sort((a, b) => a[0] - b[0]);
  for (const [, x, y] of candidates) {
    const box = boxAt(x, y, width, height);
    if (inFrame(box) && allowed(box) && free(box)) return box;
  }
  return null;
};

// Writes where the part goes: "kept", "moved", "scaled" (maybe moved too), "hidden",
// or "followed" (moved with the part it follows, as `leaderMove` says).
const showPlacement = (element, base, box, leaderMove) => {
  let outcome = "hidden";
  if (box) {
    const [bx, by] = centreOf(base);
    const [x, y] = centreOf(box);
    const dx = Math.round(x - bx);
    const dy = Math.round(y - by);
    const scale = Math.round((box.width / base.width) * 100) / 100;
    if (dx || dy) setProperty(element, "translate", dx + "px " + dy + "px", "important");
    else removeProperty(element, "translate");
    if (scale !== 1) setProperty(element, "scale", String(scale), "important");
    else removeProperty(element, "scale");
    setProperty(element, "visibility", "visible", "important");
    const followed = leaderMove && Math.abs(x - bx - leaderMove.dx) < 0.5 && Math.abs(y - by - leaderMove.dy) < 0.5;
    outcome = scale !== 1 ? "scaled" : !dx && !dy ? "kept" : followed ? "followed" : "moved";
  } else {
    removeProperty(element, "translate");
    removeProperty(element, "scale");
    setProperty(element, "visibility", "hidden", "important");
  }
  if (element.getAttribute(names.placement) !== outcome) element.setAttribute(names.placement, outcome);
};
// Gives the part back to its theme; `mark` is the placement word left on it, or null.
const leaveToTheme = (element, mark) => {
  removeProperty(element, "translate");
  removeProperty(element, "scale");
  setProperty(element, "visibility", "visible", "important");
  if (mark === null && element.hasAttribute(names.placement)) element.removeAttribute(names.placement);
  if (mark !== null && element.getAttribute(names.placement) !== mark) element.setAttribute(names.placement, mark);
};

// The last search's answer for each part: a pass over a page laid out as before
// (most passes: Codex re-rendered something that kept its place) searches nothing.
const lastPlaces = new Map();
const boxKey = (box) => [box.left, box.top, box.width, box.height].map((n) => Math.round(n * 100) / 100).join(",");

// Places the overlay's parts over `frame` (the overlay's box) clear of the content of
// the shell and its home region; without a home region gives every part back to its
// theme.
const placeParts = (chrome, frame, shell, home) => {
  const elements = PLACED_PARTS.map(([part]) => chrome.querySelector("." + parts[part]));
  const stars = chrome.querySelectorAll("." + parts.sparkles + " > i");
  if (!home) {
    for (const element of elements) if (element) leaveToTheme(element, null);
    for (const star of stars) removeProperty(star, "visibility");
    return;
  }
  // Everything is read before anything is written, so the page is laid out once.
  const obstacles = contentBoxes(shell, home, frame);
  const plans = PLACED_PARTS.map(([part, follows], i) => {
    const element = elements[i];
    if (!element) return null;
    const base = themeBox(element);
    if (base.width === 0 || base.height === 0) {
      leaveToTheme(element, "kept");  // nothing shown, nothing covered
      return null;
    }
    const style = getComputedStyle(element);
    return { part, follows, element, base, areas: allowedAreas(style, frame), scales: scalesFor(style) };
  });
  const starsFree = [...stars].map((star) => !obstacles.some((obstacle) => intersects(star.getBoundingClientRect(), obstacle)));
  const moves = {};
  const obstaclesKey = obstacles.map(boxKey).join(" ");
  for (const plan of plans) {
    if (!plan) continue;
    const leaderMove = (plan.follows && moves[plan.follows]) || null;
    const key = [boxKey(plan.base), boxKey(frame), plan.scales, JSON.stringify(plan.areas), JSON.stringify(leaderMove),
                 obstaclesKey].join("|");
    const last = lastPlaces.get(plan.part);
    let box = last && last.key === key ? last.box : undefined;
    for (let i = 0; box === undefined && i < plan.scales.length; i++) {
      box = nearestFree(plan.base, plan.scales[i], frame, plan.areas, obstacles, leaderMove) || undefined;
    }
    box = box || null;
    lastPlaces.set(plan.part, { key, box });
    if (box) {
      const [bx, by] = centreOf(plan.base);
      const [x, y] = centreOf(box);
      moves[plan.part] = { dx: x - bx, dy: y - by };
    }
    showPlacement(plan.element, plan.base, box, leaderMove);
  }
  stars.forEach((star, i) => {
    if (starsFree[i]) removeProperty(star, "visibility");
    else setProperty(star, "visibility", "hidden", "important");
  });
};
