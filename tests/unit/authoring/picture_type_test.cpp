/*
 * Checks that a picture's type is told from its leading bytes, and that other content, a cut-off
 * signature or empty input gives no type.
 */
#include "authoring/picture_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tintorel::testing {
namespace {

TEST(PictureMimeType, TellsTheFourKindsByTheirFirstBytes) {
  using namespace std::string_view_literals;
  // The sv suffix keeps each literal's full length; made from a plain char pointer, a view would
  // end at the first zero byte.
  const struct {
    std::string_view bytes;
    std::optional<std::string_view> mime;
  } cases[] = {
      {"\x89PNG\r\n\x1a\n\0\0"sv, "image/png"},
      {"\xFF\xD8\xFF\xDB"sv, "image/jpeg"},
      {"GIF87a.."sv, "image/gif"},
      {"GIF89a.."sv, "image/gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"RIFF\x10\0\0\0WAVEfmt "sv, std::nullopt},
      {"<svg xmlns='http://www.w3.org/2000/svg'/>"sv, std::nullopt},
      {"\x89PNG\r\n"sv, std::nullopt},
      {"BM6\0\0\0"sv, std::nullopt},
      {""sv, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(authoring::picture_mime_type(c.bytes), c.mime) << std::string(c.bytes);
  }
}

}  // namespace
}  // namespace tintorel::testing
