import { createRoot, createSignal } from "solid-js";

export type ToastKind = "Default" | "Success" | "Error" | "Warning" | "Info" | "Loading";

export interface Toast {
  id: number;
  title: string;
  description: string;
  kind: ToastKind;
}

export const MAX_TOASTS = 6;
export const ERROR_LIFETIME_MS = 4500;
export const TOAST_LIFETIME_MS = 3200;

const store = createRoot(() => createSignal<Toast[]>([]));
export const toasts = store[0];
const setToasts = store[1];
let lastId = 0;

export function pushToast(title: string, description: string, kind: ToastKind): number {
  const id = ++lastId;
  setToasts((list) => [...list, { id, title, description, kind }].slice(-MAX_TOASTS));
  setTimeout(() => dismissToast(id), kind === "Error" ? ERROR_LIFETIME_MS : TOAST_LIFETIME_MS);
  return id;
}

export function dismissToast(id: number): void {
  setToasts((list) => (list.some((toast) => toast.id === id) ? list.filter((toast) => toast.id !== id) : list));
}

export const notifySuccess = (title: string, description = "") => pushToast(title, description, "Success");
export const notifyError = (title: string, description = "") => pushToast(title, description, "Error");
