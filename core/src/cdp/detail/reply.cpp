/*
 * Parses one frame into a request id and either its result or an error text; a frame without a
 * usable id gives nullopt.
 */
#include "cdp/detail/reply.hpp"

#include "json/strict_parse.hpp"

#include <fmt/format.h>

namespace tintorel::cdp::detail {
namespace {

std::optional<std::uint64_t> request_id(const boost::json::object& frame) {
  const boost::json::value* id = frame.if_contains("id");
  if (id == nullptr) return std::nullopt;
  // Boost.JSON's parser stores an integer as int64 when it fits and as uint64 only above that, so
  // both kinds are tried: 3 comes as int64, -1 and "3" give nullopt.
  if (const auto* u = id->if_uint64()) return *u;
  if (const auto* i = id->if_int64(); i != nullptr && *i >= 0) return static_cast<std::uint64_t>(*i);
  return std::nullopt;
}

// Message and code fall back separately: {"code":-32000} gives "CDP error (-32000)", and a code
// that is no integer or exceeds int64 stays 0.
std::string error_text(const boost::json::value& error) {
  std::string message = "CDP error";
  std::int64_t code = 0;
  if (const auto* object = error.if_object()) {
    if (const auto* m = object->if_contains("message"); m != nullptr && m->is_string()) {
      message = std::string(m->get_string());
    }
    if (const auto* c = object->if_contains("code")) {
      if (const auto* i = c->if_int64()) {
        code = *i;
      } else if (const auto* u = c->if_uint64(); u != nullptr && *u <= INT64_MAX) {
        code = static_cast<std::int64_t>(*u);
      }
    }
  }
  return fmt::format("{} ({})", message, code);
}

}  // namespace

std::optional<IncomingReply> read_reply(std::string_view frame) {
  auto document = json::parse_strict(frame);
  if (!document || !document->is_object()) return std::nullopt;
  boost::json::object& object = document->get_object();
  const auto id = request_id(object);
  if (!id) return std::nullopt;

  // The presence of `error` decides, even if it is null or a `result` stands beside it.
  if (const auto* error = object.if_contains("error")) return IncomingReply{*id, std::unexpected(error_text(*error))};
  boost::json::value* result = object.if_contains("result");
  // Moved out of the local document, which spares a copy of a large result.
  return IncomingReply{*id, result != nullptr ? std::move(*result) : boost::json::value()};
}

}  // namespace tintorel::cdp::detail
