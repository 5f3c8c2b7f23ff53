// When a pass runs: after Codex changed what the theme touches, and when a reading
// every few seconds differs from the last pass's.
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
const schedulePass = () => {
  clearTimeout(pendingReapply);
  pendingReapply = setTimeout(ensure, REAPPLY_DELAY_MS);
};
const observer = new MutationObserver((records) => { if (touchesTheme(records)) schedulePass(); });
// A window or a shell that changes size (the sidebar dragged), or a home region whose
// content takes another size, calls for a pass too: the overlay's parts are placed
// again. Only the boxes this pass found are watched.
const resizes = typeof ResizeObserver === "function" ? new ResizeObserver(schedulePass) : null;
let watchedBoxes = [];
const watchBoxes = () => {
  const boxes = [placed.shell, placed.home].filter(Boolean);
  if (!resizes || (boxes.length === watchedBoxes.length && boxes.every((box, i) => box === watchedBoxes[i]))) return;
  resizes.disconnect();
  for (const box of boxes) resizes.observe(box);
  watchedBoxes = boxes;
};
// A full pass. The records of its own writes are dropped before they are delivered,
// so the observer wakes for Codex's changes only.
const ensure = () => {
  const applied = applyTheme();
  observer.takeRecords();
  watchBoxes();
  lastReading = reading();
  return applied;
};
// Catches what the observer does not see: attributes Codex set, a resized window.
const interval = setInterval(() => { if (reading() !== lastReading) ensure(); }, REAPPLY_INTERVAL_MS);
