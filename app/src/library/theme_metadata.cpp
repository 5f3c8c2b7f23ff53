/*
 * Converts theme rows to JSON for the pages. The list overload calls the single-row one for each
 * row, so both give the same object shape, and missing optional values appear as null rather than
 * dropping their key.
 */
#include "library/theme_metadata.hpp"

namespace tintorel::app {
namespace {

template <class T>
boost::json::value or_null(const std::optional<T>& value) {
  // Both branches are wrapped in a JSON value so that the conditional has one type.
  return value ? boost::json::value(*value) : boost::json::value(nullptr);
}

// The picture is copied once, straight into the output.
boost::json::value preview_json(const std::shared_ptr<const package::PreviewImage>& preview) {
  if (!preview) return nullptr;
  boost::json::string text;
  // Reserving the full size first avoids regrowing, and so recopying, a large picture while it is
  // appended.
  text.reserve(preview->size());
  preview->append_to(text);
  return text;
}

}  // namespace

std::string_view source_name(ThemeSource source) {
  switch (source) {
    case ThemeSource::builtin: return "builtin";
    case ThemeSource::installed: return "installed";
    case ThemeSource::remote: return "remote";
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return "builtin";
}

boost::json::value to_json(const ThemeMetadata& row) {
  boost::json::array colors(row.preview_colors.begin(), row.preview_colors.end());
  return boost::json::object{
      {"id", row.id},
      {"name", row.name},
      {"location", row.location},
      {"previewImg", preview_json(row.preview_img)},
      {"previewColors", std::move(colors)},
      {"isApplied", row.is_applied},
      {"source", source_name(row.source)},
      {"version", or_null(row.version)},
      {"remoteVersion", or_null(row.remote_version)},
      {"updateAvailable", row.update_available},
      {"themeUrl", or_null(row.theme_url)},
      {"appearance", or_null(row.appearance)},
  };
}

boost::json::value to_json(const std::vector<ThemeMetadata>& rows) {
  boost::json::array array;
  // No rows give an empty array, not null.
  array.reserve(rows.size());
  for (const ThemeMetadata& row : rows) array.push_back(to_json(row));
  return array;
}

}  // namespace tintorel::app
