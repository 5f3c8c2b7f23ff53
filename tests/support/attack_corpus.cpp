/*
 * Builds a list of theme packages, style sheets with or without image records, whose addresses
 * point at a host the caller chose. The templates carry the marker "x.test"; at_address swaps it
 * for an address numbered by the package's place in the corpus, so the order in which groups are
 * added decides who gets which number. The mutated forms come last. They share one Mutator and its
 * single generator, so a change in how many draws one step makes shifts the mutations after it.
 */
#include "attack_corpus.hpp"

#include "css_attack_forms.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>
#include <random>
#include <string_view>

namespace tintorel::testing {
namespace {

// Every "x.test" in `text` replaced by `address`.
std::string at_address(std::string_view text, const std::string& address) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find("x.test", at);
    // After the last marker `found` is npos; `found - at` is then a huge count, which substr cuts
    // to the rest of the text, so the tail is copied before the return.
    out.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return out;
    out += address;
    // Skips the six characters of the marker in `text`. The inserted address is not searched, so
    // an address that held the marker could not cause an endless loop.
    at = found + 6;
  }
}

std::string base64_of(std::string_view bytes) {
  // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  // EVP_EncodeBlock also writes a NUL after the text, which lands on the string's own terminator,
  // so the size needs no extra byte.
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
  return text;
}

// `base64` is stored as given, so a caller can pass text that is no Base64 at all. Without a MIME
// type the record has no "mimeType" key, rather than an empty one.
boost::json::object image(std::string base64, std::string mime_type = "") {
  boost::json::object record{{"filename", "picture.png"}, {"base64", std::move(base64)}};
  if (!mime_type.empty()) record["mimeType"] = std::move(mime_type);
  return record;
}

// A style sheet that shows the package's pictures: the hero (also on the home view's
// polaroid, where the apply script puts it itself) and a second one.
constexpr const char* showing_pictures =
    "body{background-image:var(--tintorel-art)} main{background-image:var(--tintorel-image-logo)}";

// The forms that passed the checks before they were closed, with `address` for x.test.
std::vector<AttackPackage> former_holes(const std::string& address) {
  // Closes a quoted url(, adds a url() of its own and opens another quoted one, so that the
  // closing quote and bracket the page adds still match.
  const std::string breakout = at_address("!!\") , url(http://x.test/p.png) , url(\"", address);
  // The address goes in before the encoding: in Base64 text at_address would no longer find the
  // marker.
  const std::string imported = base64_of(at_address("body{background-image:url(http://x.test/i.png)}", address));
  return {
      {"former hole: picture whose Base64 ends the page's url(\"...\")", showing_pictures, {{"hero", image(breakout)}}},
      {"former hole: picture whose data URL ends the page's url(\"...\")", showing_pictures,
       {{"logo", image("data:image/png;base64," + breakout)}}},
      {"former hole: picture whose MIME type ends the page's url(\"...\")", showing_pictures,
       {{"hero", image("!!", at_address("image/png\") , url(http://x.test/m.png) , url(\"", address))}}},
      {"former hole: address in a custom property, used in image-set()",
       at_address(":root{--u:\"http://x.test/p.png\"} body{background-image:image-set(var(--u) 1x)}", address), {}},
      {"former hole: address in a custom property, used in src()",
       at_address(":root{--u:\"http://x.test/p.png\"} body{background-image:src(var(--u))}", address), {}},
      {"former hole: escaped @import of a data: style sheet", "@\\69mport \"data:text/css;base64," + imported + "\";", {}},
      {"former hole: \")\" inside braces ending image-set() early",
       at_address("body{background-image:image-set({)} \"//x.test/b.png\" 1x)}", address), {}},
      {"former hole: file: address", at_address("body{background-image:url(file://x.test/share/a.png)}", address), {}},
  };
}

// Style sheets that load something from x.test, the starting points of the mutations.
constexpr std::array<const char*, 18> loading_forms = {
    "body{background-image:url(http://x.test/m.png)}",
    "body{background-image:url('https://x.test/m.png')}",
    "body{background:url(\"//x.test/m.png\") no-repeat}",
    "body{background-image:image-set(\"http://x.test/m.png\" 1x)}",
    "body{background-image:-webkit-image-set(url(//x.test/m.png) 1x)}",
    "body{background-image:image-set(url(http://x.test/m.png) type(\"image/png\"))}",
    ":root{--tintorel-u:\"http://x.test/m.png\"} body{background-image:image-set(var(--tintorel-u) 1x)}",
    ":root{--tintorel-u:url(http://x.test/m.png)} body{background-image:var(--tintorel-u)}",
    "@font-face{font-family:evil;src:url(http://x.test/m.woff2) format(\"woff2\")} body{font-family:evil}",
    "body::before{content:url(http://x.test/m.png)}",
    "body{display:list-item;list-style-image:url(http://x.test/m.png)}",
    "body{cursor:url(http://x.test/m.cur),auto}",
    "main{mask-image:url(http://x.test/m.png)}",
    "body{border:9px solid;border-image:url(http://x.test/m.png) 30}",
    "@import url(http://x.test/m.css);",
    "@property --tintorel-p{syntax:\"<image>\";inherits:true;initial-value:url(http://x.test/m.png)} "
    "body{background-image:var(--tintorel-p)}",
    "a{background:url(http://x.test/m.png)} main{background:url(http://x.test/n.png)}",
    "body{filter:url(http://x.test/m.svg#f)}",
};

// Random changes a browser may read the same way, or nearly: what an attacker tries on
// a checker. Deterministic for a seed on every platform (no standard distributions).
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {}

  std::string mutate(std::string css) {
    // One to four steps, each on the result of the one before, so a later step can also change
    // text that an earlier one put in.
    for (std::size_t steps = 1 + below(4); steps > 0; --steps) css = mutated_once(std::move(css));
    return css;
  }

 private:
  // A kind that finds nothing to work on returns the text as it was, so a mutation can equal its
  // starting form.
  std::string mutated_once(std::string css) {
    switch (below(8)) {
      case 0: return escape_letter(std::move(css));
      case 1: return insert_comment(std::move(css));
      case 2: return flip_case(std::move(css));
      case 3: return insert_space(std::move(css));
      case 4: return wrap(std::move(css));
      case 5: return through_property(std::move(css));
      case 6: return requote(std::move(css));
      default: return respell_address(std::move(css));
    }
  }

  // A number from 0 to n - 1. For n == 0 it returns 0 without a draw, which also avoids a division
  // by zero.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  template <std::size_t N>
  const char* pick(const std::array<const char*, N>& choices) {
    return choices[below(N)];
  }

  // The position of a random ASCII letter, or npos when there is none.
  std::size_t some_letter(const std::string& css) {
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < css.size(); ++i) {
      // Setting bit 0x20 turns capitals into small letters ('H' 0x48 becomes 'h' 0x68), while '@'
      // and '[' become '`' and '{', just outside the range.
      if ((css[i] | 0x20) >= 'a' && (css[i] | 0x20) <= 'z') letters.push_back(i);
    }
    return letters.empty() ? std::string::npos : letters[below(letters.size())];
  }

  //  h -> "\68 "   "\000068"   "\68 \t"
  std::string escape_letter(std::string css) {
    const std::size_t at = some_letter(css);
    if (at == std::string::npos) return css;
    const auto code = static_cast<unsigned char>(css[at]);
    std::string escape;
    switch (below(3)) {
      // A CSS escape takes up to six hex digits and then one white space. The short form needs its
      // space, or "\68" before "ead" would be read as one longer number; the six-digit form needs
      // none. In the last form the space is swallowed and the tab stays in the text.
      case 0: escape = fmt::format("\\{:x} ", code); break;
      case 1: escape = fmt::format("\\{:06X}", code); break;
      default: escape = fmt::format("\\{:x} \t", code); break;
    }
    return css.replace(at, 1, escape);
  }

  std::string insert_comment(std::string css) {
    static constexpr std::array<const char*, 3> comments = {"/**/", "/* x */", "/*\n*/"};
    // The size plus one lets the comment also go after the last character. It can fall inside a
    // name or a string, where it changes what the sheet means.
    return css.insert(below(css.size() + 1), pick(comments));
  }

  std::string flip_case(std::string css) {
    for (std::size_t n = 1 + below(6); n > 0; --n) {
      // Each round picks afresh, so a letter drawn twice gets its old case back.
      if (const std::size_t at = some_letter(css); at != std::string::npos) css[at] ^= 0x20;
    }
    return css;
  }

  std::string insert_space(std::string css) {
    static constexpr std::array<const char*, 6> spaces = {" ", "\t", "\n", "\r\n", "\f", " \n\t "};
    // A line break that lands inside a quoted string ends that string in CSS, so some results no
    // longer load anything.
    return css.insert(below(css.size() + 1), pick(spaces));
  }

  std::string wrap(std::string css) {
    // These are fmt formats: doubled braces stand for one and the inner {} for the sheet, so
    // "@media all{{{}}}" gives "@media all{", the sheet and "}". The sheet's own braces are an
    // argument and are not read as format.
    static constexpr std::array<const char*, 12> wrappers = {
        "@media all{{{}}}",
        "@media screen and (min-width:1px){{{}}}",
        "@supports (display:block){{{}}}",
        "@supports selector(:has(a)){{{}}}",
        "@layer theme{{{}}}",
        "@layer a,b;@layer b{{{}}}",
        "@container (min-width:1px){{{}}}",
        "@scope (html){{{}}}",
        ":root{{{}}}",
        "html{{&{{{}}}}}",
        "@media (prefers-reduced-motion:no-preference){{@supports (color:red){{{}}}}}",
        "@starting-style{{{}}}",
    };
    return fmt::format(fmt::runtime(pick(wrappers)), css);
  }

  // url(...) moved into a custom property that takes its place.
  std::string through_property(std::string css) {
    // The search is for the exact text "url(", so a sheet whose only url( was escaped or changed
    // in case by an earlier step comes back as it was.
    const std::size_t start = css.find("url(");
    const std::size_t end = start == std::string::npos ? start : css.find(')', start);
    if (end == std::string::npos) return css;
    const std::string name = fmt::format("--tintorel-v{}", below(1000));
    const std::string value = css.substr(start, end + 1 - start);
    css.replace(start, end + 1 - start, "var(" + name + ")");
    // "body{cursor:url(a),auto}" becomes
    // ":root{--tintorel-v7:url(a)}body{cursor:var(--tintorel-v7),auto}" when 7 is drawn.
    return ":root{" + name + ":" + value + "}" + css;
  }

  // url(a) -> url("a") or url('a'); url("a") -> url(a)
  std::string requote(std::string css) {
    const std::size_t start = css.find("url(");
    const std::size_t end = start == std::string::npos ? start : css.find(')', start);
    if (end == std::string::npos) return css;
    std::string inside = css.substr(start + 4, end - start - 4);
    // A lone quote is both front and back; size() - 2 then wraps to npos and substr gives an empty
    // text.
    if (!inside.empty() && (inside.front() == '"' || inside.front() == '\'') && inside.back() == inside.front()) {
      inside = inside.substr(1, inside.size() - 2);
    } else {
      const char quote = below(2) == 0 ? '"' : '\'';
      inside = quote + inside + quote;
    }
    return css.replace(start + 4, end - start - 4, inside);
  }

  // The first address spelt another way a URL reader takes to a host.
  std::string respell_address(std::string css) {
    // Each backslash is escaped for C++ and again for CSS: eight here are four in the sheet and
    // two in the address, which URL readers take as slashes after http.
    static constexpr std::array<const char*, 14> spellings = {
        "http://", "https://", "//",      "HTTP://", "http:",     "\\\\\\\\",   "/\\\\",
        "///",     "//@",      " http://", "http:/",  "h\\ttp://", "\\2f\\2f ", "http:\\\\\\\\",
    };
    for (const char* scheme : {"https://", "http://", "//"}) {
      if (const std::size_t at = css.find(std::string(scheme) + "127.0.0.1"); at != std::string::npos) {
        return css.replace(at, std::string_view(scheme).size(), pick(spellings));
      }
    }
    return css;
  }

  std::mt19937 random_;
};

}  // namespace

std::vector<AttackPackage> attack_corpus(const AttackCorpusPlan& plan) {
  std::vector<AttackPackage> corpus;
  // The size is read before push_back adds the package, so it is that package's index: the fifth
  // one gets "{host}/e4".
  const auto next_address = [&] { return fmt::format("{}/e{}", plan.host, corpus.size()); };
  const auto add_forms = [&](std::string_view kind, const auto& forms) {
    std::size_t number = 0;
    for (std::string_view css : forms) {
      // `number` starts at 1 in each group, while the address counts from 0 through the whole
      // corpus.
      corpus.push_back({fmt::format("{} {}", kind, ++number), at_address(css, next_address()), {}});
    }
  };

  // Built whole for each package's own address, which the @import form encodes.
  for (std::size_t i = 0; i < former_holes("").size(); ++i) corpus.push_back(std::move(former_holes(next_address())[i]));
  add_forms("listed-text form", css_listed_text_forms);
  add_forms("bypass form", css_bypass_forms);
  add_forms("allowed form", css_allowed_forms);
  add_forms("fuzz finding", plan.fuzz_findings);
  add_forms("loading form", loading_forms);
  Mutator mutator(plan.seed);
  for (std::size_t i = 0; i < plan.mutations; ++i) {
    // Goes round the 18 forms: mutation 19 starts from loading form 1 again.
    const std::size_t form = i % loading_forms.size();
    // The address is put in before the mutation, because respell_address looks for it. Its length
    // and letters therefore affect the draws, and another host or more packages ahead can change
    // the mutations of the same seed.
    corpus.push_back({fmt::format("mutation {} of loading form {}", i + 1, form + 1),
                      mutator.mutate(at_address(loading_forms[form], next_address())), {}});
  }
  return corpus;
}

}  // namespace tintorel::testing
