/*
 * Splits a package URL at its first "#" and reads a digest pin from the fragment.
 */
#include "theme_catalog/digest_pin.hpp"

#include "result.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <cctype>

namespace tintorel::app {

Result<PinnedUrl> split_digest_pin(std::string_view url) {
  const std::size_t hash = url.find('#');
  if (hash == std::string_view::npos) return PinnedUrl{std::string(url), std::nullopt};
  PinnedUrl pinned{std::string(url.substr(0, hash)), std::nullopt};
  constexpr std::string_view marker = "sha256=";
  const std::string_view fragment = url.substr(hash + 1);
  if (!fragment.starts_with(marker)) return pinned;
  const std::string_view digest = fragment.substr(marker.size());
  const bool hex = digest.size() == 64 && std::ranges::all_of(digest, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
  // A malformed pin is an error and not "no pin", which would let the download go unchecked.
  if (!hex) return std::unexpected("theme_url pins a SHA-256 that is not 64 hexadecimal digits: " + std::string(digest));
  // The digest is later compared as a plain string, so its letter case has to be uniform.
  pinned.sha256 = text::to_ascii_lowercase(digest);
  return pinned;
}

}  // namespace tintorel::app
