#pragma once

#include <cstdint>
#include <filesystem>

namespace tintorel::app {

// The most bytes the preview pictures may take on disk together.
inline constexpr std::uint64_t max_preview_cache_bytes = 256 * 1024 * 1024;

// Marks a cached picture as just used: the cache forgets the least recently used
// pictures first, by their modification times.
void mark_preview_used(const std::filesystem::path& file);

// Removes the least recently used pictures of `folder` until the rest take at most
// `limit` bytes; `keep` (the picture just stored) is never removed. Failures are
// logged: a cache that stays too large fails no resolution.
void trim_preview_cache(const std::filesystem::path& folder, const std::filesystem::path& keep, std::uint64_t limit);

}  // namespace tintorel::app
