// The program's window as the window tests drive it: the test page instead of the
// interface (or, built with TINTOREL_WINDOW_TEST_BUILT_PAGE, the built interface itself),
// automation and the web inspector allowed, and links that would go to the system's
// handler written to the file named by TINTOREL_TEST_OPENED_LINKS instead.
// The product's `tintorel` contains none of this.

#include "startup/program.hpp"

#include <cstdlib>
#include <fstream>

namespace tintorel::app {

#ifdef TINTOREL_WINDOW_TEST_BUILT_PAGE
PageAssets product_page_assets();
const auto page_assets = product_page_assets;
#else
PageAssets window_test_page_assets();
const auto page_assets = window_test_page_assets;
#endif

namespace {

class RecordingLinkOpener final : public LinkOpener {
 public:
  void open(const std::string& uri) override {
    const char* file = std::getenv("TINTOREL_TEST_OPENED_LINKS");
    if (file != nullptr) std::ofstream(file, std::ios::app) << uri << '\n';
  }
};

}  // namespace
}  // namespace tintorel::app

int main() {
  tintorel::app::RecordingLinkOpener links;
  return tintorel::app::run_program(
      {.page = tintorel::app::page_assets(), .links = links, .automation = true, .agent_program = {}});
}
