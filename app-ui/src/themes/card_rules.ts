import type { JSX } from "solid-js";
import { isCssColor } from "./css_color";
import type { ThemeMetadata } from "./theme_metadata";

export const DEFAULT_PREVIEW_COLORS = ["#84CC16", "#F7FEE7", "#1A2E05"] as const;
// A theme that names no colours at all gets a plain grey placeholder, not the defaults,
// which would make different themes look alike.
export const NEUTRAL_PREVIEW_COLORS = ["#C9CCC7", "#F1F2F0", "#5F645D"] as const;

// The theme's colour at a position when it is one, else the default of that position
// (none past the third).
function shownColor(colors: readonly string[], position: number): string | undefined {
  const color = colors[position];
  return color !== undefined && isCssColor(color) ? color : DEFAULT_PREVIEW_COLORS[position];
}

export function gradientStyle(colors: readonly string[]): JSX.CSSProperties {
  const [a, b, c] = colors.length === 0 ? NEUTRAL_PREVIEW_COLORS : DEFAULT_PREVIEW_COLORS.map((_, i) => shownColor(colors, i));
  return { background: `linear-gradient(135deg, ${a} 0%, ${b} 55%, ${c} 100%)` };
}

export function swatchColors(theme: ThemeMetadata): readonly string[] {
  const colors = theme.previewColors;
  return colors.flatMap((_, i) => shownColor(colors, i) ?? []);
}

export function showsDelete(theme: ThemeMetadata, deleteAllowed: boolean): boolean {
  return deleteAllowed && theme.source === "installed";
}

export function showsDownload(theme: ThemeMetadata): boolean {
  return (theme.themeUrl ?? "").trim() !== "" && (theme.source === "remote" || theme.updateAvailable);
}

// A catalog package is tried from its address, anything on this device by its id; the
// applied theme is already on show.
export function showsTry(theme: ThemeMetadata): boolean {
  if (theme.isApplied) return false;
  return theme.source !== "remote" || (theme.themeUrl ?? "").trim() !== "";
}

// "v3", or the update hint "{hint} (v2 → v3)" when the catalog has a newer version.
export function versionLine(theme: ThemeMetadata, updateHint: string): string {
  if (theme.updateAvailable) return `${updateHint} (v${theme.version ?? ""} → v${theme.remoteVersion ?? ""})`;
  const version = theme.version ?? theme.remoteVersion;
  return version === null ? "—" : `v${version}`;
}
