// Package files as the library finds them: any bytes, read through the file loader
// (UTF-8 check, size), the usable-package test, the full load, the summary and the
// page data. The summary, which reads pictures where they stand in the text, must say
// what the summary of the whole reading says; a difference aborts. Every input is written to one file in a private folder that is removed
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
  const auto summary = summarise_package_file(path);
  const auto file = load_package_file(path);
  if (summary.has_value() != file.has_value()) std::abort();
  if (file) {
    const PackageSummary whole = summarise_package(*file, path);
    const auto address = [](const PackageSummary& s) { return s.preview_img ? s.preview_img->str() : std::string(); };
    if (summary->id != whole.id || summary->preview_colors != whole.preview_colors ||
        summary->large_preview != whole.large_preview || address(*summary) != address(whole)) {
      std::abort();
    }
  } else if (summary.error() != file.error()) {
    std::abort();
  }
  if (const auto package = load_theme_package(path)) {
    (void)tintorel::inject::render_theme(*package);
  }
  return 0;
}
