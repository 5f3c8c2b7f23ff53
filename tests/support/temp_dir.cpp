/*
 * Makes a fresh temporary folder that is removed with its object, and reads and writes whole files
 * as raw bytes.
 */
#include "temp_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tintorel::testing {

#ifdef _WIN32
// Windows has no mkdtemp: a new folder of a fresh random name, created or tried anew.
TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto folder = std::filesystem::temp_directory_path() / ("tintorel-test-" + std::to_string(random()));
    // Returns false when the folder already exists, so a folder made by someone else is never
    // adopted and later deleted.
    if (std::filesystem::create_directory(folder)) {
      path_ = folder;
      return;
    }
  }
  throw std::runtime_error("no new temporary folder");
}
#else
TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
  // real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "tintorel-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace tintorel::testing
