// The instance's own check of what it keeps in the page, for the verify script.
const verifyProfile = () => {
  const root = document.documentElement;
  const hasValue = (name) => Boolean(root) && root.style.getPropertyValue(name).trim() !== "";
  const missing = [];
  const rootClassPresent = Boolean(root) && root.classList.contains(rootClasses.skin);
  const chromePresent = Boolean(document.getElementById(ids.chrome));
  if (!rootClassPresent) missing.push({ name: "root-class", selectors: ["html." + rootClasses.skin] });
  if (!chromePresent) missing.push({ name: "chrome", selectors: ["#" + ids.chrome] });
  const artNames = [...properties.art, properties.imagePrefix + "hero"];
  if (artDataUrl && !artNames.some(hasValue)) missing.push({ name: "art-variable", selectors: artNames });
  for (const name of imageNames) {
    const property = properties.imagePrefix + name;
    if (!hasValue(property)) missing.push({ name: "image-" + name, selectors: [property] });
  }
  if (!document.getElementById(ids.style)) missing.push({ name: "style", selectors: ["#" + ids.style] });
  return { id: names.profile, pass: missing.length === 0, missing, rootClassPresent, chromePresent, imageNames: imageNames.slice() };
};
