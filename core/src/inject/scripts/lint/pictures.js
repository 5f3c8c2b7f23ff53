// Each theme picture: its natural size, and the largest box that shows it (as a
// background, a mask or an img) in the page now.
const pictureSizes = async () => {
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
  return Object.fromEntries(Object.entries(pictures).map(([name, { url, ...sizes }]) => [name, sizes]));
};
