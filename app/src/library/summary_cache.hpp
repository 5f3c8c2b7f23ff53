#pragma once

#include "package/package_summary.hpp"
#include "platform/file_identity.hpp"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tintorel::app {

// Remembers, per path, what reading a file gave, so that listing an unchanged library
// reads nothing. An entry is only served while the file's identity, size and
// modification and change times (to the nanosecond) are what they were before it was
// read; anything else reads the file again. Safe to use from several threads.
class SummaryCache {
 public:
  // The summary of the regular file at `path`, or nullopt when it is no usable
  // package (a link, a folder, too large, unreadable, not a valid package).
  std::optional<package::PackageSummary> summary(const std::filesystem::path& path);

  // Records the summary of a file this process has just written from bytes it had
  // already read, so that the file is not read back: its identity is taken now.
  void remember(const std::filesystem::path& path, package::PackageSummary summary);

  // Forgets the files of `folder` that are not in `present`: they left the folder.
  void forget_others_in(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& present);

 private:
  struct Entry {
    platform::FileIdentity identity;
    std::optional<package::PackageSummary> summary;
  };

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tintorel::app
