#pragma once

#include "context/app_context.hpp"
#include "http/http_get.hpp"
#include "result.hpp"
#include "runtime/task.hpp"
#include "library/theme_metadata.hpp"

#include <string>

namespace tintorel::app {

// Downloads a package from `url` into the library, telling `progress` how the transfer
// goes. A URL given by hand belongs to no catalog entry: the package's own id is taken.
Task<Result<ThemeMetadata>> download_with_progress(AppContext& context, std::string url, http::Progress progress);

}  // namespace tintorel::app
