#pragma once

#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"
#include "shell/page_pictures.hpp"
#include "state/app_paths.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

inline constexpr std::uint64_t max_preview_bytes = 4 * 1024 * 1024;

// A preview picture's address as the window can show it. An http(s) URL (prefixes
// compared byte for byte) becomes the address of the picture on the window's own
// scheme (cached_picture_address), downloaded once into cache/preview-images under
// the SHA-256 of the trimmed URL; anything else (a data URL, a relative path,
// "HTTPS://...") comes back trimmed. A cached file that is no picture is deleted and
// downloaded again. The folder keeps at most 256 MiB: storing a picture removes the
// least recently used others past that. Resolutions of one URL in this process take
// turns. Blocking. Errors, among others:
//   "empty image url"
//   "preview download HTTP 404 Not Found for {url}"
//   "preview image too large ({bytes} bytes, max 4194304)"
//   "URL did not return a supported image type: {url}"
Result<std::string> resolve_preview_image(const AppPaths& paths, std::string_view url);

// The picture of the preview cache file named `digest` (64 lowercase hexadecimal
// digits, nothing else) with its type, for the window; none when there is no such
// picture.
std::optional<PagePicture> cached_picture(const AppPaths& paths, std::string_view digest);

// The same on the runtime's network pool, so that slow picture servers hold none of
// the threads the commands need, and at most that pool's size of pictures are
// resolved at a time.
Task<Result<std::string>> resolve_preview_image_async(Runtime& runtime, const AppPaths& paths, std::string url);

}  // namespace tintorel::app
