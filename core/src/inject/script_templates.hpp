#pragma once

#include "result.hpp"
#include "inject/theme_record.hpp"

#include <boost/json/object.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace tintorel::inject {

// The apply script with its slots filled: the theme record, the style sheet as a JSON
// string and the image map (name -> data URL) as a JSON object, the pictures inside the
// script. Slots are filled in one pass over the template, so text inside the inserted
// values (a style sheet that mentions a slot name) is never taken for a slot. Fails
// with "inject template placeholders were not fully substituted" when the result still
// holds "__OVELA_".
Result<std::string> render_apply_payload(const ThemeRecord& theme, std::string_view css,
                                                             const boost::json::object& image_data_urls);

// A theme's pictures in a script of their own, and the key they are published under in
// the page: the digest of their JSON, so equal pictures have equal keys.
struct PictureScript {
  std::string key;
  std::string script;
};
PictureScript render_pictures(const boost::json::object& image_data_urls);

// The apply script for the pictures that `pictures_key` names, published apart from it;
// it fails as render_apply_payload does.
Result<std::string> render_apply_payload_apart(const ThemeRecord& theme, std::string_view css,
                                               std::string_view pictures_key);

// The early-inject wrapper around a payload, for the generation theme_key(theme).
std::string render_early_inject(const ThemeRecord& theme, std::string_view payload);

// The call that runs, in the document the wrapper of theme_key(theme) was registered
// in, the apply script it brought.
std::string render_early_run(const ThemeRecord& theme);

// The verify script expecting this theme.
std::string render_verify(const ThemeRecord& theme);
// The verify script expecting no theme in particular: it passes on any theme.
std::string render_verify_any();

}  // namespace tintorel::inject
