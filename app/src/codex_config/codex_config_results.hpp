#pragma once

#include <string>

namespace tintorel::app {

// What writing a theme's appearance into Codex's config did.
struct CodexConfigUpdate {
  std::string theme;                      // theme id
  bool applied = false;                   // the theme had a base theme and the config was processed
  std::string config;                     // config path as text
  std::string backup;                     // backup path as text
  bool appearance_theme_changed = false;  // appearanceTheme in [desktop] differs between old and new text
  bool config_changed = false;            // the new text differs from the old and was written
};

// What restoring Codex's appearance from the backup did.
struct CodexConfigRestore {
  std::string config;               // config path as text
  std::string backup;               // backup path as text
  bool appearance_changed = false;  // the restored text differs from the text read and was written
};

}  // namespace tintorel::app
