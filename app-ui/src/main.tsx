import { render } from "solid-js/web";
import "./styles.css";
import { AppProvider } from "./state/app_ctx";
import { AppShell } from "./shell/app_shell";
import { BRIDGE_GLOBAL, bridge } from "./bridge/bridge_global";

// Run by `npm run dev` in an ordinary browser: a stand-in bridge serves sample themes.
if (import.meta.env.DEV && !bridge()) {
  const { installFakeBridge } = await import("../fake/fake_bridge.js");
  const { sampleCatalog, sampleLibrary } = await import("../fake/sample_themes.js");
  // Long work takes a moment, as in the window, so its progress can be seen.
  const delays = { apply_theme: 2500, restore_theme: 2000, try_theme: 800, download_theme: 800, install_theme: 600 };
  installFakeBridge(BRIDGE_GLOBAL, { catalog: sampleCatalog, library: sampleLibrary, delays });
}

render(
  () => (
    <AppProvider>
      <AppShell />
    </AppProvider>
  ),
  document.body,
);
