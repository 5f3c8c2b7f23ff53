#include "inject/script_templates.hpp"

#include "inject/page_scripts.hpp"
#include "result.hpp"

#include <boost/json/serialize.hpp>

#include <span>
#include <utility>

namespace tintorel::inject {
namespace {

using Slot = std::pair<std::string_view, std::string_view>;  // name, replacement

// Replaces every occurrence of each slot name in `text`, scanning `text` once; the
// replacements are copied as they are and never scanned.
std::string fill_slots(std::string_view text, std::span<const Slot> slots) {
  std::string out;
  out.reserve(text.size());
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

// The early-inject generation: the theme key as a JSON string literal.
std::string generation_literal(const ThemeRecord& theme) {
  return boost::json::serialize(boost::json::value(theme_key(theme)));
}

}  // namespace

Result<std::string> render_apply_payload(const ThemeRecord& theme, std::string_view css,
                                                             const boost::json::object& image_data_urls) {
  const std::string css_json = boost::json::serialize(boost::json::string_view(css.data(), css.size()));
  const std::string images_json = boost::json::serialize(image_data_urls);
  const std::string theme_json = boost::json::serialize(to_json(theme));
  const Slot slots[] = {
      {"__OVELA_CSS_JSON__", css_json},
      {"__OVELA_IMAGES_JSON__", images_json},
      {"__OVELA_THEME_JSON__", theme_json},
  };
  std::string payload = fill_slots(page_scripts::apply(), slots);
  if (payload.find("__OVELA_") != std::string::npos) {
    return std::unexpected(std::string("inject template placeholders were not fully substituted"));
  }
  return payload;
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
