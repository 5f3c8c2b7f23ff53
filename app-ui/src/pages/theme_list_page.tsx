import { createSignal, For, Match, onMount, Show, Switch, type JSX } from "solid-js";
import { createStore, reconcile } from "solid-js/store";
import { LoaderCircle, RefreshCw } from "../components/icons";
import type { Outcome } from "../bridge/command_client";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { afterApply, afterDelete, afterDownload } from "../themes/list_updates";
import { notifyError } from "../toast/toast_store";
import { useApp } from "../state/app_ctx";
import { onAppliedChange, onDownloaded } from "../state/long_work";
import type { MessageKey } from "../i18n/translate";
import { PageHeader } from "../components/page_header";
import { ThemeCard } from "../components/theme_card";
import { Button } from "../components/button";

export interface ThemeListTexts {
  title: MessageKey;
  subtitle: MessageKey;
  loading: MessageKey;
  error: MessageKey;
  empty: MessageKey;
}

export interface ThemeListPageProps {
  texts: ThemeListTexts;
  // force is true for every reload after the first.
  load: (force: boolean) => Promise<Outcome<ThemeMetadata[]>>;
  refreshable: boolean;
  deleteAllowed: boolean;
  onLoaded?: (list: ThemeMetadata[]) => void;
  // What to list when `load` fails: the themes on this device while the catalog is offline.
  offline?: () => Promise<Outcome<ThemeMetadata[]>>;
}

// The frame shared by the catalog and library pages: header, the four states, the card grid.
export function ThemeListPage(props: ThemeListPageProps) {
  const { t } = useApp();
  // Updated in place by id, so cards keep their state (busy flags, resolved picture) across changes.
  const [state, setState] = createStore<{ list: ThemeMetadata[] | null }>({ list: null });
  const list = () => state.list;
  const setList = (next: ThemeMetadata[]) => setState("list", reconcile(next, { key: "id" }));
  // Why the last load failed, shown where the list would be; null once a load works.
  const [failure, setFailure] = createSignal<string | null>(null);
  const [refreshing, setRefreshing] = createSignal(false);
  let errorNotified = false;

  const load = async (force: boolean) => {
    setRefreshing(true);
    const outcome = await props.load(force);
    if (!outcome.ok) {
      const local = props.offline ? await props.offline() : null;
      if (local?.ok) setList(local.value);
      else setState("list", null);
      setRefreshing(false);
      setFailure(outcome.error);
      if (!errorNotified) notifyError(t(props.texts.error), outcome.error);
      errorNotified = true;
      return;
    }
    setRefreshing(false);
    setFailure(null);
    setList(outcome.value);
    props.onLoaded?.(outcome.value);
  };
  const refresh = () => void load(true);
  onMount(() => void load(false));
  onDownloaded(({ cardId, stored }) => {
    const current = list();
    if (current) setList(afterDownload(current, cardId, stored));
  });
  onAppliedChange((id) => {
    const current = list();
    if (current) setList(afterApply(current, id));
  });

  // The first load shows the loading state, not a busy Refresh.
  const reloading = () => refreshing() && (list() !== null || failure() !== null);
  const refreshButton = (): JSX.Element => (
    <Button variant="outline" disabled={refreshing()} onClick={refresh}>
      <RefreshCw class={`size-4 ${reloading() ? "animate-spin" : ""}`} />
      {reloading() ? t("recommend.refreshing") : t(props.refreshable ? "recommend.refresh" : "work.retry")}
    </Button>
  );
  const box = "flex h-48 flex-col items-center justify-center gap-3 rounded-2xl border-2 border-dashed border-border p-4 text-center text-sm text-muted-foreground";
  // The reason and the one way forward, where the list would be.
  const failureBox = (reason: string): JSX.Element => (
    <div class={box} role="alert" data-load-failure>
      <p class="font-medium text-foreground">{t(props.texts.error)}</p>
      <p class="max-w-lg break-words text-xs">{reason}</p>
      {refreshButton()}
    </div>
  );

  return (
    <section class="flex min-h-0 flex-1 flex-col">
      <PageHeader
        title={t(props.texts.title)}
        subtitle={t(props.texts.subtitle)}
        action={props.refreshable && failure() === null ? refreshButton() : undefined}
      />
      <div class="min-h-0 flex-1 overflow-y-auto p-1">
        <Show when={failure() !== null && list() !== null}>
          <div class="mb-4 flex flex-wrap items-center gap-3 rounded-2xl border border-update/50 bg-update/10 px-4 py-3 text-sm" role="alert" data-offline>
            <div class="min-w-0 flex-1">
              <p class="font-medium">{t("recommend.offline")}</p>
              <p class="break-words text-xs text-muted-foreground">{failure()}</p>
            </div>
            {refreshButton()}
          </div>
        </Show>
        <Switch>
          <Match when={failure() !== null && list() === null}>{failureBox(failure() ?? "")}</Match>
          <Match when={list() === null}>
            <div class="flex h-48 flex-col items-center justify-center gap-3 text-sm text-muted-foreground" role="status">
              <LoaderCircle class="size-8 animate-spin text-primary" />
              <p>{t(props.texts.loading)}</p>
            </div>
          </Match>
          <Match when={list()?.length === 0}>
            <div class={box}>
              <p>{t(props.texts.empty)}</p>
            </div>
          </Match>
          <Match when={list()}>
            {(themes) => (
              <div class="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-3">
                <For each={themes()}>
                  {(theme) => (
                    <ThemeCard
                      theme={theme}
                      deleteAllowed={props.deleteAllowed}
                      onDeleted={(id) => setList(afterDelete(list() ?? [], id))}
                    />
                  )}
                </For>
              </div>
            )}
          </Match>
        </Switch>
      </div>
    </section>
  );
}
