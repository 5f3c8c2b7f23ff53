#include "package/verification.hpp"

#include "json/fields.hpp"

#include <fmt/format.h>

namespace tintorel::package {
namespace {

namespace bj = boost::json;

template <class T>
using Expected = std::expected<T, std::string>;

std::string invalid_type(const bj::value& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", json::describe(value), expected);
}

Expected<const bj::object*> as_object(const bj::value& value, std::string_view expected) {
  if (const bj::object* object = value.if_object()) return object;
  return std::unexpected(invalid_type(value, expected));
}

// The array `key` of `object` read element by element; absent is empty, null is refused.
template <class T, class Read>
Expected<std::vector<T>> list(const bj::object& object, std::string_view key, bool required, Read read) {
  std::vector<T> items;
  const bj::value* value = object.if_contains(key);
  if (value == nullptr) {
    if (required) return std::unexpected(fmt::format("missing field `{}`", key));
    return items;
  }
  const bj::array* array = value->if_array();
  if (array == nullptr) return std::unexpected(invalid_type(*value, "a sequence"));
  for (const bj::value& element : *array) {
    auto item = read(element);
    if (!item) return std::unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  return items;
}

Expected<std::string> selector(const bj::value& value) { return json::value_as<std::string>(value); }

Expected<SelectorCheck> selector_check(const bj::value& value) {
  auto object = as_object(value, "struct SelectorCheck");
  if (!object) return std::unexpected(object.error());
  auto name = json::field<std::string>(**object, "name");
  if (!name) return std::unexpected(name.error());
  auto any = list<std::string>(**object, "any", true, selector);
  if (!any) return std::unexpected(any.error());
  return SelectorCheck{std::move(*name), std::move(*any)};
}

Expected<VerificationContext> context(const bj::value& value) {
  auto object = as_object(value, "struct VerificationContext");
  if (!object) return std::unexpected(object.error());
  auto name = json::field<std::string>(**object, "name");
  if (!name) return std::unexpected(name.error());
  const bj::value* when = (*object)->if_contains("when");
  if (when == nullptr) return std::unexpected("missing field `when`");
  auto when_object = as_object(*when, "struct VerificationWhen");
  if (!when_object) return std::unexpected(when_object.error());
  auto when_any = list<std::string>(**when_object, "any", true, selector);
  if (!when_any) return std::unexpected(when_any.error());
  auto required = list<SelectorCheck>(**object, "required", false, selector_check);
  if (!required) return std::unexpected(required.error());
  auto recommended = list<SelectorCheck>(**object, "recommended", false, selector_check);
  if (!recommended) return std::unexpected(recommended.error());
  return VerificationContext{std::move(*name), std::move(*when_any), std::move(*required), std::move(*recommended)};
}

}  // namespace

std::expected<Verification, std::string> read_verification(const boost::json::value& raw) {
  if (raw.is_null()) return Verification{};
  auto object = as_object(raw, "struct Verification");
  if (!object) return std::unexpected(object.error());
  auto required = list<SelectorCheck>(**object, "required", false, selector_check);
  if (!required) return std::unexpected(required.error());
  auto recommended = list<SelectorCheck>(**object, "recommended", false, selector_check);
  if (!recommended) return std::unexpected(recommended.error());
  auto contexts = list<VerificationContext>(**object, "contexts", false, context);
  if (!contexts) return std::unexpected(contexts.error());
  return Verification{std::move(*required), std::move(*recommended), std::move(*contexts)};
}

}  // namespace tintorel::package
