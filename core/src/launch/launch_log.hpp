#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::launch {

// The file that collects one header line per launch and everything Codex writes.
inline constexpr std::string_view launch_log_name = "codex-launch.log";

// Where the launch log goes when the application data folder is unknown:
// {HOME, else USERPROFILE, else the temporary folder}/.tintorel/codex-launch.log.
std::filesystem::path fallback_launch_log_path();

// "\n--- launch unix:{seconds} port={port} exe={path} ---\n", at the current time.
std::string launch_header(std::uint16_t port, const std::filesystem::path& executable);

}  // namespace tintorel::launch
