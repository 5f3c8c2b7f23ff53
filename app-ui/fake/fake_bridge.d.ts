import type { BackgroundSettings } from "../src/bridge/result_types";
import type { ThemeMetadata } from "../src/themes/theme_metadata";

export interface FakeWorld {
  catalog: ThemeMetadata[];
  library: ThemeMetadata[];
  port: number;
  diagnostics: unknown;
  hasConfigBackup: boolean;
  background: BackgroundSettings;
  status: { connected: boolean; port: number; targetCount?: number; targets?: unknown[]; message?: string };
  failures: Record<string, unknown>;
  delays: Record<string, number>;
  holds: Record<string, boolean>;
  installed: ThemeMetadata | null;
  steps: Record<"apply" | "restore" | "try", string[]>;
  pages: Record<"apply" | "restore" | "try", { title: string; url: string; outcome: string; reason?: string }[]>;
  trySeconds: number;
  trying: Record<string, string> | null;
}

export interface FakeBridge {
  world: FakeWorld;
  calls: { name: string; args: Record<string, unknown> }[];
  windowCalls: string[];
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  release(name: string): void;
  emit(name: string, payload: unknown): void;
  listen(name: string, handler: (payload: unknown) => void): Promise<() => void>;
}

export function installFakeBridge(globalName: string, seed?: Partial<FakeWorld>): FakeBridge;
