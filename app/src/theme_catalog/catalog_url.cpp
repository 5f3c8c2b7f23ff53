#include "theme_catalog/catalog_url.hpp"

#include <cstdlib>
#include <string_view>

namespace tintorel::app {

std::string catalog_url() {
  std::string_view base = TINTOREL_CATALOG_BASE_URL;
  if (const char* given = std::getenv("TINTOREL_CATALOG_URL");
      given != nullptr && std::string_view(given).find_first_not_of(" \t") != std::string_view::npos) {
    base = given;
  }
  while (base.ends_with('/')) base.remove_suffix(1);
  return std::string(base) + "/themes/index.json";
}

}  // namespace tintorel::app
