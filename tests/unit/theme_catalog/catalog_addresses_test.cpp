/*
 * Pins which addresses a theme catalog may name, depending on where its index came from. An index
 * on a public host may name public hosts, data URLs and relative paths, but no loopback, private
 * or link-local address, however it is spelled. An index served from loopback is exempt and may
 * name local addresses too. The first test asks about one address at a time, and the second passes
 * whole entries and expects the error to name the entry and the address at fault.
 */
#include "theme_catalog/catalog_addresses.hpp"

#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

TEST(CatalogAddresses, AnIndexFromElsewhereMayNotNameThisMachineOrAPrivateNetwork) {
  const struct {
    const char* index;
    const char* address;
    bool allowed;
  } cases[] = {
      {"https://themes.example.com/themes/index.json", "https://cdn.example.com/a.tintorel", true},
      {"https://themes.example.com/themes/index.json", "https://8.8.8.8/a.png", true},
      {"https://themes.example.com/themes/index.json", "data:image/png;base64,QUJD", true},
      {"https://themes.example.com/themes/index.json", "images/a.png", true},
      {"https://themes.example.com/themes/index.json", "http://127.0.0.1:9335/json/list", false},
      {"https://themes.example.com/themes/index.json", " http://127.0.0.1/a ", false},
      {"https://themes.example.com/themes/index.json", "http://127.1.2.3/a", false},
      {"https://themes.example.com/themes/index.json", "http://2130706433/a", false},
      {"https://themes.example.com/themes/index.json", "http://0x7f.1/a", false},
      {"https://themes.example.com/themes/index.json", "http://LOCALHOST:8080/a", false},
      {"https://themes.example.com/themes/index.json", "http://api.localhost/a", false},
      {"https://themes.example.com/themes/index.json", "http://user@127.0.0.1/a", false},
      {"https://themes.example.com/themes/index.json", "http://0.0.0.0:9335/a", false},
      {"https://themes.example.com/themes/index.json", "http://[::1]/a", false},
      {"https://themes.example.com/themes/index.json", "http://[::ffff:127.0.0.1]/a", false},
      {"https://themes.example.com/themes/index.json", "http://[fe80::1%25eth0]/a", false},
      {"https://themes.example.com/themes/index.json", "http://[fd12::1]/a", false},
      {"https://themes.example.com/themes/index.json", "http://169.254.169.254/latest/meta-data", false},
      {"https://themes.example.com/themes/index.json", "http://10.1.2.3/a", false},
      {"https://themes.example.com/themes/index.json", "http://172.16.0.1/a", false},
      {"https://themes.example.com/themes/index.json", "http://172.31.255.255/a", false},
      {"https://themes.example.com/themes/index.json", "http://172.32.0.1/a", true},
      {"https://themes.example.com/themes/index.json", "http://192.168.1.1/a", false},
      {"http://192.168.1.5/themes/index.json", "http://192.168.1.5/a.png", false},
      {"http://127.0.0.1:8000/themes/index.json", "http://127.0.0.1:8000/a.tintorel", true},
      {"http://127.0.0.1:8000/themes/index.json", "http://10.1.2.3/a", true},
      {"http://localhost:8000/themes/index.json", "http://[::1]/a", true},
      {"http://[::1]:8000/themes/index.json", "http://127.0.0.1/a", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalog_may_name(c.index, c.address), c.allowed) << "index " << c.index << ", address " << c.address;
  }
}

TEST(CatalogAddresses, NamesTheFirstEntryThatPointsAtALocalAddress) {
  // Both address fields count: peek has a public theme_url but a local hero, while grab has no
  // hero and a local theme_url.
  const std::vector<catalog::RemoteThemeIndexEntry> entries{
      {.theme_id = "fine", .display_name = "Fine", .hero = "https://cdn.example.com/f.png", .theme_url = "https://cdn.example.com/f"},
      {.theme_id = "peek", .display_name = "Peek", .hero = "http://127.0.0.1:9335/json/list", .theme_url = "https://cdn.example.com/p"},
      {.theme_id = "grab", .display_name = "Grab", .theme_url = "http://10.0.0.1/grab"},
  };
  // Two entries are at fault, and the earlier one, peek, is the one reported.
  const auto refused = check_catalog_addresses("https://themes.example.com/themes/index.json", entries);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "theme catalog entry `peek` points at a local address: http://127.0.0.1:9335/json/list");
  // The same entries pass once the index itself comes from loopback.
  EXPECT_TRUE(check_catalog_addresses("http://127.0.0.1:8000/themes/index.json", entries));
}

}  // namespace
}  // namespace tintorel::app
