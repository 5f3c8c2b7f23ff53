#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>

namespace tintorel::inject {

// The seven brand texts a theme shows in Codex's window, after their defaults.
struct BrandTexts {
  std::string brand_title;
  std::string brand_subtitle;
  std::string signature;
  std::string tagline;
  std::string project_prefix;
  std::string project_label;
  std::string ribbon;
};

// The theme being applied, as the page scripts see it.
struct ThemeRecord {
  std::string id;
  std::string display_name;
  std::uint32_t version = 0;
  BrandTexts copy;
};

// {"id","displayName","version","copy":{"brandTitle",…,"ribbon"}}, always in this order.
boost::json::value to_json(const ThemeRecord& theme);

// "sunset@3": names one version of a theme in the page and in logs.
std::string theme_key(const ThemeRecord& theme);

}  // namespace tintorel::inject
