#include "inject/script_templates.hpp"

#include "crypto/sha256.hpp"
#include "inject/page_scripts.hpp"
#include "json/string_literal.hpp"
#include "result.hpp"

#include <boost/json/serialize.hpp>

#include <span>
#include <utility>

namespace tintorel::inject {
namespace {

using Slot = std::pair<std::string_view, std::string_view>;  // name, replacement

// Replaces every occurrence of each slot name in `text`, scanning `text` once; the
// replacements are copied as they are and never scanned. The text can be megabytes: it
// is written into a buffer of its size at once (for slots that occur once), since a
// string that grows copies it and faults its pages in again at every step.
std::string fill_slots(std::string_view text, std::span<const Slot> slots) {
  std::size_t size = text.size();
  for (const Slot& slot : slots) size += slot.second.size();
  std::string out;
  out.reserve(size);
  std::size_t position = 0;
  while (position < text.size()) {
    const Slot* earliest = nullptr;
    std::size_t earliest_at = std::string_view::npos;
    for (const Slot& slot : slots) {
      const std::size_t at = text.find(slot.first, position);
      if (at < earliest_at) {
        earliest_at = at;
        earliest = &slot;
      }
    }
    if (earliest == nullptr) break;
    out.append(text.substr(position, earliest_at - position));
    out.append(earliest->second);
    position = earliest_at + earliest->first.size();
  }
  if (position < text.size()) out.append(text.substr(position));
  return out;
}

std::string string_literal(std::string_view text) {
  return boost::json::serialize(boost::json::string_view(text.data(), text.size()));
}

// The early-inject generation: the theme key as a JSON string literal.
std::string generation_literal(const ThemeRecord& theme) { return string_literal(theme_key(theme)); }

// The apply script for pictures given as JSON: the map itself, or "{}" and the key of
// the published ones.
Result<std::string> render_apply(const ThemeRecord& theme, std::string_view css, std::string_view images_json,
                                 std::string_view pictures_key_json) {
  const std::string css_json = string_literal(css);
  const std::string theme_json = boost::json::serialize(to_json(theme));
  const Slot slots[] = {
      {"__OVELA_CSS_JSON__", css_json},
      {"__OVELA_IMAGES_JSON__", images_json},
      {"__OVELA_PICTURES_KEY_JSON__", pictures_key_json},
      {"__OVELA_THEME_JSON__", theme_json},
  };
  std::string payload = fill_slots(page_scripts::apply(), slots);
  if (payload.find("__OVELA_") != std::string::npos) {
    return std::unexpected(std::string("inject template placeholders were not fully substituted"));
  }
  return payload;
}

// The pictures as a JSON object, written at once into a buffer of about its size.
std::string pictures_json_of(const boost::json::object& image_data_urls) {
  std::size_t size = 2;
  for (const auto& [name, url] : image_data_urls) size += name.size() + (url.is_string() ? url.get_string().size() : 0) + 6;
  std::string text;
  text.reserve(size);
  text += '{';
  for (const auto& [name, url] : image_data_urls) {
    if (text.size() > 1) text += ',';
    json::append_string_literal(text, name);
    text += ':';
    if (url.is_string()) {
      json::append_string_literal(text, url.get_string());
    } else {
      text += boost::json::serialize(url);
    }
  }
  text += '}';
  return text;
}

}  // namespace

Result<std::string> render_apply_payload(const ThemeRecord& theme, std::string_view css,
                                                             const boost::json::object& image_data_urls) {
  return render_apply(theme, css, pictures_json_of(image_data_urls), "null");
}

PictureScript render_pictures(const boost::json::object& image_data_urls) {
  const std::string pictures_json = pictures_json_of(image_data_urls);
  std::string key = crypto::sha256_hex(pictures_json);
  const std::string key_json = string_literal(key);
  const Slot slots[] = {
      {"__TINTOREL_PICTURES_KEY_SLOT__", key_json},
      {"__TINTOREL_PICTURES_SLOT__", pictures_json},
  };
  return {std::move(key), fill_slots(page_scripts::pictures(), slots)};
}

Result<std::string> render_apply_payload_apart(const ThemeRecord& theme, std::string_view css,
                                               std::string_view pictures_key) {
  return render_apply(theme, css, "{}", string_literal(pictures_key));
}

std::string render_early_inject(const ThemeRecord& theme, std::string_view payload) {
  const std::string generation = generation_literal(theme);
  const Slot slots[] = {
      {"__TINTOREL_EARLY_GENERATION_SLOT__", generation},
      {"__TINTOREL_EARLY_PAYLOAD_SLOT__", payload},
  };
  return fill_slots(page_scripts::early_inject(), slots);
}

std::string render_early_run(const ThemeRecord& theme) {
  const std::string generation = generation_literal(theme);
  const Slot slots[] = {{"__TINTOREL_EARLY_GENERATION_SLOT__", generation}};
  return fill_slots(page_scripts::early_run(), slots);
}

std::string render_verify(const ThemeRecord& theme) {
  const std::string expected = boost::json::serialize(to_json(theme));
  const Slot slots[] = {{"__TINTOREL_EXPECTED_SLOT__", expected}};
  return fill_slots(page_scripts::verify(), slots);
}

std::string render_verify_any() {
  const Slot slots[] = {{"__TINTOREL_EXPECTED_SLOT__", "null"}};
  return fill_slots(page_scripts::verify(), slots);
}

}  // namespace tintorel::inject
