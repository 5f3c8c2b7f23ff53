#include "platform/update_install.hpp"
#include "eventually.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tintorel::testing {
namespace {

// The self-update's last step: the verified installer is written to the temporary
// folder and msiexec /i … /passive installs it, here Wine's Windows Installer (the
// installer holds the recorded stand-in as tintorel.exe).
TEST(WindowsSelfUpdate, MsiexecInstallsTheInstallerFromTheTemporaryFolder) {
  const char* program_files = std::getenv("ProgramFiles");
  ASSERT_NE(program_files, nullptr);
  const auto installed = std::filesystem::path(program_files) / "Tintorel" / "tintorel.exe";
  std::error_code ignored;
  std::filesystem::remove(installed, ignored);
  const std::string installer = read_file(TINTOREL_UPDATE_INSTALLER);
  ASSERT_FALSE(installer.empty());

  EXPECT_TRUE(platform::updates_itself(TINTOREL_RECORDED_HELPER));
  const auto started = platform::install_update(TINTOREL_RECORDED_HELPER, installer);
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(installed); }, std::chrono::seconds(120)))
      << installed.string() << " was not installed";
  EXPECT_TRUE(eventually([&] { return read_file(installed) == read_file(TINTOREL_RECORDED_HELPER); }));
}

}  // namespace
}  // namespace tintorel::testing
