import { defineConfig } from "vitest/config";
import solid from "vite-plugin-solid";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";

// The program's version has one home, the top-level CMake project.
const cmake = readFileSync(new URL("../CMakeLists.txt", import.meta.url), "utf8");
const version = /project\(tintorel VERSION (\d+\.\d+\.\d+)/.exec(cmake)?.[1];
if (!version) throw new Error("CMakeLists.txt: no project version found");

// The window serves the built files under its own scheme, so every asset path is relative.
export default defineConfig({
  base: "./",
  define: { __APP_VERSION__: JSON.stringify(version) },
  plugins: [solid(), tailwindcss()],
  build: {
    target: "es2022",
    assetsInlineLimit: 0,
  },
  test: {
    environment: "node",
    setupFiles: ["./src/test_setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
    server: { deps: { inline: [/solid-js/, /@kobalte/, /lucide-solid/] } },
  },
});
