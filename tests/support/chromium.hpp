#pragma once

#include "authoring/headless_chromium.hpp"
#include "cdp/target.hpp"
#include "temp_dir.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace tintorel::testing {

// Debian's Chromium, headless, with its DevTools endpoint on a loopback port chosen by
// the system and a fresh profile: the program's HeadlessChromium showing about:blank.
class Chromium {
 public:
  Chromium();

  std::uint16_t port() const { return port_; }
  // A new page target showing `url`.
  cdp::CdpTarget open_page(const std::string& url = "about:blank");
  // Closes a page as a user closing its tab would.
  void close_page(const std::string& id);

 private:
  TempDir profile_;
  std::unique_ptr<authoring::HeadlessChromium> chromium_;
  std::uint16_t port_ = 0;
};

// One HTTP request to a DevTools endpoint on 127.0.0.1; the body of a 2xx answer.
std::string devtools_request(std::uint16_t port, const std::string& verb, const std::string& target);

}  // namespace tintorel::testing
