/*
 * Runs references_external_resource over three shared lists of CSS texts: two must be reported as
 * reaching outside the package and one must pass. Each failure prints the CSS text, which
 * identifies the entry.
 */
#include "package/external_resource.hpp"

#include "css_attack_forms.hpp"

#include <gtest/gtest.h>

namespace tintorel::package {
namespace {

TEST(ExternalResource, RefusesTheListedTextsIgnoringCase) {
  for (const char* css : testing::css_listed_text_forms) EXPECT_TRUE(references_external_resource(css)) << css;
}

TEST(ExternalResource, RefusesTheBypasses) {
  for (const char* css : testing::css_bypass_forms) EXPECT_TRUE(references_external_resource(css)) << css;
}

TEST(ExternalResource, AllowsEmbeddedDataFragmentsAndOwnProperties) {
  for (const char* css : testing::css_allowed_forms) EXPECT_FALSE(references_external_resource(css)) << css;
}

}  // namespace
}  // namespace tintorel::package
