/*
 * Gives a theme its JSON form and its short key.
 */
#include "inject/theme_record.hpp"

namespace tintorel::inject {

boost::json::value to_json(const ThemeRecord& theme) {
  // Boost.JSON objects keep insertion order, so the order of these assignments is the order in the
  // serialized text.
  boost::json::object copy;
  copy["brandTitle"] = theme.copy.brand_title;
  copy["brandSubtitle"] = theme.copy.brand_subtitle;
  copy["signature"] = theme.copy.signature;
  copy["tagline"] = theme.copy.tagline;
  copy["projectPrefix"] = theme.copy.project_prefix;
  copy["projectLabel"] = theme.copy.project_label;
  copy["ribbon"] = theme.copy.ribbon;

  boost::json::object record;
  record["id"] = theme.id;
  record["displayName"] = theme.display_name;
  record["version"] = theme.version;
  record["copy"] = std::move(copy);
  return record;
}

// Only id and version count: records that differ just in display name or copy share a key.
std::string theme_key(const ThemeRecord& theme) { return theme.id + "@" + std::to_string(theme.version); }

}  // namespace tintorel::inject
