// Reports what of the theme is in the page; changes nothing. The slot holds the theme
// record the page should show, or null.
(names) => {
  "use strict";
  const expected = __TINTOREL_EXPECTED_SLOT__;
  const hosts = window[names.globalState] && window[names.globalState].hosts;
  const state = (hosts && hosts[names.host]) || null;
  const root = document.documentElement;
  const data = root ? root.dataset : {};

  const stylePresent = Boolean(document.getElementById(names.ids.style));
  const classPresent = Boolean(root) && root.classList.contains(names.rootClasses.skin);
  const installed = Boolean(state) || (stylePresent && classPresent);
  const asNumber = (value) => (value === undefined || value === null || value === "" ? null : Number(value));
  const themeId = state ? state.themeId : data[names.skinData.theme] || null;
  const version = state ? asNumber(state.version) : asNumber(data[names.hostData.version]);

  const images = state && Array.isArray(state.imageNames) ? state.imageNames.slice() : [];
  const imageVars = {};
  for (const name of images) {
    imageVars[name] = Boolean(root) && root.style.getPropertyValue(names.properties.imagePrefix + name).trim() !== "";
  }
  const profile = state && typeof state.verifyProfile === "function" ? state.verifyProfile() : null;
  const warnings = profile && Array.isArray(profile.missing) ? profile.missing : [];

  const themeMatches = expected == null ||
    (themeId === expected.id && version === asNumber(expected.version));
  return {
    appId: names.host,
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
}
