#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <expected>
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

struct NotedDuplicates {
  boost::json::value document;
  std::vector<DuplicateKey> duplicates;
};

// As parse_strict, for formats where some objects are maps (a later key replaces an
// earlier one) and others are records (a repeated key is an error): the last value of
// a repeated key is kept and the repetition is noted, for the reader of the format to
// judge.
Result<NotedDuplicates> parse_strict_noting_duplicates(std::string_view text);

}  // namespace tintorel::json
