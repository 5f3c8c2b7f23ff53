// Package files as the library finds them: any bytes, read through the file loader
// (UTF-8 check, size), the usable-package test, the full load, the summary and the
// page data. Every input is written to one file in a private folder that is removed
// at exit, so a run leaves nothing behind.
#include "package/load_package_file.hpp"
#include "package/package_summary.hpp"
#include "inject/theme_payload.hpp"
#include "package/page_data.hpp"
#include "package/theme_package.hpp"
#include "quiet_log.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path folder;

void remove_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tintorel::fuzz::silence_logging();
  folder = std::filesystem::temp_directory_path() / ("tintorel-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::atexit(remove_folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintorel::package;
  const auto path = folder / "input.tintorel";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  (void)is_usable_package_file(path);
  (void)summarise_package_file(path);
  if (const auto package = load_theme_package(path)) {
    (void)tintorel::inject::render_theme(*package);
  }
  return 0;
}
