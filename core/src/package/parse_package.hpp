#pragma once

#include "json/strict_parse.hpp"
#include "result.hpp"
#include "package/package_file.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace tintorel::package {

// Reads and checks the text of a .tintorel package. The first failed check gives the
// error, in this order: the JSON reading ("invalid theme JSON: ..."), format,
// schemaVersion, theme id, display name, at least one target, the codex target, then
// per target in ascending key order its id syntax and a non-empty css.
Result<ThemePackageFile> parse_package_text(std::string_view text);

// A package read with its pictures' Base64 text held apart: every `base64` of its
// assets is empty in `file`, and its text is in `pictures`, mostly as a view of the
// parsed text.
struct PackageApartFromPictures {
  ThemePackageFile file;
  std::vector<json::AsideString> pictures;

  // The picture text that stood at this JSON pointer ("/assets/art/base64"); of a
  // repeated image id, the last, as the file's images keep it.
  std::optional<std::string_view> picture(std::string_view pointer) const;
};

// As parse_package_text, with the same errors, for readers that need one picture at
// most: the megabytes of the others are not copied. `text` must outlive the result.
Result<PackageApartFromPictures> parse_package_text_apart_from_pictures(std::string_view text);

// Reads a target's `baseTheme` settings as a package's reading does; the error is the
// reader's, e.g. "invalid type: string \"high\", expected a number".
Result<BaseTheme> read_base_theme(boost::json::value value);

}  // namespace tintorel::package
