/*
 * Turns one command-line word into a JSON value, and into a port number by way of the same
 * reading. The text is first fetched from the word, standard input or a file, then parsed; a
 * failure in either step comes back as an error text, which the port reader drops for a plain
 * nullopt.
 */
#include "cli/json_argument.hpp"

#include "json/strict_parse.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <iterator>

namespace tintorel::app {
namespace {

// Far above any package (30 MiB of text, escaped); only guards against reading without end.
constexpr std::size_t max_argument_bytes = 256 * 1024 * 1024;

Result<std::string> read_stream(std::istream& stream, std::string_view source) {
  std::string text;
  char buffer[64 * 1024];
  // The last read usually comes up short and fails, yet its bytes count: gcount() > 0 lets them
  // in, and the next read brings 0 and ends the loop.
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(stream.gcount()));
    if (text.size() > max_argument_bytes) return std::unexpected(fmt::format("{} is larger than 256 MiB", source));
  }
  if (stream.bad()) return std::unexpected(fmt::format("cannot read {}", source));
  return text;
}

Result<std::string> argument_text(std::string_view word) {
  if (word == "-") return read_stream(std::cin, "standard input");
  if (word.starts_with('@')) {
    const std::string path(word.substr(1));
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::unexpected(fmt::format("cannot open {}", path));
    return read_stream(file, path);
  }
  return std::string(word);
}

}  // namespace

Result<boost::json::value> read_json_argument(std::string_view word) {
  const auto text = argument_text(word);
  if (!text) return std::unexpected(text.error());
  auto parsed = json::parse_strict(*text);
  if (!parsed) return std::unexpected("the argument is not valid JSON: " + parsed.error());
  return parsed;
}

std::optional<std::uint16_t> read_port_argument(std::string_view word) {
  const auto port = read_json_argument(word);
  // The range is checked on the 64-bit value before the cast, or 65537 would become port 1. 9335.0
  // is refused, since it parses as a double.
  if (!port || !port->is_int64() || port->get_int64() < 1 || port->get_int64() > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port->get_int64());
}

}  // namespace tintorel::app
