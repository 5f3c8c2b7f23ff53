import { createSignal, Match, onCleanup, onMount, Show, Switch } from "solid-js";
import { useApp } from "../state/app_ctx";
import { onShellMouseDown } from "../bridge/window_chrome";
import { followWorkEvents } from "../state/work_progress";
import { followTryEvents } from "../state/long_work";
import { learnAppliedTheme } from "../state/applied_theme";
import { installFile } from "../install/install_file";
import { Upload } from "../components/icons";
import { Sidebar } from "./sidebar";
import { StatusBar } from "./status_bar";
import { WorkPanel } from "./work_panel";
import { TryBar } from "./try_bar";
import { Toaster } from "../toast/toaster";
import { RecommendPage } from "../pages/recommend_page";
import { LibraryPage } from "../pages/library_page";
import { InstallPage } from "../pages/install_page";
import { RestorePage } from "../pages/restore_page";
import { SettingsPage } from "../pages/settings_page";

const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") === true;

export function AppShell() {
  const { t, page, setPage } = useApp();
  const [dragging, setDragging] = createSignal(false);
  onMount(() => {
    const stops = [followWorkEvents(), followTryEvents()];
    onCleanup(() => stops.forEach((stop) => stop()));
    void learnAppliedTheme();
  });

  // A package dropped anywhere in the window is installed; the Install page shows how it went.
  const onDragOver = (event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    setDragging(true);
  };
  const onDrop = (event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    setDragging(false);
    const file = event.dataTransfer?.files[0];
    if (!file) return;
    setPage("Install");
    void installFile(file, t);
  };

  return (
    <div
      class="app-shell flex h-full w-full overflow-hidden bg-background text-foreground"
      onMouseDown={onShellMouseDown}
      onDragOver={onDragOver}
      onDragLeave={(event) => event.relatedTarget === null && setDragging(false)}
      onDrop={onDrop}
    >
      <Sidebar />
      <main class="relative flex min-w-0 flex-1 flex-col overflow-hidden">
        <div aria-hidden="true" class="pointer-events-none absolute inset-0 overflow-hidden">
          <div class="absolute -top-24 right-[10%] size-80 rounded-full bg-primary/12 blur-3xl" />
          <div class="absolute top-1/3 -left-20 size-72 rounded-full bg-chart-1/12 blur-3xl" />
          <div class="absolute -bottom-24 right-1/3 size-96 rounded-full bg-chart-3/10 blur-3xl" />
        </div>
        <div class="content-scroll relative flex min-h-0 flex-1 flex-col overflow-hidden p-6">
          <TryBar />
          <WorkPanel />
          <Switch>
            <Match when={page() === "Recommend"}><RecommendPage /></Match>
            <Match when={page() === "Library"}><LibraryPage /></Match>
            <Match when={page() === "Install"}><InstallPage /></Match>
            <Match when={page() === "Restore"}><RestorePage /></Match>
            <Match when={page() === "Settings"}><SettingsPage /></Match>
          </Switch>
        </div>
        <Toaster />
        <StatusBar />
      </main>
      <Show when={dragging() && page() !== "Install"}>
        <div class="pointer-events-none fixed inset-0 z-[90] grid place-items-center bg-background/70 backdrop-blur-sm" data-drop-anywhere>
          <div class="flex flex-col items-center gap-3 rounded-3xl border-2 border-dashed border-primary bg-card/90 px-10 py-8 text-center">
            <Upload class="size-8 text-primary" />
            <p class="text-base font-semibold">{t("install.drop")}</p>
          </div>
        </div>
      </Show>
    </div>
  );
}
