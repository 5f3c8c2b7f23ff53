#include "package/package_image.hpp"

#include "result.hpp"
#include "text/ascii.hpp"
#include "text/trim.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tintorel::package {
namespace {

bool token_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) { return !text.empty() && std::ranges::all_of(text, token_char); }

// type "/" subtype, as in image/png or image/svg+xml.
bool is_mime_type(std::string_view mime) {
  const std::size_t slash = mime.find('/');
  return slash != std::string_view::npos && is_token(mime.substr(0, slash)) && is_token(mime.substr(slash + 1));
}

constexpr std::array<bool, 256> base64_text_chars = [] {
  std::array<bool, 256> chars{};
  for (unsigned char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \t\n\f\r")) {
    chars[c] = true;
  }
  return chars;
}();

bool is_base64_char(char c) { return base64_text_chars[static_cast<unsigned char>(c)]; }

#if defined(__SSE2__)
// All ones in the bytes of `c` that may appear in Base64 text (base64_text_chars).
__m128i base64_text_bytes(__m128i c) {
  const auto at_most = [](__m128i x, char limit) { return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(limit)), x); };
  const auto is = [&](char wanted) { return _mm_cmpeq_epi8(c, _mm_set1_epi8(wanted)); };
  const __m128i letter = at_most(_mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 25);
  const __m128i digit = at_most(_mm_sub_epi8(c, _mm_set1_epi8('0')), 9);
  const __m128i space = _mm_andnot_si128(is('\v'), at_most(_mm_sub_epi8(c, _mm_set1_epi8('\t')), 4));
  const __m128i sign = _mm_or_si128(_mm_or_si128(is('+'), is('/')), _mm_or_si128(is('='), is(' ')));
  return _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(space, sign));
}
#endif

// Pictures are most of a package's bytes: where the processor can, their text is
// checked 64 characters at a time, which halves the cost of listing large ones.
bool is_base64_text(std::string_view text) {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 64 <= text.size(); at += 64) {
    __m128i allowed = _mm_set1_epi8(-1);
    for (std::size_t part = 0; part < 64; part += 16) {
      const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + part));
      allowed = _mm_and_si128(allowed, base64_text_bytes(chars));
    }
    if (_mm_movemask_epi8(allowed) != 0xFFFF) return false;
  }
#endif
  return std::ranges::all_of(text.substr(at), is_base64_char);
}

}  // namespace

std::string mime_from_filename(std::string_view filename) {
  // The file system's reading of a name: ".jpg" alone is a hidden file without extension.
  const std::string extension = text::to_ascii_lowercase(std::filesystem::path(filename).extension().string());
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".webp") return "image/webp";
  if (extension == ".gif") return "image/gif";
  return "image/png";
}

std::string image_mime(const ImageAssetIn& image) {
  if (image.mime_type && !image.mime_type->empty()) return *image.mime_type;
  return mime_from_filename(image.filename);
}

std::string_view image_base64(const ImageAssetIn& image) {
  std::string_view data = text::trim_whitespace(image.base64);
  if (data.size() > 4 && data.starts_with("data:")) {
    constexpr std::string_view marker = "base64,";
    if (const std::size_t found = data.find(marker, 5); found != std::string_view::npos) data.remove_prefix(found + marker.size());
  }
  return data;
}

std::optional<PackageImage> normalise_image(const ImageAssetIn& image) {
  const std::string_view data = image_base64(image);
  if (data.empty()) return std::nullopt;
  return PackageImage{image_mime(image), std::string(data)};
}

Result<void> check_image(std::string_view mime, std::string_view base64, std::string_view field) {
  if (!is_mime_type(mime)) return std::unexpected(fmt::format("{}.mimeType is not a MIME type such as image/png", field));
  if (!is_base64_text(base64)) {
    return std::unexpected(fmt::format("{}.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)", field));
  }
  return {};
}

}  // namespace tintorel::package
