import type { JSX } from "solid-js";

export function PageHeader(props: { title: string; subtitle: string; action?: JSX.Element }) {
  return (
    <header class="mb-5 flex shrink-0 items-start justify-between gap-4">
      <div class="min-w-0">
        <h1 class="bg-gradient-to-r from-foreground to-primary bg-clip-text pb-1 text-2xl leading-tight font-bold text-transparent">
          {props.title}
        </h1>
        <p class="text-sm text-muted-foreground">{props.subtitle}</p>
      </div>
      {props.action}
    </header>
  );
}
