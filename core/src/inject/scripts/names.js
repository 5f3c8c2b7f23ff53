// Every name the page scripts leave in Codex's page or look for there. The build hands
// this object to each script as `names`: no script spells one of these itself.
({
  host: "codex",
  profile: "codex-theme-v1",

  // Window globals: the per-host state, the early-inject wrapper's generations, the
  // newest wrapper's way to run its apply script in the document it was registered in,
  // and the pictures that travel apart from the apply script.
  globalState: "__TINTOREL__",
  earlyGeneration: "__TINTOREL_EARLY_GENERATION__",
  earlyApplied: "__TINTOREL_EARLY_APPLIED__",
  earlyRun: "__TINTOREL_EARLY_RUN__",
  pictures: "__TINTOREL_PICTURES__",

  // Our own elements, the attribute (value "1") that marks the overlay, and the one
  // that tells where the placement put an overlay part ("kept", "moved", "scaled",
  // "hidden", "followed").
  ids: { style: "tintorel-theme-style-codex", chrome: "tintorel-codex-skin-chrome" },
  chromeMarker: "data-tintorel-chrome",
  placement: "data-tintorel-placement",

  // The overlay's parts, by class.
  parts: {
    brand: "ovela-brand",
    note: "ovela-note",
    brandText: "ovela-brand-text",
    brandTitle: "ovela-brand-title",
    brandSubtitle: "ovela-brand-subtitle",
    signature: "ovela-signature",
    sparkles: "ovela-sparkles",
    ribbon: "ovela-ribbon",
    ribbonEmoji: "ovela-ribbon-emoji",
    polaroid: "ovela-polaroid",
  },

  // Classes on the root element.
  rootClasses: { theme: "tintorel-theme", host: "tintorel-host-codex", skin: "tintorel-codex-skin" },
  // Classes on Codex's home region, and on its shell and the overlay while home shows.
  pageClasses: { home: "ovela-home", homeShell: "ovela-home-shell" },

  // Data attributes on the root, by dataset name: the host's marks (left alone when
  // another host owns them) and the skin's.
  hostData: { host: "tintorelHost", theme: "tintorelTheme", version: "tintorelThemeVersion" },
  skinData: { theme: "codexSkinTheme", brand: "codexSkinBrand" },

  // Custom properties on the root; every one of ours begins with a prefix listed here.
  propertyPrefixes: ["--tintorel-", "--ovela-"],
  properties: {
    art: ["--ovela-art", "--tintorel-art"],
    imagePrefix: "--tintorel-image-",
    tagline: "--ovela-tagline",
    projectPrefix: "--ovela-project-prefix",
    projectLabel: "--ovela-project-label",
    composerLeft: "--tintorel-composer-left",
    composerWidth: "--tintorel-composer-width",
    // Read from the theme's style of an overlay part: where it may be moved to and how
    // far it may shrink when it would cover Codex's content.
    places: "--ovela-places",
    minScale: "--ovela-min-scale",
  },

  // Codex's own parts, each a selector and its fallback.
  shell: ["main.main-surface", "main"],
  sidebar: ["aside.app-shell-left-panel", "aside"],
  composer: [".composer-surface-chrome", "[class*='composer']"],
  // What of Codex's page the overlay must leave uncovered, besides its text.
  content: 'button, input, textarea, select, [role="button"], [contenteditable]:not([contenteditable="false"]), a[href]',
})
