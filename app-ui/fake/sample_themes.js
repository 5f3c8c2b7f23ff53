// Themes for the fake bridge: a catalog and a library that show every kind of card.
const theme = (fields) => ({
  location: "",
  previewImg: null,
  previewColors: [],
  isApplied: false,
  version: null,
  remoteVersion: null,
  updateAvailable: false,
  themeUrl: null,
  ...fields,
});

export const sampleCatalog = [
  theme({ id: "aurora", name: "Aurora", source: "remote", remoteVersion: 2, themeUrl: "https://themes.example/aurora.tintorel", previewColors: ["#22D3EE", "#ECFEFF", "#083344"] }),
  theme({ id: "sunset", name: "Sunset Boulevard", source: "installed", version: 2, remoteVersion: 3, updateAvailable: true, themeUrl: "https://themes.example/sunset.tintorel", previewColors: ["#F97316", "#FFF7ED", "#431407"], location: "/themes/sunset-2.tintorel" }),
  theme({ id: "forest", name: "Forest Floor", source: "installed", version: 4, remoteVersion: 4, isApplied: true, themeUrl: "https://themes.example/forest.tintorel", previewColors: ["#84CC16", "#F7FEE7", "#1A2E05"], location: "/themes/forest-4.tintorel" }),
  theme({ id: "graphite", name: "Graphite", source: "remote", remoteVersion: 1, themeUrl: "https://themes.example/graphite.tintorel" }),
];

export const sampleLibrary = [
  theme({ id: "lime", name: "Lime Classic", source: "builtin", version: 1, previewColors: ["#65A30D", "#F7FEE7", "#1A2E05"], location: "/share/themes/lime.tintorel" }),
  theme({ id: "forest", name: "Forest Floor", source: "installed", version: 4, isApplied: true, previewColors: ["#84CC16", "#F7FEE7", "#1A2E05"], location: "/themes/forest-4.tintorel" }),
  theme({ id: "sunset", name: "Sunset Boulevard", source: "installed", version: 2, previewColors: ["#F97316", "#FFF7ED", "#431407"], location: "/themes/sunset-2.tintorel" }),
];
