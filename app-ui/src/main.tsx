import { render } from "solid-js/web";
import "./styles.css";
import { AppProvider } from "./state/app_ctx";
import { AppShell } from "./shell/app_shell";
import { BRIDGE_GLOBAL, bridge } from "./bridge/bridge_global";

// Run by `npm run dev` in an ordinary browser: a stand-in bridge serves sample themes.
if (import.meta.env.DEV && !bridge()) {
  const { installFakeBridge } = await import("../fake/fake_bridge.js");
  const { sampleCatalog, sampleLibrary } = await import("../fake/sample_themes.js");
  installFakeBridge(BRIDGE_GLOBAL, { catalog: sampleCatalog, library: sampleLibrary });
}

render(
  () => (
    <AppProvider>
      <AppShell />
    </AppProvider>
  ),
  document.body,
);
