import { commands } from "../bridge/command_client";
import { ThemeListPage } from "./theme_list_page";

export function LibraryPage() {
  return (
    <ThemeListPage
      texts={{
        title: "library.title",
        subtitle: "library.subtitle",
        loading: "library.loading",
        error: "library.error",
        empty: "library.empty",
      }}
      load={() => commands.retrieveLocalThemeList()}
      refreshable={false}
      deleteAllowed={true}
    />
  );
}
