#pragma once

#include "cdp/target.hpp"
#include "child_process.hpp"
#include "temp_dir.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// Debian's Chromium, headless, with its DevTools endpoint on a loopback port chosen by
// the system (read from DevToolsActivePort) and a fresh profile.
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
  std::unique_ptr<ChildProcess> process_;
  std::uint16_t port_ = 0;
};

// The flags every test run of Chromium uses.
std::vector<std::string> chromium_command(const std::string& profile);

// One HTTP request to a DevTools endpoint on 127.0.0.1; the body of a 2xx answer.
std::string devtools_request(std::uint16_t port, const std::string& verb, const std::string& target);

}  // namespace tintorel::testing
