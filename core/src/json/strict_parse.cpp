/*
 * Feeds a text through Boost.JSON's event parser into StrictBuilder, which assembles the value on
 * a stack of open containers. A finished value goes into the container on top, or becomes the
 * result when none is open. Keys and strings may arrive in parts, which gather in key_ and string_
 * until the closing event. Both public functions run build and differ in whether a repeated key
 * fails the parse or is noted, and in whether strings can be set aside.
 */
#include "json/strict_parse.hpp"

#include "json/pointer.hpp"
#include "result.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tintorel::json {
namespace {

namespace bj = boost::json;
using boost::system::error_code;

// Builds a boost::json::value from parser events, refusing duplicate keys and
// numbers that do not fit a double.
class StrictBuilder {
 public:
  // basic_parser reads these four limits from its handler and stops with an error when one is
  // exceeded.
  static constexpr std::size_t max_object_size = bj::object::max_size();
  static constexpr std::size_t max_array_size = bj::array::max_size();
  static constexpr std::size_t max_key_size = bj::string::max_size();
  static constexpr std::size_t max_string_size = bj::string::max_size();

  std::optional<bj::value> result;
  std::string failure;  // set when this builder, not the grammar, stopped the parse
  bool note_duplicates = false;
  std::vector<DuplicateKey> duplicates;
  const SetAside* set_aside = nullptr;
  std::string_view input;  // the text parsed, to tell its views from the parser's own
  std::vector<AsideString> aside;

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }

  bool on_object_begin(error_code&) {
    stack_.push_back({bj::value(bj::object_kind), {}});
    return true;
  }
  bool on_object_end(std::size_t, error_code& ec) { return close_container(ec); }
  bool on_array_begin(error_code&) {
    stack_.push_back({bj::value(bj::array_kind), {}});
    return true;
  }
  bool on_array_end(std::size_t, error_code& ec) { return close_container(ec); }

  bool on_key_part(bj::string_view part, std::size_t, error_code&) {
    key_.append(part.data(), part.size());
    return true;
  }
  bool on_key(bj::string_view part, std::size_t, error_code& ec) {
    key_.append(part.data(), part.size());
    Frame& top = stack_.back();
    // The earlier value is already in the object here, since its value event comes before the next
    // key. With duplicates noted, parsing goes on and add replaces that value.
    if (top.container.get_object().contains(key_)) {
      if (!note_duplicates) return fail(ec, fmt::format("duplicate field `{}`", key_));
      duplicates.push_back({current_path(), key_});
    }
    top.key = std::move(key_);
    // A moved-from string has no specified content, so key_ is cleared before the next key's
    // parts.
    key_.clear();
    return true;
  }

  bool on_string_part(bj::string_view part, std::size_t, error_code&) {
    string_.append(part);
    return true;
  }
  bool on_string(bj::string_view part, std::size_t, error_code& ec) {
    if (set_aside != nullptr && *set_aside) {
      if (std::string pointer = value_pointer(); (*set_aside)(pointer)) {
        // A repeated key adds an entry for each string set aside under it, even one whose
        // placeholder is later replaced.
        aside.push_back(aside_string(std::move(pointer), part));
        string_.clear();
        return add(bj::value(bj::string_kind), ec);
      }
    }
    string_.append(part);
    bj::value value(std::move(string_));
    string_ = bj::string();
    return add(std::move(value), ec);
  }

  bool on_number_part(bj::string_view, error_code&) { return true; }
  bool on_int64(std::int64_t number, bj::string_view, error_code& ec) { return add(bj::value(number), ec); }
  bool on_uint64(std::uint64_t number, bj::string_view, error_code& ec) { return add(bj::value(number), ec); }
  bool on_double(double number, bj::string_view, error_code& ec) {
    // The parser turns a number too large for a double into infinity instead of an error, so 1e400
    // is caught here.
    if (!std::isfinite(number)) return fail(ec, "number out of range");
    return add(bj::value(number), ec);
  }
  bool on_bool(bool flag, error_code& ec) { return add(bj::value(flag), ec); }
  bool on_null(error_code& ec) { return add(bj::value(nullptr), ec); }
  bool on_comment_part(bj::string_view, error_code&) { return true; }
  bool on_comment(bj::string_view, error_code&) { return true; }

 private:
  struct Frame {
    bj::value container;
    std::string key;  // the key awaiting its value, for objects
  };

  bool fail(error_code& ec, std::string text) {
    failure = std::move(text);
    // The parser needs ec set when a handler returns false; build reports failure in place of this
    // code's message.
    ec = bj::error::exception;
    return false;
  }

  bool close_container(error_code& ec) {
    bj::value done = std::move(stack_.back().container);
    // Popped first, so that add sees the parent on top, or an empty stack for the document's root.
    stack_.pop_back();
    return add(std::move(done), ec);
  }

  bool add(bj::value&& value, error_code&) {
    if (stack_.empty()) {
      result = std::move(value);
    } else if (Frame& top = stack_.back(); top.container.is_array()) {
      top.container.get_array().push_back(std::move(value));
    } else {
      top.container.get_object().insert_or_assign(top.key, std::move(value));
    }
    return true;
  }

  // The string that ends with `last`: a view of the text when it came whole from
  // there, else the parts decoded so far with it.
  AsideString aside_string(std::string pointer, bj::string_view last) const {
    // Earlier parts in string_, or a last part lying in the parser's own buffer, mean the bytes
    // are not one stretch of the input, so the string is copied.
    const bool in_input = string_.empty() && last.data() >= input.data() && last.data() + last.size() <= input.data() + input.size();
    if (in_input) return AsideString{.pointer = std::move(pointer), .in_text = last, .decoded = std::nullopt};
    return AsideString{.pointer = std::move(pointer), .in_text = {}, .decoded = std::string(string_).append(last)};
  }

  // The JSON pointer of the value about to be added.
  std::string value_pointer() const {
    if (stack_.empty()) return {};
    std::string pointer = current_path();
    const Frame& top = stack_.back();
    // The value is not yet in its array, so the array's size is its index: 0 for the first
    // element.
    append_pointer_token(pointer, top.container.is_array() ? std::to_string(top.container.get_array().size()) : top.key);
    return pointer;
  }

  // The JSON pointer of the innermost open container.
  std::string current_path() const {
    std::string path;
    // Each frame but the root is named by its parent: the stack for {"list":[{ holds three frames
    // and gives "/list/0".
    for (std::size_t i = 1; i < stack_.size(); ++i) {
      const Frame& parent = stack_[i - 1];
      append_pointer_token(path, parent.container.is_array() ? std::to_string(parent.container.get_array().size())
                                                              : parent.key);
    }
    return path;
  }

  std::vector<Frame> stack_;
  std::string key_;
  bj::string string_;
};

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "line L column C" of the byte at offset, both counted from 1.
std::string position(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = line_start == std::string_view::npos ? offset + 1 : offset - line_start;
  return fmt::format("line {} column {}", line, column);
}

Result<StrictBuilder> build(std::string_view text, bool note_duplicates, const SetAside* set_aside = nullptr) {
  bj::parse_options options;
  // Deeper nesting ends the parse with an error, which also bounds the recursion of code that
  // walks the value.
  options.max_depth = 128;
  bj::basic_parser<StrictBuilder> parser(options);
  parser.handler().note_duplicates = note_duplicates;
  parser.handler().set_aside = set_aside;
  parser.handler().input = text;
  error_code ec;
  // false says that no more text follows, so an unfinished document is an error. write_some stops
  // after one complete document and returns the bytes used, which leaves the rest for the check
  // below.
  const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (ec) {
    const std::string& reason = parser.handler().failure;
    return std::unexpected(fmt::format("{} at {}", reason.empty() ? ec.message() : reason, position(text, used)));
  }
  const auto rest = std::ranges::find_if_not(text.substr(used), is_json_space);
  if (rest != text.end()) {
    return std::unexpected(fmt::format("trailing characters at {}", position(text, rest - text.begin())));
  }
  return std::move(parser.handler());
}

}  // namespace

Result<boost::json::value> parse_strict(std::string_view text) {
  auto built = build(text, false);
  if (!built) return std::unexpected(std::move(built.error()));
  // A parse that ended without error has added a root value, so result is set.
  return std::move(*built->result);
}

Result<NotedDuplicates> parse_strict_noting_duplicates(std::string_view text, const SetAside& set_aside) {
  auto built = build(text, true, &set_aside);
  if (!built) return std::unexpected(std::move(built.error()));
  return NotedDuplicates{std::move(*built->result), std::move(built->duplicates), std::move(built->aside)};
}

}  // namespace tintorel::json
