#pragma once

#include "result.hpp"
#include "json/fields.hpp"
#include "json/strict_parse.hpp"

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tintorel::json {

// Reads JSON objects into plain records from a table that states each field once:
// its key, whether it may be absent, and how its value is read. A record's fields
// are read in table order and the first failure is the error, in the reader's words:
//   not an object               "invalid type: sequence, expected struct CdpTarget"
//   a key repeated in it        "duplicate field `id`"        (keys of the table only)
//   a required key absent       "missing field `id`"
//   a value of the wrong type   "invalid type: integer `7`, expected a string"
// Keys outside the table are ignored.
//
//   constexpr json::Field<CdpTarget> fields[] = {
//       json::required<&CdpTarget::id>("id"),
//       json::optional<&CdpTarget::title>("title"),
//   };
//   constexpr json::Schema<CdpTarget> schema{"struct CdpTarget", fields};
//   auto targets = json::sequence<json::record<schema>>(document, json::Place());

// The keys a document repeated, by the JSON pointer of their object, in document order.
class RepeatedKeys {
 public:
  explicit RepeatedKeys(std::vector<DuplicateKey> duplicates);

  bool empty() const { return by_object_.empty(); }
  std::span<const std::string> in(const std::string& object_pointer) const;

 private:
  std::unordered_map<std::string, std::vector<std::string>> by_object_;
};

// Where a value lies in its document, to find the keys repeated in it. A document
// read by parse_strict has none (that reader refuses them): Place() serves it.
class Place {
 public:
  Place() = default;
  explicit Place(const RepeatedKeys& repeated) : repeated_(repeated.empty() ? nullptr : &repeated) {}

  Place member(std::string_view key) const;
  Place element(std::size_t index) const;
  std::span<const std::string> repeated_keys() const;

 private:
  const RepeatedKeys* repeated_ = nullptr;
  std::string pointer_;
};

enum class Presence {
  required,   // absent: "missing field `key`"
  optional,   // absent or null: the record keeps its default
  omittable,  // absent: the record keeps its default; null is read like any other value
};

template <class R>
struct Field {
  std::string_view key;
  Presence presence;
  Result<void> (*read)(boost::json::value& value, const Place& place, R& record);
};

template <class R>
struct Schema {
  using record_type = R;
  std::string_view name;  // what a type error says was expected: "struct CdpTarget"
  std::span<const Field<R>> fields;
};

// A value read as T: strings, booleans and numbers by value_as (copied); a
// boost::json::string or boost::json::value is taken out of the document, not copied.
template <class T>
Result<T> take(boost::json::value& value) {
  if constexpr (std::is_same_v<T, boost::json::value>) {
    return std::move(value);
  } else if constexpr (std::is_same_v<T, boost::json::string>) {
    if (boost::json::string* text = value.if_string()) return std::move(*text);
    return std::unexpected(invalid_type(value, "a string"));
  } else {
    return value_as<T>(value);
  }
}

namespace detail {

template <class Member>
struct member_of;
template <class R, class T>
struct member_of<T R::*> {
  using record = R;
  using type = T;
};
template <class T>
struct unwrapped {
  using type = T;
};
template <class T>
struct unwrapped<std::optional<T>> {
  using type = T;
};
template <auto member>
using record_of = typename member_of<decltype(member)>::record;
template <auto member>
using value_of = typename unwrapped<typename member_of<decltype(member)>::type>::type;

// A reader is a function of the value, or of the value and its place (records, lists
// and maps pass the place on to find repeated keys).
template <auto reader>
auto read_with(boost::json::value& value, const Place& place) {
  if constexpr (std::is_invocable_v<decltype(reader), boost::json::value&, const Place&>) {
    return reader(value, place);
  } else {
    return reader(value);
  }
}
template <auto reader>
using read_type =
    typename decltype(read_with<reader>(std::declval<boost::json::value&>(), std::declval<const Place&>()))::value_type;

template <auto member, auto reader>
Result<void> store(boost::json::value& value, const Place& place, record_of<member>& record) {
  auto read = read_with<reader>(value, place);
  if (!read) return std::unexpected(std::move(read.error()));
  record.*member = std::move(*read);
  return {};
}

}  // namespace detail

template <auto member, auto reader = take<detail::value_of<member>>>
constexpr Field<detail::record_of<member>> required(std::string_view key) {
  return {key, Presence::required, &detail::store<member, reader>};
}
template <auto member, auto reader = take<detail::value_of<member>>>
constexpr Field<detail::record_of<member>> optional(std::string_view key) {
  return {key, Presence::optional, &detail::store<member, reader>};
}
template <auto member, auto reader = take<detail::value_of<member>>>
constexpr Field<detail::record_of<member>> omittable(std::string_view key) {
  return {key, Presence::omittable, &detail::store<member, reader>};
}

template <class R>
Result<R> read_record(boost::json::value& value, const Place& place, const Schema<R>& schema) {
  boost::json::object* object = value.if_object();
  if (object == nullptr) return std::unexpected(invalid_type(value, schema.name));
  for (const std::string& key : place.repeated_keys()) {
    if (std::ranges::find(schema.fields, key, &Field<R>::key) != schema.fields.end()) {
      return std::unexpected(fmt::format("duplicate field `{}`", key));
    }
  }
  R record{};
  for (const Field<R>& field : schema.fields) {
    boost::json::value* member = object->if_contains(field.key);
    if (member == nullptr) {
      if (field.presence == Presence::required) return std::unexpected(fmt::format("missing field `{}`", field.key));
      continue;
    }
    if (member->is_null() && field.presence == Presence::optional) continue;
    if (auto read = field.read(*member, place.member(field.key), record); !read) {
      return std::unexpected(std::move(read.error()));
    }
  }
  return record;
}

// The reader of one record type, for a field, a list or a map: record<schema>.
template <const auto& schema>
auto record(boost::json::value& value, const Place& place) {
  return read_record(value, place, schema);
}

// A JSON array read element by element.
template <auto read_element>
Result<std::vector<detail::read_type<read_element>>> sequence(boost::json::value& value,
                                                                                  const Place& place) {
  boost::json::array* array = value.if_array();
  if (array == nullptr) return std::unexpected(invalid_type(value, "a sequence"));
  std::vector<detail::read_type<read_element>> items;
  items.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    auto item = detail::read_with<read_element>((*array)[i], place.element(i));
    if (!item) return std::unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  return items;
}

// A JSON object whose keys are names chosen by the document (ids), read entry by
// entry; std::map keeps them byte-wise ascending.
template <auto read_entry>
Result<std::map<std::string, detail::read_type<read_entry>>> map(boost::json::value& value,
                                                                                     const Place& place) {
  boost::json::object* object = value.if_object();
  if (object == nullptr) return std::unexpected(invalid_type(value, "a map"));
  std::map<std::string, detail::read_type<read_entry>> entries;
  for (auto& [key, entry] : *object) {
    auto read = detail::read_with<read_entry>(entry, place.member(key));
    if (!read) return std::unexpected(std::move(read.error()));
    entries.insert_or_assign(std::string(key), std::move(*read));
  }
  return entries;
}

}  // namespace tintorel::json
