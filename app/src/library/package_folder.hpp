#pragma once

#include "result.hpp"
#include "library/summary_cache.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tintorel::app {

// A usable package found in a folder: its summary and the file it came from, before
// it becomes a row of the listing.
struct FolderPackage {
  std::filesystem::path path;
  package::PackageSummary summary;
};

// The usable packages directly inside `folder`, in the order the system lists them.
// Entries whose name starts with "." (install staging files), links, folders and
// files that are no valid package are left out. The error is the system's reason
// when the folder cannot be listed.
Result<std::vector<FolderPackage>> read_package_folder(const std::filesystem::path& folder,
                                                                           SummaryCache& cache);

}  // namespace tintorel::app
