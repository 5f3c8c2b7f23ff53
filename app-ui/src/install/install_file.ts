import { commands, type Outcome } from "../bridge/command_client";
import type { MessageKey } from "../i18n/translate";
import { installPackage } from "../state/long_work";
import { notifyError, notifySuccess } from "../toast/toast_store";
import type { ThemeMetadata } from "../themes/theme_metadata";
import { looksLikePackage } from "./package_check";
import { readFileText } from "./read_file_text";

// Installs a package file dropped or chosen anywhere in the window. A file picked while an
// install runs is ignored.
export function installFile(file: File, t: (key: MessageKey) => string) {
  return installPackage(async (): Promise<Outcome<ThemeMetadata>> => {
    const failed = (error: string) => {
      notifyError(t("install.error"), error);
      return { ok: false as const, error };
    };
    const fileName = file.name;
    const text = await readFileText(file);
    if (!text.ok) return failed(text.error);
    if (!looksLikePackage(text.value)) return failed(t("install.invalid"));
    const outcome = await commands.installTheme(fileName, text.value);
    if (!outcome.ok) return failed(outcome.error);
    notifySuccess(t("install.success"), outcome.value.name);
    return outcome;
  });
}
