// Everything this instance added, removed again.
const cleanup = () => {
  observer.disconnect();
  if (resizes) resizes.disconnect();
  window.removeEventListener("resize", schedulePass);
  clearTimeout(pendingReapply);
  clearInterval(interval);
  for (const url of ownedObjectUrls.splice(0)) {
    try { URL.revokeObjectURL(url); } catch (_) { /* already gone */ }
  }
  for (const id of Object.values(ids)) {
    const element = document.getElementById(id);
    if (element) element.remove();
  }
  for (const className of Object.values(pageClasses)) {
    for (const element of document.querySelectorAll("." + className)) element.classList.remove(className);
  }
  const root = document.documentElement;
  if (root) {
    root.classList.remove(...Object.values(rootClasses));
    for (let i = root.style.length - 1; i >= 0; i--) {
      const name = root.style[i];
      if (names.propertyPrefixes.some((prefix) => name.startsWith(prefix))) root.style.removeProperty(name);
    }
    if (root.dataset[hostData.host] === names.host) {
      for (const key of Object.values(hostData)) delete root.dataset[key];
    }
    for (const key of Object.values(skinData)) delete root.dataset[key];
  }
  delete global.hosts[names.host];
  return true;
};
