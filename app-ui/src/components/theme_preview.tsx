import { createResource, For, Show, type JSX } from "solid-js";
import { commands } from "../bridge/command_client";
import { gradientStyle, swatchColors } from "../themes/card_rules";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { createNearView } from "./near_view";

// A data address, or one the window serves itself, is shown as it is; any other goes
// through the program's picture cache.
async function resolvePreview(address: string): Promise<string | null> {
  const trimmed = address.trim();
  if (trimmed === "") return null;
  if (trimmed.startsWith("data:") || trimmed.startsWith("tintorel:")) return trimmed;
  const outcome = await commands.resolveCachedImage(trimmed);
  return outcome.ok ? outcome.value : null;
}

export function ThemePreview(props: { theme: ThemeMetadata; children?: JSX.Element }) {
  const [near, track] = createNearView();
  const [picture] = createResource(
    () => (near() ? props.theme.previewImg : null),
    (address) => resolvePreview(address).catch(() => null),
  );
  return (
    <div ref={track} class="relative h-36 w-full shrink-0 overflow-hidden" style={gradientStyle(props.theme.previewColors)}>
      <Show when={picture()}>
        {(src) => (
          <img src={src()} alt="" loading="lazy" decoding="async" draggable={false} class="absolute inset-0 size-full object-cover" />
        )}
      </Show>
      <div aria-hidden="true" class="absolute inset-0 bg-gradient-to-t from-black/45 via-black/5 to-transparent" />
      <div aria-hidden="true" class="absolute inset-0 bg-[radial-gradient(circle_at_30%_20%,rgb(255_255_255/0.25),transparent_60%)]" />
      {props.children}
      <div class="absolute bottom-3 left-3 flex gap-1.5">
        <For each={swatchColors(props.theme)}>
          {(color) => <span data-swatch class="size-4 rounded-full border border-white/80 shadow-sm" style={{ "background-color": color }} />}
        </For>
      </div>
    </div>
  );
}
