/*
 * Lists a folder once, asks the cache for each visible entry's summary, and then prunes the cache
 * to what the listing saw.
 */
#include "library/package_folder.hpp"

#include "result.hpp"

namespace tintorel::app {

Result<std::vector<FolderPackage>> read_package_folder(const std::filesystem::path& folder,
                                                                           SummaryCache& cache) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return std::unexpected(error.message());
  std::vector<FolderPackage> packages;
  std::vector<std::filesystem::path> examined;
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& path = entries->path();
    if (path.filename().string().starts_with('.')) continue;
    // Recorded before the summary is known, so a file found unusable keeps its cache entry and is
    // not read again while unchanged.
    examined.push_back(path);
    if (auto summary = cache.summary(path)) packages.push_back({path, std::move(*summary)});
  }
  cache.forget_others_in(folder, examined);
  return packages;
}

}  // namespace tintorel::app
