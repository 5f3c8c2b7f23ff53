#pragma once

#include "result.hpp"
#include "cdp/target.hpp"
#include "platform/child_process.hpp"
#include "runtime/task.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tintorel::authoring {

// The Chromium to check themes in: the program TINTOREL_CHROMIUM names, else the first
// of chromium, chromium-browser, google-chrome and google-chrome-stable in the absolute
// folders of the search path; nullopt when there is none.
std::optional<std::filesystem::path> find_chromium();

// Chromium without a window, showing one page, with its DevTools endpoint on a
// loopback port the system chose. It ends with the object.
class HeadlessChromium {
 public:
  // Starts `program` with the fresh profile folder `profile` (which must exist) and
  // waits up to 30 s for the page at `url` to be listed. The error is a sentence.
  static Task<Result<std::unique_ptr<HeadlessChromium>>> start(std::filesystem::path program,
                                                               std::filesystem::path profile, std::string url);

  std::uint16_t port() const { return port_; }
  const cdp::CdpTarget& page() const { return page_; }

 private:
  HeadlessChromium(std::unique_ptr<platform::ChildProcess> process, std::uint16_t port, cdp::CdpTarget page)
      : process_(std::move(process)), port_(port), page_(std::move(page)) {}

  std::unique_ptr<platform::ChildProcess> process_;
  std::uint16_t port_;
  cdp::CdpTarget page_;
};

}  // namespace tintorel::authoring
