/*
 * Checks two rules of the theme catalog: how long a fetched index counts as fresh, and how a
 * SHA-256 pinned in a theme URL's fragment is split from the address.
 */
#include "theme_catalog/catalog_index.hpp"
#include "theme_catalog/digest_pin.hpp"

#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

TEST(CatalogRules, AnIndexIsFreshForLessThanTwoMinutes) {
  const Clock::time_point now{std::chrono::seconds(1'000'000)};
  const struct {
    std::uint64_t fetched_at;
    bool fresh;
  } cases[] = {{1'000'000, true}, {1'000'000 - 119, true}, {1'000'000 - 120, false},
               {1'000'000 + 500, true}, {0, false}};
  // An index 119 seconds old is fresh and one of 120 is not. A fetch time 500 seconds ahead of the
  // clock still counts as fresh.
  for (const auto& c : cases) EXPECT_EQ(catalog_is_fresh(c.fetched_at, now), c.fresh) << c.fetched_at;
  EXPECT_TRUE(catalog_is_fresh(0, Clock::time_point(-10s))) << "a clock before 1970";
  // The real age is 119.999 seconds; the fraction is dropped, where rounding up to 120 would make
  // the index stale.
  EXPECT_TRUE(catalog_is_fresh(1'000'000 - 119, now + 999ms)) << "whole seconds";
}

TEST(CatalogRules, AFragmentMayPinTheDigest) {
  const std::string digest(64, 'a');
  const struct {
    std::string url, address;
    std::optional<std::string> sha256;
  } cases[] = {
      {"https://h/a.tintorel", "https://h/a.tintorel", std::nullopt},
      {"https://h/a.tintorel#top", "https://h/a.tintorel", std::nullopt},
      {"https://h/a.tintorel#sha256=" + digest, "https://h/a.tintorel", digest},
      {"https://h/a.tintorel#sha256=" + std::string(64, 'A'), "https://h/a.tintorel", digest},
  };
  for (const auto& c : cases) {
    // The address loses its fragment whatever it says, and an upper-case digest comes back in
    // lower case.
    const auto pinned = split_digest_pin(c.url);
    ASSERT_TRUE(pinned) << c.url;
    EXPECT_EQ(pinned->address, c.address) << c.url;
    EXPECT_EQ(pinned->sha256, c.sha256) << c.url;
  }
  // A malformed pin is an error, not a URL without a pin.
  for (const std::string& bad : {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g", std::string()}) {
    EXPECT_EQ(split_digest_pin("https://h/a#sha256=" + bad),
              std::unexpected("theme_url pins a SHA-256 that is not 64 hexadecimal digits: " + bad));
  }
}

}  // namespace
}  // namespace tintorel::app
