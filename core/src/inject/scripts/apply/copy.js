// The overlay's texts: the theme's brand copy over the defaults.
const copy = {
  brandTitle: theme.displayName || theme.id || "Tintorel",
  brandSubtitle: "",
  signature: "",
  tagline: "",
  projectPrefix: "",
  projectLabel: "",
  ribbon: "\u2726",
};
if (theme.copy && typeof theme.copy === "object") {
  for (const key of Object.keys(theme.copy)) copy[key] = theme.copy[key];
}
const copyText = (key) => (copy[key] == null ? "" : String(copy[key]));
