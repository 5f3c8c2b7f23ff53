#pragma once

#include <string>
#include <vector>

namespace tintorel::app {

// Where the program looks for its updates and the key their signatures must match.
struct UpdateSettings {
  // Release-manifest addresses, tried in order: the next only when one fails.
  std::vector<std::string> endpoints;
  // The minisign public key: Base64 of the .pub file's two-line text.
  std::string public_key;
  // The version of the running program.
  std::string current_version;
};

// The settings this program was built with. Only a build made for the tests
// (TINTOREL_UPDATE_TEST_OVERRIDES) lets the environment replace them:
// TINTOREL_UPDATE_ENDPOINTS (addresses separated by spaces), TINTOREL_UPDATE_PUBLIC_KEY
// and TINTOREL_UPDATE_CURRENT_VERSION, each when set and not blank.
UpdateSettings update_settings();

}  // namespace tintorel::app
