#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace tintorel::package {

// The seven brand texts the injected theme shows.
struct BrandCopy {
  std::string brand_title = "Codex 自定义皮肤";
  std::string brand_subtitle = "AI Crafted Theme ✦";
  std::string signature = "Codex ♡";
  std::string tagline = "把灵感写进每一天 ♡";
  std::string project_prefix = "选择项目 · ";
  std::string project_label = "♡  选择项目";
  std::string ribbon = "\U0001F380";

  bool operator==(const BrandCopy&) const = default;
};

// The texts of a package's `theme.copy`: each key whose value is a JSON string is
// used as given (an empty string too); anything else keeps that key's default.
BrandCopy read_brand_copy(const boost::json::value& copy);

}  // namespace tintorel::package
