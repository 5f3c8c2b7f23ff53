/*
 * Reads a target's verification block through schemas that nest from a single selector check,
 * through contexts, up to the whole block. read_verification answers null itself and gives
 * anything else to the record reader, whose error is returned unchanged.
 */
#include "package/verification.hpp"

#include "json/record.hpp"
#include "result.hpp"

namespace tintorel::package {
namespace {

// The lists may be absent (empty) but not null.

constexpr json::Field<SelectorCheck> check_fields[] = {
    json::required<&SelectorCheck::name>("name"),
    json::required<&SelectorCheck::any, json::sequence<json::take<std::string>>>("any"),
};
constexpr json::Schema<SelectorCheck> check_schema{"struct SelectorCheck", check_fields};
// One reader for the `required` and `recommended` lists, of the block and of its contexts alike,
// so a change to a check's shape reaches all four.
constexpr auto checks = json::sequence<json::record<check_schema>>;

constexpr json::Field<VerificationWhen> when_fields[] = {
    json::required<&VerificationWhen::any, json::sequence<json::take<std::string>>>("any"),
};
constexpr json::Schema<VerificationWhen> when_schema{"struct VerificationWhen", when_fields};

// A context must have its name and its `when`; leaving out either fails the reading, while both
// lists may be missing.
constexpr json::Field<VerificationContext> context_fields[] = {
    json::required<&VerificationContext::name>("name"),
    json::required<&VerificationContext::when, json::record<when_schema>>("when"),
    json::omittable<&VerificationContext::required, checks>("required"),
    json::omittable<&VerificationContext::recommended, checks>("recommended"),
};
constexpr json::Schema<VerificationContext> context_schema{"struct VerificationContext", context_fields};

// Each key may be left out, so {} reads as an empty Verification, the same result as null.
constexpr json::Field<Verification> verification_fields[] = {
    json::omittable<&Verification::required, checks>("required"),
    json::omittable<&Verification::recommended, checks>("recommended"),
    json::omittable<&Verification::contexts, json::sequence<json::record<context_schema>>>("contexts"),
};
constexpr json::Schema<Verification> verification_schema{"struct Verification", verification_fields};

}  // namespace

Result<Verification> read_verification(const boost::json::value& raw) {
  if (raw.is_null()) return Verification{};
  // The full load reads the same block twice, once to check and once to build, so the original
  // must stay whole.
  boost::json::value block = raw;  // the reader works on a value it may change; the block is small
  // The default Place carries no notes of repeated keys, so a repeat inside the block is no error
  // here.
  return json::record<verification_schema>(block, json::Place());
}

}  // namespace tintorel::package
