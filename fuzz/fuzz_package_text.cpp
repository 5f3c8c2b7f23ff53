// Package text from anywhere (a user's file, the catalog server): the strict JSON
// reader, the package reader and its checks, then, as an install does from the one
// parsed file, the full load's checks and the summary.
#include "package/package_summary.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"
#include "quiet_log.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tintorel::fuzz::silence_logging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintorel::package;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto file = parse_package_text(text);
  if (!file) return 0;
  (void)check_theme_package(*file, "fuzz.tintorel");
  const auto summary = summarise_package(std::move(*file), "fuzz.tintorel");
  if (summary.preview_img) (void)summary.preview_img->str();
  return 0;
}
