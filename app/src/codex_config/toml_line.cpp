#include "codex_config/toml_line.hpp"

#include "text/trim.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TINTOREL_TOML_SSE2 1
#endif

namespace tintorel::app {
namespace {

constexpr std::string_view basic_delimiter = "\"\"\"";
constexpr std::string_view literal_delimiter = "'''";

using ByteSet = std::array<bool, 256>;

constexpr ByteSet byte_set(std::string_view members) {
  ByteSet set{};
  for (const char c : members) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// The characters scanning a value stops at.
constexpr ByteSet value_specials = byte_set("#\"'[]{}");

// The first index from `i` on that holds one of `chars`, or the end; 16 bytes at a
// time where the processor can compare them at once.
template <char... chars>
std::size_t find_any(std::string_view text, std::size_t i) {
#ifdef TINTOREL_TOML_SSE2
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(chars)))), ...);
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) return i + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  for (; i < text.size(); ++i) {
    if (((text[i] == chars) || ...)) return i;
  }
  return text.size();
}

// The first index from `i` on that holds one of `specials`, or the end.
std::size_t skip_plain(std::string_view text, std::size_t i, const ByteSet& specials) {
  while (i < text.size() && !specials[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

// The first quote or backslash from `i` on, or the end: the text of a string is
// most of a config's bytes, so this search runs at memchr's speed.
std::size_t skip_string_text(std::string_view text, std::size_t i) {
  if (i >= text.size()) return text.size();
  const std::string_view rest = text.substr(i);
  const std::size_t quote = std::min(rest.find('"'), rest.size());
  const std::size_t backslash = rest.substr(0, quote).find('\\');
  return i + std::min(quote, backslash);
}

std::size_t skip_blanks(std::string_view text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

bool is_bare_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Just past the quote that closes a basic string whose text begins at `i`; npos when
// the line ends first.
std::size_t end_of_basic_string(std::string_view text, std::size_t i) {
  for (i = skip_string_text(text, i); i < text.size(); i = skip_string_text(text, i)) {
    if (text[i] == '"') return i + 1;
    i += 2;  // an escape
  }
  return std::string_view::npos;
}

// The length of the run of `quote` characters at `i`: a closing delimiter may be
// preceded by up to two quotes that belong to the string ("""a"""" is a").
std::size_t quote_run(std::string_view text, std::size_t i, char quote) {
  std::size_t end = i;
  while (end < text.size() && text[end] == quote) ++end;
  return end - i;
}

// Whether three of `quote` begin at `i`.
bool triple_at(std::string_view text, std::size_t i, char quote) {
  return i + 2 < text.size() && text[i] == quote && text[i + 1] == quote && text[i + 2] == quote;
}

struct KeyPath {
  std::array<std::string_view, 2> first{};
  std::array<bool, 2> escaped{};
  std::size_t parts = 0;
  std::size_t end = 0;  // past the key and the blanks after it

  void add(std::string_view part, bool with_escapes = false) {
    if (parts < first.size()) {
      first[parts] = part;
      escaped[parts] = with_escapes;
    }
    ++parts;
  }
};

// The dotted key at `i`: bare parts and quoted ones; escapes stay as written.
std::optional<KeyPath> read_key_path(std::string_view text, std::size_t i) {
  KeyPath path;
  for (;;) {
    i = skip_blanks(text, i);
    if (i >= text.size()) return std::nullopt;
    std::size_t start = i;
    if (text[i] == '"') {
      i = end_of_basic_string(text, i + 1);
      if (i == std::string_view::npos) return std::nullopt;
      const std::string_view part = text.substr(start + 1, i - start - 2);
      path.add(part, part.find('\\') != std::string_view::npos);
    } else if (text[i] == '\'') {
      i = text.find('\'', i + 1);
      if (i == std::string_view::npos) return std::nullopt;
      path.add(text.substr(start + 1, i - start - 1));
      ++i;
    } else {
      while (i < text.size() && is_bare_key_char(text[i])) ++i;
      if (i == start) return std::nullopt;
      path.add(text.substr(start, i - start));
    }
    i = skip_blanks(text, i);
    if (i < text.size() && text[i] == '.') {
      ++i;
      continue;
    }
    path.end = i;
    return path;
  }
}

// A header at `i`: its table's name when the whole line reads as one.
TomlLine read_header(std::string_view line, std::size_t i) {
  TomlLine header;
  header.kind = TomlLine::Kind::header;
  header.array_header = line.substr(i).starts_with("[[");
  const std::string_view close = header.array_header ? "]]" : "]";
  const auto path = read_key_path(line, i + close.size());
  if (!path || !line.substr(path->end).starts_with(close)) return header;
  // White space after the header as the header line is trimmed when written back.
  const std::string_view rest = text::trim_whitespace(line.substr(path->end + close.size()));
  if (!rest.empty() && !rest.starts_with('#')) return header;
  header.key = path->first;
  header.key_escaped = path->escaped;
  header.key_parts = path->parts;
  return header;
}

}  // namespace

TomlLine TomlLineReader::read(std::string_view line) {
  if (inside_value()) {
    scan(line);
    TomlLine continuation;
    continuation.kind = TomlLine::Kind::continuation;
    return continuation;
  }
  const std::size_t start = skip_blanks(line, 0);
  if (start == line.size() || line[start] == '#') return TomlLine{};
  if (line[start] == '[') return read_header(line, start);

  const auto path = read_key_path(line, start);
  if (!path || path->end >= line.size() || line[path->end] != '=') {
    scan(line.substr(start));
    return TomlLine{};
  }
  scan(line.substr(path->end + 1));
  TomlLine setting;
  setting.kind = TomlLine::Kind::setting;
  setting.key = path->first;
  setting.key_escaped = path->escaped;
  setting.key_parts = path->parts;
  setting.value_start = path->end + 1;
  return setting;
}

// A key holds no character that begins a value, so a value is followed the same
// from the start of its line as from its "=".
TomlLine TomlLineReader::skim(std::string_view line) {
  if (inside_value()) return read(line);
  const std::size_t start = skip_blanks(line, 0);
  if (start == line.size() || line[start] == '#') return TomlLine{};
  if (line[start] == '[') return read_header(line, start);
  scan(line.substr(start));
  return TomlLine{};
}

TomlLineReader::Skimmed TomlLineReader::skim_to_header(std::string_view text, std::size_t from) {
  Skimmed skimmed;
  std::size_t start = from;
  while (start < text.size()) {
    if (!inside_value()) {
      const std::size_t first = skip_blanks(text, start);
      if (first < text.size() && text[first] == '[') break;
    }
    const std::size_t line_break = follow_to_line_break(text, start);
    if (line_break >= text.size()) return Skimmed{.next_header = text.size(), .carriage_return = skimmed.carriage_return};
    skimmed.carriage_return |= line_break > start && text[line_break - 1] == '\r';
    start = line_break + 1;
  }
  skimmed.next_header = start;
  return skimmed;
}

// Follows the line of `text` that goes on at `i` as `scan` follows it, the line break
// being the line's end (a "\r" before it changes nothing scan sees); gives where its
// line break is, or the end of the text.
std::size_t TomlLineReader::follow_to_line_break(std::string_view text, std::size_t i) {
  const auto escape = [&](std::size_t at) { return at + 1 < text.size() && text[at + 1] == '\n' ? at + 1 : at + 2; };
  while (i < text.size()) {
    if (inside_ == Inside::basic_string) {
      i = find_any<'"', '\\', '\n'>(text, i);
      if (i >= text.size() || text[i] == '\n') return i;
      if (text[i] == '\\') {
        i = escape(i);
      } else if (triple_at(text, i, '"')) {
        i += quote_run(text, i, '"');
        inside_ = Inside::value;
      } else {
        ++i;
      }
      continue;
    }
    if (inside_ == Inside::literal_string) {
      i = find_any<'\'', '\n'>(text, i);
      if (i >= text.size() || text[i] == '\n') return i;
      if (triple_at(text, i, '\'')) {
        i += quote_run(text, i, '\'');
        inside_ = Inside::value;
      } else {
        ++i;
      }
      continue;
    }
    i = find_any<'#', '"', '\'', '[', ']', '{', '}', '\n'>(text, i);
    if (i >= text.size()) return i;
    switch (text[i]) {
      case '\n':
        return i;
      case '#': {
        const void* line_break = std::memchr(text.data() + i, '\n', text.size() - i);
        return line_break == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(line_break) - text.data());
      }
      case '"':
        if (triple_at(text, i, '"')) {
          inside_ = Inside::basic_string;
          i += basic_delimiter.size();
          break;
        }
        for (++i;;) {  // a string that ends on its line, or with it
          i = find_any<'"', '\\', '\n'>(text, i);
          if (i >= text.size() || text[i] == '\n') return i;
          if (text[i] == '"') break;
          i = escape(i);
        }
        ++i;
        break;
      case '\'':
        if (triple_at(text, i, '\'')) {
          inside_ = Inside::literal_string;
          i += literal_delimiter.size();
          break;
        }
        i = find_any<'\'', '\n'>(text, i + 1);
        if (i >= text.size() || text[i] == '\n') return i;
        ++i;
        break;
      case '[':
      case '{':
        ++depth_;
        ++i;
        break;
      default:  // ] and }
        if (depth_ > 0) --depth_;
        ++i;
    }
  }
  return text.size();
}

// Follows strings, comments and brackets through `text` so that the next line is
// known to begin inside a value or not.
void TomlLineReader::scan(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (inside_ == Inside::basic_string) {
      i = skip_string_text(text, i);
      if (i >= text.size()) return;
      if (text[i] == '\\') {
        i += 2;
      } else if (text.substr(i).starts_with(basic_delimiter)) {
        i += quote_run(text, i, '"');
        inside_ = Inside::value;
      } else {
        ++i;
      }
      continue;
    }
    if (inside_ == Inside::literal_string) {
      const std::size_t close = text.find(literal_delimiter, i);
      if (close == std::string_view::npos) return;
      i = close + quote_run(text, close, '\'');
      inside_ = Inside::value;
      continue;
    }
    i = skip_plain(text, i, value_specials);
    if (i >= text.size()) return;
    switch (text[i]) {
      case '#':
        return;
      case '"':
        if (text.substr(i).starts_with(basic_delimiter)) {
          inside_ = Inside::basic_string;
          i += basic_delimiter.size();
        } else {
          i = std::min(end_of_basic_string(text, i + 1), text.size());
        }
        break;
      case '\'':
        if (text.substr(i).starts_with(literal_delimiter)) {
          inside_ = Inside::literal_string;
          i += literal_delimiter.size();
        } else {
          i = std::min(text.find('\'', i + 1), text.size() - 1) + 1;
        }
        break;
      case '[':
      case '{':
        ++depth_;
        ++i;
        break;
      default:  // ] and }
        if (depth_ > 0) --depth_;
        ++i;
    }
  }
}

}  // namespace tintorel::app
