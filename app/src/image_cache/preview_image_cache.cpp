/*
 * Turns a picture URL into an address the window can load, keeping downloaded bytes in files named
 * by the URL's digest. Resolving takes the lock of that file, answers from the cache when the
 * file's first bytes name a picture type, and otherwise downloads, replaces the file and trims the
 * folder. The lookup by digest reads the file again and works out the type from its bytes, so no
 * type is stored beside it. It takes no lock and shares just the folder with resolving.
 */
#include "image_cache/preview_image_cache.hpp"

#include "crypto/sha256.hpp"
#include "crypto/base64.hpp"
#include "http/http_get.hpp"
#include "image_cache/image_type.hpp"
#include "image_cache/picture_address.hpp"
#include "image_cache/preview_cache_cap.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"
#include "text/trim.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <mutex>
#include <unordered_map>

namespace tintorel::app {
namespace {

constexpr auto download_timeout = std::chrono::seconds(30);

// One lock per cache file, so that two resolutions of one URL never write its
// temporary file at the same time; a lock lives while someone holds it.
class FileLocks {
 public:
  // The caller must hold on to the returned pointer for as long as it uses the mutex. The map has
  // a weak reference, so once the last holder lets go the entry expires and the next call for that
  // path makes a new mutex.
  std::shared_ptr<std::mutex> lock_for(const std::string& path) {
    std::lock_guard guard(mutex_);
    // Sweeping expired entries on each call keeps the map about as large as the number of files
    // being resolved, not the number of URLs seen so far.
    std::erase_if(locks_, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<std::mutex>& slot = locks_[path];
    auto lock = slot.lock();
    if (!lock) {
      lock = std::make_shared<std::mutex>();
      slot = lock;
    }
    return lock;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::weak_ptr<std::mutex>> locks_;
};

// The lock table has to be one object for the whole process, or two callers could hold different
// mutexes for one file. A function-local static is built on first use, and C++ makes that safe
// across threads.
FileLocks& process_file_locks() {
  static FileLocks locks;
  return locks;
}

// symlink_status looks at the entry itself and does not follow it, so a link to a regular file is
// not plain. A missing path is not plain either.
bool is_plain_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  return !error && std::filesystem::is_regular_file(status);
}

// Whether a cached file can serve as the picture, or why not.
Result<void> check_cached(const std::filesystem::path& file) {
  // The first bytes, as many as tell a picture's type.
  auto head = platform::read_whole_file(file, 12);
  if (!head) return std::unexpected(std::move(head.error()));
  if (head->empty()) return std::unexpected("empty cached preview image");
  if (!sniff_image_type(*head)) {
    return std::unexpected(fmt::format("cached file is not a recognized image: {}", file.string()));
  }
  return {};
}

// Sixty-four characters from 0-9 and a-f leave no room for a separator or a dot, so accepted text
// names an entry directly in the cache folder. Names of temporary files, which end in ".tmp", fail
// the test as well.
bool is_digest(std::string_view text) {
  return text.size() == 64 &&
         std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "data:{mime};base64,{bytes in Base64}", encoded straight into the address.
std::string data_url(std::string_view mime, std::string_view bytes) {
  std::string url = fmt::format("data:{};base64,", mime);
  crypto::append_base64(url, bytes);
  return url;
}

Result<PagePicture> download(const std::string& url) {
  log::write(log::Level::info, log_targets::image_cache, "downloading preview image into local cache", {{"url", url}});
  const http::Request request{.url = url, .timeout = download_timeout, .body_limit = max_preview_bytes};
  auto response = http::get(request);
  if (!response) return std::unexpected("preview download failed: " + response.error());
  if (!response->success()) return std::unexpected(fmt::format("preview download HTTP {} for {}", response->status_text(), url));
  // Tested ahead of the body checks, so an oversized picture is reported with its size and not as
  // a broken or empty body.
  if (response->over_limit) {
    return std::unexpected(fmt::format("preview image too large ({} bytes, max {})", *response->over_limit, max_preview_bytes));
  }
  if (response->body_error) return std::unexpected("preview body: " + *response->body_error);
  if (response->body.empty()) return std::unexpected("preview image body empty");
  // The bytes are asked before the header, so a PNG served as image/jpeg is typed image/png. The
  // header decides when the bytes match no signature.
  auto mime = sniff_image_type(response->body);
  if (!mime) mime = image_type_from_header(response->content_type);
  if (!mime) return std::unexpected(fmt::format("URL did not return a supported image type: {}", url));
  // The body is moved out before mime is read, which works because mime views a string literal and
  // not the body.
  return PagePicture{.bytes = std::move(response->body), .mime = std::string(*mime)};
}

// The picture at `url` stored as `file`; the address it is shown by, which is a data
// URL when only the server's Content-Type told its type (the stored file cannot).
Result<std::string> download_into(const std::string& url, const std::filesystem::path& file) {
  auto picture = download(url);
  if (!picture) return std::unexpected(std::move(picture.error()));
  // One temporary name per cache file: a file left there by a download that crashed
  // is removed first (a link there is removed, not followed); the lock keeps other
  // resolutions of this URL away meanwhile.
  const std::string temporary = file.filename().string() + ".tmp";
  std::error_code ignored;
  std::filesystem::remove(file.parent_path() / temporary, ignored);
  const platform::ReplaceOptions options{
      .temporary_name = [&temporary](unsigned attempt) {
        return attempt == 0 ? std::optional<std::string>(temporary) : std::nullopt;
      },
      .copy_when_rename_fails = true};
  if (auto stored = platform::replace_file(file, picture->bytes, options); !stored) {
    if (stored.error().step == platform::ReplaceStep::write_temporary) {
      return std::unexpected("write preview cache temp: " + stored.error().reason);
    }
    return std::unexpected(fmt::format("commit preview cache {}: {}", file.string(), stored.error().reason));
  }
  // Trimming comes after the store so that the new file counts toward the limit. Passing it as the
  // one to keep means the address returned below still has a file behind it.
  trim_preview_cache(file.parent_path(), file, max_preview_cache_bytes);
  log::write(log::Level::info, log_targets::image_cache, "preview image cached",
             {{"url", url}, {"path", file.string()}, {"bytes", std::to_string(picture->bytes.size())}, {"mime", picture->mime}});
  // cached_picture recognises a file by its bytes, so it would find no picture here; the data URL
  // carries the bytes and the header's type instead. The stored file also fails check_cached, so
  // the next resolution downloads the picture again.
  if (!sniff_image_type(picture->bytes)) return data_url(picture->mime, picture->bytes);
  return cached_picture_address(file.filename().string());
}

}  // namespace

Result<std::string> resolve_preview_image(const AppPaths& paths, std::string_view given) {
  const std::string url(text::trim_whitespace(given));
  if (url.empty()) return std::unexpected("empty image url");
  // These come back before any folder or lock is touched, so they work even when the cache folder
  // cannot be had.
  if (url.starts_with("data:") || !(url.starts_with("https://") || url.starts_with("http://"))) return url;

  const auto folder = preview_cache_dir(paths);
  if (!folder) return std::unexpected(folder.error());
  const std::string digest = crypto::sha256_hex(url);
  const auto file = *folder / digest;
  // The pointer is declared before the guard, so the guard is destroyed first and unlocks a mutex
  // that still exists.
  const auto lock = process_file_locks().lock_for(file.string());
  std::lock_guard turn(*lock);

  // Looked up under the lock: a second resolution of the same URL waits for the first one's
  // download and then finds its file here.
  if (is_plain_file(file)) {
    auto cached = check_cached(file);
    if (cached) {
      mark_preview_used(file);
      log::write(log::Level::debug, log_targets::image_cache, "preview image cache hit", {{"url", url}, {"path", file.string()}});
      return cached_picture_address(digest);
    }
    log::write(log::Level::warn, log_targets::image_cache, "preview image cache corrupt; re-downloading",
               {{"path", file.string()}, {"error", cached.error()}});
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return download_into(url, file);
}

// The type is worked out from the whole file's own bytes, and each failure along the way gives
// nullopt without a reason. Reading here does not mark the picture as used; that happens on a
// cache hit in resolve_preview_image.
std::optional<PagePicture> cached_picture(const AppPaths& paths, std::string_view digest) {
  if (!is_digest(digest)) return std::nullopt;
  const auto folder = preview_cache_dir(paths);
  if (!folder) return std::nullopt;
  const auto file = *folder / digest;
  if (!is_plain_file(file)) return std::nullopt;
  auto bytes = platform::read_whole_file(file);
  if (!bytes) return std::nullopt;
  const auto mime = sniff_image_type(*bytes);
  if (!mime) return std::nullopt;
  return PagePicture{.bytes = std::move(*bytes), .mime = std::string(*mime)};
}

// The url is moved into the job, but paths is captured by reference, so the AppPaths object must
// outlive the task.
Task<Result<std::string>> resolve_preview_image_async(Runtime& runtime, const AppPaths& paths, std::string url) {
  return runtime.run_network([&paths, url = std::move(url)] { return resolve_preview_image(paths, url); });
}

}  // namespace tintorel::app
