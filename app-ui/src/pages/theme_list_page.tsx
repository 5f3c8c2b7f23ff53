import { createSignal, For, Match, onMount, Show, Switch, type JSX } from "solid-js";
import { createStore, reconcile } from "solid-js/store";
import { LoaderCircle, RefreshCw } from "../components/icons";
import type { Outcome } from "../bridge/command_client";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { afterApply, afterDelete, afterDownload } from "../themes/list_updates";
import { notifyError } from "../toast/toast_store";
import { useApp } from "../state/app_ctx";
import { onAppliedChange } from "../state/long_work";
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
}

// The frame shared by the catalog and library pages: header, the four states, the card grid.
export function ThemeListPage(props: ThemeListPageProps) {
  const { t } = useApp();
  // Updated in place by id, so cards keep their state (busy flags, resolved picture) across changes.
  const [state, setState] = createStore<{ list: ThemeMetadata[] | null }>({ list: null });
  const list = () => state.list;
  const setList = (next: ThemeMetadata[]) => setState("list", reconcile(next, { key: "id" }));
  const [failed, setFailed] = createSignal(false);
  const [refreshing, setRefreshing] = createSignal(false);
  let errorNotified = false;

  const load = async (force: boolean) => {
    setRefreshing(force);
    const outcome = await props.load(force);
    setRefreshing(false);
    if (!outcome.ok) {
      setFailed(true);
      if (!errorNotified) notifyError(t(props.texts.error), outcome.error);
      errorNotified = true;
      return;
    }
    setFailed(false);
    setList(outcome.value);
    props.onLoaded?.(outcome.value);
  };
  const refresh = () => void load(true);
  onMount(() => void load(false));
  onAppliedChange((id) => {
    const current = list();
    if (current) setList(afterApply(current, id));
  });

  const refreshButton = (): JSX.Element => (
    <Button variant="outline" disabled={refreshing()} onClick={refresh}>
      <RefreshCw class={`size-4 ${refreshing() ? "animate-spin" : ""}`} />
      {refreshing() ? t("recommend.refreshing") : t("recommend.refresh")}
    </Button>
  );
  const box = "flex h-48 flex-col items-center justify-center gap-3 rounded-2xl border-2 border-dashed border-border p-4 text-center text-sm text-muted-foreground";

  return (
    <section class="flex min-h-0 flex-1 flex-col">
      <PageHeader title={t(props.texts.title)} subtitle={t(props.texts.subtitle)} action={props.refreshable ? refreshButton() : undefined} />
      <div class="min-h-0 flex-1 overflow-y-auto p-1">
        <Switch>
          <Match when={failed()}>
            <div class={box}>
              <p>{t(props.texts.error)}</p>
              <Show when={props.refreshable}>{refreshButton()}</Show>
            </div>
          </Match>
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
                      onDownloaded={(cardId, stored) => setList(afterDownload(list() ?? [], cardId, stored))}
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
