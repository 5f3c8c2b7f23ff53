import { commands } from "../bridge/command_client";
import { useApp } from "../state/app_ctx";
import { notifySuccess } from "../toast/toast_store";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { ThemeListPage } from "./theme_list_page";

// "Aurora", or "Aurora (+2)" when two more themes have updates too.
export function updateNotice(list: readonly ThemeMetadata[]): string | null {
  const updates = list.filter((theme) => theme.updateAvailable);
  if (updates.length === 0) return null;
  return updates.length === 1 ? updates[0].name : `${updates[0].name} (+${updates.length - 1})`;
}

export function RecommendPage() {
  const { t } = useApp();
  let updatesNotified = false;
  const onLoaded = (list: ThemeMetadata[]) => {
    const notice = updateNotice(list);
    if (notice === null || updatesNotified) return;
    updatesNotified = true;
    notifySuccess(t("recommend.update.notify"), notice);
  };
  return (
    <ThemeListPage
      texts={{
        title: "recommend.title",
        subtitle: "recommend.subtitle",
        loading: "recommend.loading",
        error: "recommend.error",
        empty: "recommend.empty",
      }}
      load={(force) => commands.fetchRemoteThemeCatalog(force)}
      refreshable={true}
      deleteAllowed={false}
      onLoaded={onLoaded}
      offline={() => commands.retrieveLocalThemeList()}
    />
  );
}
