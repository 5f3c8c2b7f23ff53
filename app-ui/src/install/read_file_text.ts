import type { Outcome } from "../bridge/command_client";

// Reads a picked or dropped file as UTF-8 text; failures carry the text shown to the user.
export function readFileText(file: Blob): Promise<Outcome<string>> {
  return new Promise((resolve) => {
    let reader: FileReader;
    try {
      reader = new FileReader();
    } catch {
      return resolve({ ok: false, error: "FileReader unavailable" });
    }
    reader.onload = () =>
      resolve(typeof reader.result === "string" ? { ok: true, value: reader.result } : { ok: false, error: "file content is not text" });
    reader.onerror = () => resolve({ ok: false, error: "failed to read file" });
    try {
      reader.readAsText(file);
    } catch {
      resolve({ ok: false, error: "failed to start reading file" });
    }
  });
}
