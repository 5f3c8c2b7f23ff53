import { BRIDGE_GLOBAL, bridge } from "./bridge_global";
import { errorText } from "./error_text";
import { asDiagnostics } from "./diagnostics";
import type { CdpServerStatus, ThemeMetadata } from "../themes/theme_metadata";
import { asBackgroundSettings, asBool, asNumber, asStatus, asString, asThemeList, asThemeMetadata, asTrySeconds } from "./result_types";

export type Outcome<T> = { ok: true; value: T } | { ok: false; error: string };

async function call<T>(name: string, args: Record<string, unknown>, convert: (v: unknown) => T): Promise<Outcome<T>> {
  let raw: unknown;
  try {
    const invoke = bridge()?.invoke;
    if (typeof invoke !== "function") throw `${BRIDGE_GLOBAL}.invoke is undefined`;
    raw = await invoke(name, args);
  } catch (reason) {
    return { ok: false, error: errorText(reason) };
  }
  try {
    return { ok: true, value: convert(raw) };
  } catch (problem) {
    return { ok: false, error: problem instanceof Error ? problem.message : errorText(problem) };
  }
}

// Outside the window (an ordinary browser) there is no bridge at all, and the page carries
// on as if these commands had worked. Once there is a bridge, its every failure counts,
// whatever its words.
function outsideShell(): boolean {
  return bridge() === undefined;
}

async function tolerant(name: string, args: Record<string, unknown>): Promise<Outcome<null>> {
  return outsideShell() ? { ok: true, value: null } : call(name, args, () => null);
}

const any = () => null;

export const commands = {
  cdpStatus: (): Promise<Outcome<CdpServerStatus>> => call("cdp_status", {}, asStatus),
  fetchRemoteThemeCatalog: (force: boolean) => call("fetch_remote_theme_catalog", { force }, asThemeList),
  retrieveLocalThemeList: () => call("retrieve_local_theme_list", {}, asThemeList),
  resolveCachedImage: async (url: string): Promise<Outcome<string | null>> =>
    outsideShell() ? { ok: true, value: null } : call("resolve_cached_image", { url }, asString),
  applyTheme: (theme: ThemeMetadata) =>
    tolerant("apply_theme", theme.themeUrl == null ? { theme_id: theme.id } : { theme_id: theme.id, theme_url: theme.themeUrl }),
  downloadTheme: (themeUrl: string) => call("download_theme", { theme_url: themeUrl }, asThemeMetadata),
  deleteTheme: (themeId: string) => call("delete_theme", { theme_id: themeId }, any),
  installTheme: (fileName: string, content: string) =>
    call("install_theme", { file_name: fileName, content }, asThemeMetadata),
  restoreTheme: () => tolerant("restore_theme", {}),
  // A library or built-in theme by its id; a catalog package not installed by its address.
  tryTheme: (theme: ThemeMetadata) =>
    call("try_theme", theme.source === "remote" ? { theme_url: theme.themeUrl ?? "" } : { theme_id: theme.id }, asTrySeconds),
  stopTry: () => call("stop_try", {}, any),
  hasConfigBackup: () => call("has_config_backup", {}, asBool),
  getCdpPort: () => call("get_cdp_port", {}, asNumber),
  setCdpPort: (port: number) => call("set_cdp_port", { port }, asNumber),
  setWindowAppearance: (dark: boolean) => tolerant("set_window_appearance", { dark }),
  getBackgroundSettings: () => call("get_background_settings", {}, asBackgroundSettings),
  setBackgroundSettings: (change: { keep_themed_when_closed?: boolean; start_codex_themed?: boolean; restart_codex_to_apply?: boolean }) =>
    call("set_background_settings", change, asBackgroundSettings),
  runDiagnostics: () => call("run_diagnostics", {}, asDiagnostics),
};
