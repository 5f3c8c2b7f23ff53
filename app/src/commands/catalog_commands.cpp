/*
 * Serves the page's requests about the remote catalog: its rows, its preview images and the
 * download of a theme. Each command reads its arguments, awaits the work on the runtime and turns
 * a failure into a failed command. The catalog memory links two of them: fetching is given it, and
 * downloading asks it which theme ids a URL serves.
 */
#include "commands/command_handlers.hpp"
#include "image_cache/preview_image_cache.hpp"
#include "runtime/task.hpp"
#include "library/builtin_themes_dir.hpp"
#include "theme_catalog/catalog_url.hpp"
#include "theme_catalog/download_theme.hpp"
#include "theme_catalog/remote_catalog.hpp"

namespace tintorel::app {

Task<CommandResult> fetch_remote_theme_catalog(AppContext& context, const Arguments& arguments) {
  const auto force = arguments.optional<bool>("force");
  if (!force) co_return std::unexpected(force.error());

  const CatalogLibrary library{context.paths, context.settings, builtin_themes_dir(), context.summaries};
  // Without a force argument, or with null, the request is not forced.
  const CatalogIndexRequest request{
      .url = catalog_url(), .force = force->value_or(false), .now = std::chrono::system_clock::now()};
  auto rows = co_await fetch_remote_catalog(context.runtime, library, context.catalog_memory, request);
  if (!rows) co_return std::unexpected(CommandError::failed(std::move(rows.error())));
  co_return to_json(*rows);
}

Task<CommandResult> resolve_cached_image(AppContext& context, const Arguments& arguments) {
  auto url = arguments.required<std::string>("url");
  if (!url) co_return std::unexpected(url.error());

  auto resolved = co_await resolve_preview_image_async(context.runtime, context.paths, std::move(*url));
  if (!resolved) co_return std::unexpected(CommandError::failed(std::move(resolved.error())));
  co_return boost::json::value(std::move(*resolved));
}

Task<CommandResult> download_theme(AppContext& context, const Arguments& arguments) {
  auto url = arguments.required<std::string>("theme_url");
  if (!url) co_return std::unexpected(url.error());

  // The page downloads what a card of the fetched catalog offers: the package must be
  // that entry's theme.
  std::vector<std::string> expected_ids = context.catalog_memory.ids_serving(*url);
  // The expected ids are looked up in a statement of their own because the URL is moved away in
  // this call, and the order in which arguments are evaluated is not fixed.
  auto installed = co_await download_theme(context.runtime, context.paths, context.summaries, std::move(*url),
                                           http::Progress(), std::move(expected_ids));
  if (!installed) co_return std::unexpected(CommandError::failed(std::move(installed.error())));
  co_return to_json(*installed);
}

}  // namespace tintorel::app
