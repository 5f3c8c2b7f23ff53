import type { ThemeMetadata } from "../src/themes/theme_metadata";

export interface FakeWorld {
  catalog: ThemeMetadata[];
  library: ThemeMetadata[];
  port: number;
  diagnostics: unknown;
  hasConfigBackup: boolean;
  status: { connected: boolean; port: number; targetCount?: number; targets?: unknown[]; message?: string };
  failures: Record<string, unknown>;
  delays: Record<string, number>;
  holds: Record<string, boolean>;
  installed: ThemeMetadata | null;
}

export interface FakeBridge {
  world: FakeWorld;
  calls: { name: string; args: Record<string, unknown> }[];
  windowCalls: string[];
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  release(name: string): void;
}

export function installFakeBridge(globalName: string, seed?: Partial<FakeWorld>): FakeBridge;
