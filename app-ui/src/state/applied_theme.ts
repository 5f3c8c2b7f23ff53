import { createSignal } from "solid-js";
import { commands } from "../bridge/command_client";

export interface AppliedTheme {
  id: string;
  name: string;
}

// The theme Codex shows, for the status line: undefined until known, null for the stock look.
const [appliedTheme, setAppliedTheme] = createSignal<AppliedTheme | null | undefined>(undefined);
export { appliedTheme, setAppliedTheme };

export async function learnAppliedTheme(): Promise<void> {
  const listing = await commands.retrieveLocalThemeList();
  if (!listing.ok) return;
  const applied = listing.value.find((theme) => theme.isApplied);
  setAppliedTheme(applied ? { id: applied.id, name: applied.name } : null);
}
