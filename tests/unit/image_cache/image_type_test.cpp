/*
 * Checks the two ways to tell an image's type, by its bytes and by its header, both limited to
 * JPEG, PNG, WebP and GIF.
 */
#include "image_cache/image_type.hpp"

#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

// Signatures cut one byte short are turned down: PNG needs all eight bytes, and WebP needs `WEBP`
// after `RIFF` and four bytes of any value.
TEST(ImageType, RecognisedByTheFirstBytes) {
  const struct {
    std::string bytes;
    std::optional<std::string_view> mime;
  } cases[] = {
      {"\xFF\xD8\xFF", "image/jpeg"},
      {"\xFF\xD8", std::nullopt},
      {"\x89PNG\r\n\x1A\nrest", "image/png"},
      {"\x89PNG\r\n\x1A", std::nullopt},
      {"RIFF1234WEBP", "image/webp"},
      {"RIFF1234WEB", std::nullopt},
      {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},
      {"GIF88a", std::nullopt},
      {"<html>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff_image_type(c.bytes), c.mime) << c.bytes;
}

// Case, outer spaces and parameters after the semicolon are ignored, and `image/jpg` is answered
// as `image/jpeg`.
TEST(ImageType, NamedByTheContentType) {
  const struct {
    std::string header;
    std::optional<std::string_view> mime;
  } cases[] = {
      {"image/png", "image/png"},      {" Image/PNG ; charset=x", "image/png"}, {"image/jpg", "image/jpeg"},
      {"image/jpeg", "image/jpeg"},    {"image/gif", "image/gif"},              {"image/webp", "image/webp"},
      {"image/svg+xml", std::nullopt}, {"text/html", std::nullopt},             {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(image_type_from_header(c.header), c.mime) << c.header;
}

}  // namespace
}  // namespace tintorel::app
