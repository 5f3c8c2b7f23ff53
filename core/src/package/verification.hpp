#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string>
#include <vector>

namespace tintorel::package {

struct SelectorCheck {
  std::string name;
  std::vector<std::string> any;  // CSS selectors

  bool operator==(const SelectorCheck&) const = default;
};

struct VerificationWhen {
  std::vector<std::string> any;  // CSS selectors

  bool operator==(const VerificationWhen&) const = default;
};

struct VerificationContext {
  std::string name;
  VerificationWhen when;
  std::vector<SelectorCheck> required;
  std::vector<SelectorCheck> recommended;

  bool operator==(const VerificationContext&) const = default;
};

// The selector checks of a target (the codex and workbuddy blocks share this shape).
struct Verification {
  std::vector<SelectorCheck> required;
  std::vector<SelectorCheck> recommended;
  std::vector<VerificationContext> contexts;

  bool operator==(const Verification&) const = default;
};

// Reads a target's raw `verification` value; null means no checks. The lists may be
// absent but not null:
//   {"required":null} -> "invalid type: null, expected a sequence"
Result<Verification> read_verification(const boost::json::value& raw);

}  // namespace tintorel::package
