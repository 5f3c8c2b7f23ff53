#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::json {

// Parses exactly one JSON document from text that comes from outside the program
// (files, servers, DevTools frames). Unlike boost::json::parse it refuses what that
// parser lets through silently:
//   {"a":1,"a":2}  -> "duplicate field `a` at line 1 column 12"
//   1e400          -> "number out of range at line 1 column 6"
//   {} {}          -> "trailing characters at line 1 column 4"
// White space around the document is allowed.
Result<boost::json::value> parse_strict(std::string_view text);

// A key that appeared more than once in one object. `object_path` names that object
// as a JSON pointer: "" for the document, "/targets/codex", "/list/0".
struct DuplicateKey {
  std::string object_path;
  std::string key;

  bool operator==(const DuplicateKey&) const = default;
};

// A string value that a parse left out of its document, where an empty string stands
// in its place.
struct AsideString {
  std::string pointer;                 // where it stood, as a JSON pointer
  std::string_view in_text;            // the string in the parsed text, when it has no escapes
  std::optional<std::string> decoded;  // else its value

  std::string_view value() const { return decoded ? std::string_view(*decoded) : in_text; }
};

// Which string values a parse leaves out of its document, by their JSON pointer.
using SetAside = std::function<bool(std::string_view pointer)>;

struct NotedDuplicates {
  boost::json::value document;
  std::vector<DuplicateKey> duplicates;
  std::vector<AsideString> set_aside;  // in the order of the text
};

// As parse_strict, for formats where some objects are maps (a later key replaces an
// earlier one) and others are records (a repeated key is an error): the last value of
// a repeated key is kept and the repetition is noted, for the reader of the format to
// judge. The strings `set_aside` names are given beside the document instead of in
// it, mostly as views of `text`, which must then outlive them: a reader that needs
// little of a format's bulky strings is spared copying them.
Result<NotedDuplicates> parse_strict_noting_duplicates(std::string_view text, const SetAside& set_aside = {});

}  // namespace tintorel::json
