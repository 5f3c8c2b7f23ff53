#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel dev FOLDER [--port N]: packs a theme folder and shows it in every Codex
// page on the port as preview does, then packs and shows it again at every save in
// the folder, keeping the last good theme on screen while a save does not pack.
// Ctrl-C takes the theme out again.
int dev_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
