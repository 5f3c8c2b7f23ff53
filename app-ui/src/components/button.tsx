import { splitProps, type JSX } from "solid-js";

export type ButtonVariant = "primary" | "outline" | "destructive" | "destructiveOutline" | "ghost";

const VARIANTS: Record<ButtonVariant, string> = {
  primary: "bg-primary text-primary-foreground shadow-sm hover:bg-primary/90",
  outline: "border border-border bg-card/60 hover:bg-accent hover:text-accent-foreground",
  destructive: "bg-destructive text-white shadow-sm hover:bg-destructive/90",
  destructiveOutline: "border border-destructive/40 text-destructive hover:bg-destructive/10",
  ghost: "hover:bg-accent hover:text-accent-foreground",
};

export function buttonClass(variant: ButtonVariant, extra = ""): string {
  return `inline-flex shrink-0 items-center justify-center gap-1.5 rounded-lg px-3 h-9 text-sm font-medium whitespace-nowrap transition-[color,background-color,transform] active:scale-[0.97] disabled:pointer-events-none disabled:opacity-60 ${VARIANTS[variant]} ${extra}`;
}

export function Button(props: JSX.ButtonHTMLAttributes<HTMLButtonElement> & { variant?: ButtonVariant }) {
  const [own, rest] = splitProps(props, ["variant", "class"]);
  return <button type="button" class={buttonClass(own.variant ?? "primary", own.class)} {...rest} />;
}
