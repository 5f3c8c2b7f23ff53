(() => {
  "use strict";
  const expected = __TINTOREL_EXPECTED_SLOT__;
  const hosts = window.__TINTOREL__ && window.__TINTOREL__.hosts;
  const state = (hosts && hosts.codex) || null;
  const root = document.documentElement;
  const data = root ? root.dataset : {};

  const stylePresent = Boolean(document.getElementById("tintorel-theme-style-codex"));
  const classPresent = Boolean(root) && root.classList.contains("tintorel-codex-skin");
  const installed = Boolean(state) || (stylePresent && classPresent);
  const asNumber = (value) => (value === undefined || value === null || value === "" ? null : Number(value));
  const themeId = state ? state.themeId : data.codexSkinTheme || null;
  const version = state ? asNumber(state.version) : asNumber(data.tintorelThemeVersion);

  const images = state && Array.isArray(state.imageNames) ? state.imageNames.slice() : [];
  const imageVars = {};
  for (const name of images) {
    imageVars[name] = Boolean(root) && root.style.getPropertyValue("--tintorel-image-" + name).trim() !== "";
  }
  const profile = state && typeof state.verifyProfile === "function" ? state.verifyProfile() : null;
  const warnings = profile && Array.isArray(profile.missing) ? profile.missing : [];

  const themeMatches = expected == null ||
    (themeId === expected.id && version === asNumber(expected.version));
  return {
    appId: "codex",
    installed,
    themeId,
    version,
    stylePresent,
    classPresent,
    images,
    imageVars,
    profile,
    warnings,
    pass: installed && stylePresent && themeMatches,
  };
})()
