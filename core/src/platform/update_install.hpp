#pragma once

#include "result.hpp"

#include <filesystem>
#include <string_view>

namespace tintorel::platform {

// The name release manifests give this platform's build, e.g. "linux-x86_64" or
// "windows-x86_64".
std::string_view update_target();

// Whether the program updates itself. Linux: only when the user may replace its file
// `executable` (a portable install), and never when our Debian package put it there,
// whoever runs it: the package manager updates that one. Windows: always; the
// installer asks for the rights it needs.
bool updates_itself(const std::filesystem::path& executable);

// Puts a verified release artifact in place of the running program, whose file is
// `executable`. Linux: the artifact is the new program file and replaces `executable`
// whole or not at all; the running process goes on with the old one. Windows: the
// artifact is an installer package, written to the temporary folder and started with
// msiexec in passive mode (a progress bar, no questions); it replaces the program
// once this process has ended. The error is the system's reason.
Result<void> install_update(const std::filesystem::path& executable, std::string_view artifact);

}  // namespace tintorel::platform
