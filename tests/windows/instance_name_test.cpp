/*
 * Claims the window role for one folder, then asks instance_running about other spellings of that
 * folder and about a different folder. The claim in `held` has to stay alive through all the
 * checks, since they look for a running instance.
 */
#include "state/single_instance.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace tintorel::app {
namespace {

AppPaths with_local_data(const std::filesystem::path& folder) {
  return AppPaths{.app_data = folder / "app-data", .local_data = folder, .logs = folder / "logs"};
}

// Windows paths ignore case and take either separator: every spelling of the local data
// folder's path names the one instance.
TEST(InstanceName, EverySpellingOfTheFolderNamesTheOneInstance) {
  testing::TempDir root;
  const std::filesystem::path folder = root / "local-data";
  Runtime runtime;
  const auto held = SingleInstance::claim(runtime, with_local_data(folder), InstanceRole::window, [](std::string_view) {});
  // A claim can fail with an error or succeed without giving an instance; both end the test here.
  ASSERT_TRUE(held && held->has_value()) << (held ? "" : held.error());

  std::string upper = folder.string();
  // The lambda takes unsigned char because std::toupper is undefined for negative char values.
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string forward = folder.string();
  std::ranges::replace(forward, '\\', '/');
  const struct {
    const char* spelling;
    std::filesystem::path path;
  } cases[] = {
      {"upper case", upper},
      {"forward slashes", forward},
      {"a detour", root / "elsewhere" / ".." / "local-data"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(instance_running(with_local_data(c.path), InstanceRole::window)) << c.spelling << ": " << c.path.string();
  }
  // This name begins with the claimed folder's name, so a match on a mere prefix would be caught.
  EXPECT_FALSE(instance_running(with_local_data(root / "local-data-2"), InstanceRole::window));
  runtime.shutdown();
}

}  // namespace
}  // namespace tintorel::app
