// The instance's state in the page, and its first pass.
global.hosts[names.host] = {
  cleanup,
  ensure,
  observer,
  interval,
  themeId: theme.id,
  version: theme.version,
  imageNames,
  profileId: names.profile,
  verifyProfile,
  // Called by the pictures script once it has published pictures.
  showPictures: () => { if (takePictures()) ensure(); },
};
if (document.documentElement) observer.observe(document.documentElement, { childList: true, subtree: true });
window.addEventListener("resize", schedulePass);
ensure();
return { installed: true, appId: names.host, themeId: theme.id, version: theme.version, images: imageNames.slice() };
