#pragma once

#include <boost/json/object.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tintorel::testing {

// One theme package an attacker might send: a style sheet and its images.
struct AttackPackage {
  std::string source;  // where it comes from, for messages: "bypass form 3", "mutation 17"
  std::string css;
  boost::json::object images;  // image id -> the package's image record (filename, mimeType, base64)
};

// What the attacker's corpus is made of.
struct AttackCorpusPlan {
  std::string host;                        // "127.0.0.1:{port}" of a server the test watches
  std::vector<std::string> fuzz_findings;  // style sheets found by the CSS fuzz target
  std::uint32_t seed = 0;                  // of the mutations
  std::size_t mutations = 0;               // how many mutated forms to make
};

// The style sheet forms that once passed the checks; the bypass, listed-text and allowed
// forms of css_attack_forms.hpp; the fuzz findings; and mutations of the forms that load
// something (escapes, comments, case, white space, nesting in at-rules and rules, custom
// properties, quoting, address spellings), the same for the same plan. Every package has
// addresses of its own: each "x.test" becomes `plan.host` followed by "/e{index}", so a
// request names the package that made it.
std::vector<AttackPackage> attack_corpus(const AttackCorpusPlan& plan);

}  // namespace tintorel::testing
