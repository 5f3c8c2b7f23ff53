#pragma once

#include "package/brand_copy.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>

namespace tintorel::inject {

// The theme being applied, as the page scripts see it.
struct ThemeRecord {
  std::string id;
  std::string display_name;
  std::uint32_t version = 0;
  package::BrandCopy copy;
};

// {"id","displayName","version","copy":{"brandTitle",…,"ribbon"}}, always in this order.
boost::json::value to_json(const ThemeRecord& theme);

// "sunset@3": names one version of a theme in the page and in logs.
std::string theme_key(const ThemeRecord& theme);

}  // namespace tintorel::inject
