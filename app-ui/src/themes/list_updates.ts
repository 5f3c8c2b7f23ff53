import type { ThemeMetadata } from "./theme_metadata";

function withUpdateFlag(theme: ThemeMetadata): ThemeMetadata {
  const { version, remoteVersion } = theme;
  return { ...theme, updateAvailable: remoteVersion !== null && version !== null && version < remoteVersion };
}

// After an apply: that theme is the applied one, installed unless it is built in (a
// built-in theme stays one: it cannot be deleted); no other is applied (none at all
// after a restore, id null).
export function afterApply(list: readonly ThemeMetadata[], id: string | null): ThemeMetadata[] {
  return list.map((theme) =>
    theme.id === id
      ? withUpdateFlag({
          ...theme,
          isApplied: true,
          source: theme.source === "builtin" ? "builtin" : "installed",
          version: theme.version ?? theme.remoteVersion,
        })
      : { ...theme, isApplied: false },
  );
}

// After a download: the card's entry (or the stored package's id) is now installed at the stored version.
export function afterDownload(list: readonly ThemeMetadata[], cardId: string, stored: ThemeMetadata): ThemeMetadata[] {
  return list.map((theme) =>
    theme.id === cardId || theme.id === stored.id
      ? withUpdateFlag({
          ...theme,
          source: "installed",
          location: stored.location,
          version: stored.version ?? theme.remoteVersion ?? theme.version,
        })
      : theme,
  );
}

export function afterDelete(list: readonly ThemeMetadata[], id: string): ThemeMetadata[] {
  return list.filter((theme) => theme.id !== id);
}
