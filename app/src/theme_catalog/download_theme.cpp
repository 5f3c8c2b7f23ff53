/*
 * Downloads a theme package, checks its bytes and installs it in the library. The work runs as a
 * blocking job on the runtime: the URL is trimmed and split from its pin, the body fetched, its
 * digest and encoding checked, and only then is the package handed to the installer. Any failure
 * on the way returns an error before the library is touched.
 */
#include "theme_catalog/download_theme.hpp"

#include "crypto/sha256.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "package/load_package_file.hpp"
#include "result.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"
#include "theme_catalog/digest_pin.hpp"
#include "library/install_package.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

constexpr auto download_timeout = std::chrono::seconds(120);

Result<std::string> fetch_package(const std::string& url, const http::Progress& progress) {
  log::write(log::Level::info, log_targets::theme_catalog, "downloading theme package", {{"url", url}});
  const http::Request request{
      .url = url, .timeout = download_timeout, .body_limit = package::max_package_bytes, .progress = progress};
  auto response = http::get(request);
  if (!response) return std::unexpected("download failed: " + response.error());
  if (!response->success()) return std::unexpected(fmt::format("download HTTP {} for {}", response->status_text(), url));
  if (response->over_limit) {
    // Shifting by 20 turns bytes into whole units of 1048576, rounded down.
    return std::unexpected(fmt::format("theme package exceeds {}MB limit", package::max_package_bytes >> 20));
  }
  if (response->body_error) return std::unexpected("download body: " + *response->body_error);
  // The body is a member of the response, not a local variable, so without the move it would be
  // copied.
  return std::move(response->body);
}

Result<ThemeMetadata> download_into_library(const AppPaths& paths, SummaryCache& cache, std::string_view given,
                                            const http::Progress& progress,
                                            const std::vector<std::string>& expected_ids) {
  // The installer receives only bytes that passed every download check, so keep this call first.
  auto body = download_package_bytes(given, progress);
  if (!body) return std::unexpected(std::move(body.error()));
  auto installed = install_package_bytes(paths, *body, cache, expected_ids);
  if (!installed) return installed;
  log::write(log::Level::info, log_targets::theme_catalog, "theme downloaded into library",
             {{"id", installed->id}, {"location", installed->location}});
  return installed;
}

}  // namespace

Result<std::string> download_package_bytes(std::string_view given, const http::Progress& progress) {
  const std::string url(text::trim_whitespace(given));
  if (url.empty()) return std::unexpected("theme_url is empty");
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    return std::unexpected(fmt::format("unsupported theme_url scheme: {}", url));
  }
  const auto pinned = split_digest_pin(url);
  if (!pinned) return std::unexpected(pinned.error());

  // Only the address without its fragment is requested, so that is also the form that appears in
  // the log and in HTTP errors.
  auto body = fetch_package(pinned->address, progress);
  if (!body) return std::unexpected(std::move(body.error()));
  // The digest covers the bytes exactly as received, so it has to be compared before anything
  // changes them. A URL without a pin skips this step.
  if (pinned->sha256) {
    if (const std::string actual = crypto::sha256_hex(*body); actual != *pinned->sha256) {
      return std::unexpected(fmt::format(
          "theme package digest mismatch: theme_url pins sha256 {} but the download has sha256 {}; nothing was installed",
          *pinned->sha256, actual));
    }
  }
  // Yields the position of the first bad byte, so bad encoding is reported here instead of
  // surfacing later as a parse error.
  if (const auto invalid = text::first_invalid_utf8(*body)) {
    return std::unexpected(fmt::format("theme package is not UTF-8 JSON: invalid UTF-8 at byte {}", *invalid));
  }
  return body;
}

Task<Result<ThemeMetadata>> download_theme(Runtime& runtime, const AppPaths& paths, SummaryCache& cache,
                                           std::string url, http::Progress progress,
                                           std::vector<std::string> expected_ids) {
  // The job may run after this function has returned, so the URL, progress callback and ids are
  // moved into it. The paths and the cache are captured by reference: the caller must keep both
  // alive until the task has finished.
  return runtime.run_blocking([&paths, &cache, url = std::move(url), progress = std::move(progress),
                               expected_ids = std::move(expected_ids)] {
    return download_into_library(paths, cache, url, progress, expected_ids);
  });
}

}  // namespace tintorel::app
