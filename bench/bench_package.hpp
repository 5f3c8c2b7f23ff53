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

inline std::string base64_of_random_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size));
  std::string text(4 * ((size + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(size));
  return text;
}

// Theme "theme-{index}" at version 1; no picture when `picture_bytes` is 0.
inline std::string package_text(int index, std::size_t picture_bytes) {
  boost::json::object package{
      {"format", "tintorel"},
      {"schemaVersion", 1},
      {"theme", {{"id", fmt::format("theme-{:03}", index)}, {"displayName", fmt::format("Theme {:03}", index)}, {"version", 1}}},
      {"targets",
       {{"codex", {{"css", "main.main-surface{background:var(--tintorel-surface)}"},
                   {"options", {{"baseTheme", {{"accent", "#336699"}, {"surface", "#F0F4F8"}, {"ink", "#102030"}}}}}}}}},
  };
  if (picture_bytes > 0) {
    package["assets"] = {{"images", {{"hero", {{"filename", "hero.png"}, {"base64", base64_of_random_bytes(picture_bytes)}}}}}};
  }
  return boost::json::serialize(package);
}

}  // namespace tintorel::bench
