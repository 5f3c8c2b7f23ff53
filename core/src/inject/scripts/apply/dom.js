// Small writes and reads of the page.
// Every write first compares with what is there: Codex's attributes stay
// untouched, and a pass that finds nothing to change changes nothing.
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


const queryFirst = (selector, scope) => {
  try { return (scope || document).querySelector(selector); } catch (_) { return null; }
};
