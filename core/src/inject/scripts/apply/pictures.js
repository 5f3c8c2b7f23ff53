// The theme's pictures, as URLs the page can use.
// Images become object URLs: the engine silently drops data URLs of several
// megabytes when they are set as custom property values.
const ownedObjectUrls = [];
// The engine's own decoder where it has one: a picture of megabytes takes a
// byte-by-byte loop hundreds of milliseconds.
const decodeBase64 = (text) => {
  if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
};
const resolveImage = (dataUrl) => {
  if (typeof dataUrl !== "string" || !dataUrl.startsWith("data:")) return null;
  const comma = dataUrl.indexOf(",");
  if (comma < 0) return null;
  const header = dataUrl.slice(5, comma);
  const mime = header.split(/[;,]/)[0] || "application/octet-stream";
  try {
    const bytes = decodeBase64(dataUrl.slice(comma + 1));
    const url = URL.createObjectURL(new Blob([bytes], { type: mime }));
    ownedObjectUrls.push(url);
    return url;
  } catch (_) {
    return dataUrl.length < 100000 ? dataUrl : null;
  }
};
const pictureData = () => {
  if (picturesKey === null) return imageDataUrls;
  const published = window[names.pictures];
  return published && published.key === picturesKey ? published.dataUrls : null;
};
const imageUrls = {};
const imageNames = [];
let artUrl = null;
let artDataUrl = null;
let picturesTaken = false;
// Resolves this theme's pictures once they are there; true when it did so now.
const takePictures = () => {
  if (picturesTaken) return false;
  const dataUrls = pictureData();
  if (!dataUrls || typeof dataUrls !== "object") return false;
  picturesTaken = true;
  for (const name of Object.keys(dataUrls)) {
    if (!/^[a-z0-9][a-z0-9_-]*$/i.test(name)) continue;
    const url = resolveImage(dataUrls[name]);
    if (!url) continue;
    imageUrls[name] = url;
    imageNames.push(name);
  }
  artUrl = imageUrls.hero || null;
  artDataUrl = dataUrls.hero || null;
  return true;
};
takePictures();

const setArt = (root) => {
  for (const name of properties.art) {
    if (artUrl) setProperty(root, name, cssUrl(artUrl));
    else removeProperty(root, name);
  }
};
