#pragma once

#include "result.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// A package URL and the SHA-256 its "#sha256=<64 hex digits>" fragment pins, if any.
// The address to request leaves the fragment out (it is never sent to a server).
struct PinnedUrl {
  std::string address;
  std::optional<std::string> sha256;  // lowercase hexadecimal
};

//   "https://h/a.tintorel"                 -> address as given, no pin
//   "https://h/a.tintorel#sha256=AB..(64)" -> "https://h/a.tintorel", pin "ab.."
//   "https://h/a.tintorel#top"             -> "https://h/a.tintorel", no pin
//   "https://h/a.tintorel#sha256=xyz"      -> "theme_url pins a SHA-256 that is not 64 hexadecimal digits: xyz"
Result<PinnedUrl> split_digest_pin(std::string_view url);

}  // namespace tintorel::app
