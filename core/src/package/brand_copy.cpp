/*
 * Reads the brand texts from JSON by walking a table that pairs each key with its member, so a new
 * text needs a line there as well as a member.
 */
#include "package/brand_copy.hpp"

#include <utility>

namespace tintorel::package {

BrandCopy read_brand_copy(const boost::json::value& copy) {
  // Starts out with the defaults, which stay wherever nothing is assigned, including when the
  // value is not an object.
  BrandCopy texts;
  const boost::json::object* object = copy.if_object();
  if (object == nullptr) return texts;
  const std::pair<const char*, std::string*> slots[] = {
      {"brandTitle", &texts.brand_title},       {"brandSubtitle", &texts.brand_subtitle},
      {"signature", &texts.signature},          {"tagline", &texts.tagline},
      {"projectPrefix", &texts.project_prefix}, {"projectLabel", &texts.project_label},
      {"ribbon", &texts.ribbon},
  };
  for (const auto& [key, slot] : slots) {
    const boost::json::value* value = object->if_contains(key);
    if (value != nullptr && value->is_string()) *slot = std::string(value->get_string());
  }
  return texts;
}

}  // namespace tintorel::package
