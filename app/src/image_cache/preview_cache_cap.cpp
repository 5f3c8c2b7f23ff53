/*
 * Keeps a folder of pictures near a byte limit by using each file's modification time as its
 * last-used time. Marking a picture writes the current time to its file; trimming lists the folder
 * afresh, sorts by that time and deletes from the oldest on, so no separate index has to be kept
 * in step.
 */
#include "image_cache/preview_cache_cap.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"

#include <algorithm>
#include <vector>

namespace tintorel::app {
namespace {

struct CachedPicture {
  std::filesystem::path path;
  std::filesystem::file_time_type used;
  std::uint64_t bytes;
};

// The pictures of the folder, least recently used first; the temporary files of
// downloads in progress are theirs.
std::vector<CachedPicture> pictures_in(const std::filesystem::path& folder) {
  std::vector<CachedPicture> pictures;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code unreadable;
    if (!entry.is_regular_file(unreadable) || entry.is_symlink(unreadable)) continue;
    if (entry.path().extension() == ".tmp") continue;
    const auto used = entry.last_write_time(unreadable);
    const auto bytes = entry.file_size(unreadable);
    if (!unreadable) pictures.push_back({entry.path(), used, bytes});
  }
  std::ranges::sort(pictures, {}, &CachedPicture::used);
  return pictures;
}

}  // namespace

void mark_preview_used(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), error);
}

void trim_preview_cache(const std::filesystem::path& folder, const std::filesystem::path& keep, std::uint64_t limit) {
  const auto pictures = pictures_in(folder);
  std::uint64_t total = 0;
  for (const auto& picture : pictures) total += picture.bytes;
  for (const auto& picture : pictures) {
    // Tested before each removal, so trimming stops as soon as the rest fits: three files of 100
    // bytes and a limit of 250 lose just the oldest.
    if (total <= limit) return;
    // The kept picture still counts in the total, so others make room for it. If it is larger than
    // the limit by itself, the folder ends above the limit.
    if (picture.path == keep) continue;
    std::error_code error;
    if (std::filesystem::remove(picture.path, error)) {
      total -= picture.bytes;
      log::write(log::Level::debug, log_targets::image_cache, "preview image evicted from cache", {{"path", picture.path.string()}});
    } else if (error) {
      log::write(log::Level::warn, log_targets::image_cache, "failed to evict preview image",
                 {{"path", picture.path.string()}, {"error", error.message()}});
    }
  }
}

}  // namespace tintorel::app
