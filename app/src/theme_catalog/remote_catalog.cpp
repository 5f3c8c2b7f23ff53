#include "theme_catalog/remote_catalog.hpp"

#include "image_cache/preview_image_cache.hpp"
#include "log/log.hpp"
#include "result.hpp"
#include "text/trim.hpp"
#include "theme_catalog/catalog_merge.hpp"
#include "theme_catalog/local_themes.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <exception>

namespace tintorel::app {
namespace {

namespace asio = boost::asio;

constexpr std::string_view log_target = "tintorel_app_lib::theme_catalog";

bool is_remote_picture(const ThemeMetadata& row) {
  if (!row.preview_img) return false;
  const std::string_view address = text::trim_whitespace(row.preview_img->head());
  return address.starts_with("https://") || address.starts_with("http://");
}

std::string exception_text(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Every remote picture resolved at the same time; a failure keeps the URL.
Task<void> resolve_previews(Runtime& runtime, const AppPaths& paths, std::vector<ThemeMetadata>& rows) {
  std::vector<ThemeMetadata*> remote;
  for (ThemeMetadata& row : rows) {
    if (is_remote_picture(row)) remote.push_back(&row);
  }
  if (remote.empty()) co_return;

  using Resolution = decltype(asio::co_spawn(runtime.executor(), std::declval<Task<Result<std::string>>>(), asio::deferred));
  std::vector<Resolution> resolutions;
  resolutions.reserve(remote.size());
  for (ThemeMetadata* row : remote) {
    resolutions.push_back(
        asio::co_spawn(runtime.executor(), resolve_preview_image_async(runtime, paths, row->preview_img->str()), asio::deferred));
  }
  auto [order, exceptions, results] = co_await asio::experimental::make_parallel_group(std::move(resolutions))
                                          .async_wait(asio::experimental::wait_for_all(), asio::use_awaitable);
  for (std::size_t i = 0; i < remote.size(); ++i) {
    if (exceptions[i]) {
      log::warn(log_target, "preview cache task join error: {}", exception_text(exceptions[i]));
    } else if (results[i]) {
      remote[i]->preview_img = std::make_shared<const package::PreviewImage>(std::move(*results[i]));
    } else {
      log::write(log::Level::warn, log_target, "failed to cache preview image; keeping remote url",
                 {{"url", remote[i]->preview_img->str()}, {"error", results[i].error()}});
    }
  }
}

}  // namespace

Task<Result<std::vector<ThemeMetadata>>> fetch_remote_catalog(Runtime& runtime, CatalogLibrary library,
                                                              CatalogMemoryCache& memory, CatalogIndexRequest request) {
  auto merged = [&library, &memory, &request]() -> Result<std::vector<ThemeMetadata>> {
    auto index = catalog_index(library.paths, memory, request);
    if (!index) return std::unexpected(std::move(index.error()));
    const auto applied = library.settings.load().applied_theme_id;
    const auto local = list_local_themes(library.paths, library.builtin_dir, applied, library.summaries);
    return merge_catalog((*index)->entries, local, applied);
  };
  auto rows = co_await runtime.run_blocking(std::move(merged));
  if (!rows) co_return rows;
  co_await resolve_previews(runtime, library.paths, *rows);
  co_return rows;
}

}  // namespace tintorel::app
