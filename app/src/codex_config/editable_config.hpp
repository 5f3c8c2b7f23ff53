#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>

namespace tintorel::app {

// Whether Codex's config at `config_path` may be edited; the error tells why not: it
// is missing or no regular file, nobody may write it, or it has other hard links.
// A config is replaced whole through a new file, which would part it from its other
// names, each keeping the old text; writing it in place instead could leave it half
// written, so such a config is refused and the user told how to mend it.
Result<void> check_editable_config(const std::filesystem::path& config_path);

}  // namespace tintorel::app
