import { Match, Switch } from "solid-js";
import { useApp } from "../state/app_ctx";
import { onShellMouseDown } from "../bridge/window_chrome";
import { Sidebar } from "./sidebar";
import { StatusBar } from "./status_bar";
import { Toaster } from "../toast/toaster";
import { RecommendPage } from "../pages/recommend_page";
import { LibraryPage } from "../pages/library_page";
import { InstallPage } from "../pages/install_page";
import { RestorePage } from "../pages/restore_page";
import { SettingsPage } from "../pages/settings_page";

export function AppShell() {
  const { page } = useApp();
  return (
    <div class="app-shell flex h-full w-full overflow-hidden bg-background text-foreground" onMouseDown={onShellMouseDown}>
      <Sidebar />
      <main class="relative flex min-w-0 flex-1 flex-col overflow-hidden">
        <div aria-hidden="true" class="pointer-events-none absolute inset-0 overflow-hidden">
          <div class="absolute -top-24 right-[10%] size-80 rounded-full bg-primary/12 blur-3xl" />
          <div class="absolute top-1/3 -left-20 size-72 rounded-full bg-chart-1/12 blur-3xl" />
          <div class="absolute -bottom-24 right-1/3 size-96 rounded-full bg-chart-3/10 blur-3xl" />
        </div>
        <div class="content-scroll relative flex min-h-0 flex-1 flex-col overflow-hidden p-6">
          <Switch>
            <Match when={page() === "Recommend"}><RecommendPage /></Match>
            <Match when={page() === "Library"}><LibraryPage /></Match>
            <Match when={page() === "Install"}><InstallPage /></Match>
            <Match when={page() === "Restore"}><RestorePage /></Match>
            <Match when={page() === "Settings"}><SettingsPage /></Match>
          </Switch>
        </div>
        <StatusBar />
      </main>
      <Toaster />
    </div>
  );
}
