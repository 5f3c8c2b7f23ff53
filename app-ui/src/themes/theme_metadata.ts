export type ThemeSource = "builtin" | "installed" | "remote";

// One listing row as the program sends it.
export interface ThemeMetadata {
  id: string;
  name: string;
  location: string;
  previewImg: string | null;
  previewColors: string[];
  isApplied: boolean;
  source: ThemeSource;
  version: number | null;
  remoteVersion: number | null;
  updateAvailable: boolean;
  themeUrl: string | null;
  // Shown in the details when the program knows them.
  author?: string | null;
  appearance?: "light" | "dark" | null;
}

export interface CdpServerStatus {
  connected: boolean;
  port: number;
}
