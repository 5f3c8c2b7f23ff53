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
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define TINTOREL_BASE64_AVX2 1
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

#ifdef TINTOREL_BASE64_AVX2
// The Base64 check of `text` from its start, 64 characters at a time with AVX2, up to
// where fewer than 64 are left; gives where it stopped, or npos at a character that
// may not appear. Each byte is looked up by its two halves: the table of its high
// half gives one bit per high half (0, 2 to 7; none for the others and for bytes
// above 0x7F), that of its low half the bits of the high halves that make an allowed
// byte with it (base64_text_chars).
[[gnu::target("avx2")]] std::size_t base64_text_prefix_avx2(std::string_view text) {
  // Bits: 0 for 0x0_, 1 for 0x2_, 2 for 0x3_, 3 for 0x4_, 4 for 0x5_, 5 for 0x6_, 6 for 0x7_.
  constexpr char h0 = 1, h2 = 2, h3 = 4, h4 = 8, h5 = 16, h6 = 32, h7 = 64;
  const __m256i high_bits = _mm256_setr_epi8(h0, 0, h2, h3, h4, h5, h6, h7, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                             h0, 0, h2, h3, h4, h5, h6, h7, 0, 0, 0, 0, 0, 0, 0, 0);
  // Low half 0: " 0P p"; 1 to 9: digits and letters, 9 also "\t"; A: "\nZz" and letters;
  // B: "+" and letters; C: "\f" and letters; D: "\r=" and letters; E: letters; F: "/" and letters.
  constexpr char digits_letters = h3 | h4 | h5 | h6 | h7;
  const __m256i low_bits = _mm256_setr_epi8(
      h2 | h3 | h5 | h7, digits_letters, digits_letters, digits_letters, digits_letters, digits_letters,
      digits_letters, digits_letters, digits_letters, digits_letters | h0, h0 | h4 | h5 | h6 | h7, h2 | h4 | h6,
      h0 | h4 | h6, h0 | h3 | h4 | h6, h4 | h6, h2 | h4 | h6,  //
      h2 | h3 | h5 | h7, digits_letters, digits_letters, digits_letters, digits_letters, digits_letters,
      digits_letters, digits_letters, digits_letters, digits_letters | h0, h0 | h4 | h5 | h6 | h7, h2 | h4 | h6,
      h0 | h4 | h6, h0 | h3 | h4 | h6, h4 | h6, h2 | h4 | h6);
  const __m256i low_half = _mm256_set1_epi8(0x0F);
  std::size_t at = 0;
  for (; at + 64 <= text.size(); at += 64) {
    __m256i refused = _mm256_setzero_si256();
    for (std::size_t half = 0; half < 64; half += 32) {
      const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at + half));
      const __m256i high = _mm256_shuffle_epi8(high_bits, _mm256_and_si256(_mm256_srli_epi16(chars, 4), low_half));
      const __m256i low = _mm256_shuffle_epi8(low_bits, _mm256_and_si256(chars, low_half));
      refused = _mm256_or_si256(refused, _mm256_cmpeq_epi8(_mm256_and_si256(high, low), _mm256_setzero_si256()));
    }
    if (!_mm256_testz_si256(refused, refused)) return std::string_view::npos;
  }
  return at;
}
#endif

// Pictures are most of a package's bytes: where the processor can, their text is
// checked 64 characters at a time, with AVX2 a quarter of the cost of SSE2.
bool is_base64_text(std::string_view text) {
  std::size_t at = 0;
#ifdef TINTOREL_BASE64_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    at = base64_text_prefix_avx2(text);
    if (at == std::string_view::npos) return false;
  }
#endif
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
