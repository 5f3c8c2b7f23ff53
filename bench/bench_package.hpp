#pragma once

// Packages shaped like a real library's: a short style sheet, base-theme colours and,
// for most, a hero picture of random bytes, which makes up nearly all of the file.
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

namespace tintorel::bench {

inline std::string base64_of(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
  return text;
}

inline std::string base64_of_random_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size));
  return base64_of(bytes);
}

// Theme "theme-{index}" at version 1 with this hero picture (Base64); none when empty.
inline std::string package_text_with_hero(int index, std::string hero_base64) {
  boost::json::object package{
      {"format", "tintorel"},
      {"schemaVersion", 1},
      {"theme", {{"id", fmt::format("theme-{:03}", index)}, {"displayName", fmt::format("Theme {:03}", index)}, {"version", 1}}},
      {"targets",
       {{"codex", {{"css", "main.main-surface{background:var(--tintorel-surface)}"},
                   {"options", {{"baseTheme", {{"accent", "#336699"}, {"surface", "#F0F4F8"}, {"ink", "#102030"}}}}}}}}},
  };
  if (!hero_base64.empty()) {
    package["assets"] = {{"images", {{"hero", {{"filename", "hero.png"}, {"base64", std::move(hero_base64)}}}}}};
  }
  return boost::json::serialize(package);
}

// The same with `picture_bytes` random bytes as the picture (no picture when 0).
inline std::string package_text(int index, std::size_t picture_bytes) {
  return package_text_with_hero(index, picture_bytes > 0 ? base64_of_random_bytes(picture_bytes) : std::string());
}

}  // namespace tintorel::bench
