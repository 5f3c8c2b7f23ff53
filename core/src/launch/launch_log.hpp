#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::launch {

// The file that collects one header line per launch and everything Codex writes.
inline constexpr std::string_view launch_log_name = "codex-launch.log";

// Where the launch log goes when the application data folder is unknown:
// {the home folder (platform::home_dir)}/.tintorel/codex-launch.log. Without a home folder there is
// no launch log: a shared folder such as the temporary one would let another user
// plant a link where Codex's output goes.
std::optional<std::filesystem::path> fallback_launch_log_path();

// The launch log a launch writes to: the one given, else the fallback.
std::optional<std::filesystem::path> launch_log_or_fallback(const std::optional<std::filesystem::path>& launch_log);

// Beside the launch log, the record of the Codex process the last launch started.
std::filesystem::path launch_record_path(const std::filesystem::path& launch_log);

// "\n--- launch unix:{seconds} port={port} exe={path} ---\n", at the current time.
std::string launch_header(std::uint16_t port, const std::filesystem::path& executable);

}  // namespace tintorel::launch
