/*
 * Forwards to download_theme with the runtime, paths and summaries of the context, moving the url
 * and progress callback along.
 */
#include "flows/download_flow.hpp"

#include "theme_catalog/download_theme.hpp"

namespace tintorel::app {

Task<Result<ThemeMetadata>> download_with_progress(AppContext& context, std::string url, http::Progress progress) {
  return download_theme(context.runtime, context.paths, context.summaries, std::move(url), std::move(progress));
}

}  // namespace tintorel::app
