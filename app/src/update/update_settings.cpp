/*
 * Assembles the update settings from values fixed at build time, with the environment laid over
 * them in a test build. Nothing is validated here; UpdateClient::create refuses empty endpoints or
 * an unusable key.
 */
#include "update/update_settings.hpp"

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace tintorel::app {
namespace {

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> found;
  // Extraction skips runs of whitespace, so blank text gives an empty list, never an empty
  // address.
  std::istringstream stream{std::string(text)};
  for (std::string word; stream >> word;) found.push_back(word);
  return found;
}

#ifdef TINTOREL_UPDATE_TEST_OVERRIDES
void override_from(const char* variable, auto&& apply) {
  const char* given = std::getenv(variable);
  // words serves only as the blank test; `apply` gets the text as given, surrounding spaces
  // included.
  if (given != nullptr && !words(given).empty()) apply(std::string_view(given));
}
#endif

}  // namespace

UpdateSettings update_settings() {
  UpdateSettings settings{
      .endpoints = words(TINTOREL_UPDATE_ENDPOINTS),
      .public_key = TINTOREL_UPDATE_PUBLIC_KEY,
      .current_version = TINTOREL_VERSION,
  };
#ifdef TINTOREL_UPDATE_TEST_OVERRIDES
  override_from("TINTOREL_UPDATE_ENDPOINTS", [&](std::string_view given) { settings.endpoints = words(given); });
  override_from("TINTOREL_UPDATE_PUBLIC_KEY", [&](std::string_view given) { settings.public_key = given; });
  override_from("TINTOREL_UPDATE_CURRENT_VERSION", [&](std::string_view given) { settings.current_version = given; });
#endif
  return settings;
}

}  // namespace tintorel::app
