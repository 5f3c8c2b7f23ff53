#include "library/summary_cache.hpp"

#include "package/load_package_file.hpp"
#include "package/package_summary.hpp"

#include <algorithm>
#include <unordered_set>

namespace tintorel::app {
namespace {

// One read serves both the usable-package test and the summary.
std::optional<package::PackageSummary> read_summary(const std::filesystem::path& path) {
  auto summary = package::summarise_package_file(path);
  if (!summary) return std::nullopt;
  return std::move(*summary);
}

}  // namespace

std::optional<package::PackageSummary> SummaryCache::summary(const std::filesystem::path& path) {
  // The identity is taken before the read: a change during the read leaves a newer
  // identity on disk, so the entry is never served for it.
  const auto identity = platform::file_identity(path);
  if (!identity || !identity->regular_file || identity->size > package::max_package_bytes) return std::nullopt;
  const std::string key = path.string();
  {
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(key); found != entries_.end() && found->second.identity == *identity) {
      return found->second.summary;
    }
  }
  auto summary = read_summary(path);
  std::lock_guard lock(mutex_);
  entries_.insert_or_assign(key, Entry{*identity, summary});
  return summary;
}

void SummaryCache::remember(const std::filesystem::path& path, package::PackageSummary summary) {
  const auto identity = platform::file_identity(path);
  if (!identity || !identity->regular_file) return;
  std::lock_guard lock(mutex_);
  entries_.insert_or_assign(path.string(), Entry{*identity, std::move(summary)});
}

void SummaryCache::forget_others_in(const std::filesystem::path& folder,
                                    const std::vector<std::filesystem::path>& present) {
  std::unordered_set<std::string> kept;
  for (const auto& path : present) kept.insert(path.string());
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const auto& entry) {
    return std::filesystem::path(entry.first).parent_path() == folder && !kept.contains(entry.first);
  });
}

}  // namespace tintorel::app
