#pragma once

#include "http/http_get.hpp"
#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"
#include "state/app_paths.hpp"
#include "library/summary_cache.hpp"
#include "library/theme_metadata.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tintorel::app {

// Downloads a package from an http(s) URL (prefixes compared byte for byte) and
// installs it into the library under its own id (install_package_bytes), reporting
// the transfer's progress when asked. With `expected_ids` (the catalog entry's id, or
// the ids of the entries serving the URL), a package of another id is refused before
// anything is written. A body is read only up to the 30 MB package
// limit. A URL ending in "#sha256=<64 hex digits>" installs only a body of that digest.
// Errors, besides the install's:
//   "theme_url is empty"   "unsupported theme_url scheme: {url}"
//   "download failed: {reason}"   "download HTTP 404 Not Found for {url}"   "download body: {reason}"
//   "theme package exceeds 30MB limit"
//   "theme package digest mismatch: theme_url pins sha256 {pinned} but the download has sha256 {actual}; nothing was installed"
//   "theme package is not UTF-8 JSON: invalid UTF-8 at byte {offset}"
// The checks and the transfer of download_theme without the install: the package's
// bytes, with the same errors. Blocking.
Result<std::string> download_package_bytes(std::string_view url, const http::Progress& progress = {});

Task<Result<ThemeMetadata>> download_theme(Runtime& runtime, const AppPaths& paths, SummaryCache& cache,
                                           std::string url, http::Progress progress = {},
                                           std::vector<std::string> expected_ids = {});

}  // namespace tintorel::app
