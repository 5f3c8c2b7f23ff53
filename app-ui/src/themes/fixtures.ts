import type { ThemeMetadata } from "./theme_metadata";

// A listing row for tests; fields not given take a plain installed theme's values.
export function themeRow(fields: Partial<ThemeMetadata> = {}): ThemeMetadata {
  return {
    id: "aurora",
    name: "Aurora",
    location: "/themes/aurora-1.tintorel",
    previewImg: null,
    previewColors: [],
    isApplied: false,
    source: "installed",
    version: 1,
    remoteVersion: null,
    updateAvailable: false,
    themeUrl: null,
    ...fields,
  };
}
