#include "state/single_instance.hpp"

#include "eventually.hpp"
#include "temp_dir.hpp"
#include "wine.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace tintorel::app {
namespace {

// One holder per role and folders: a later claim finds it taken, and a request reaches
// the holder's handler; once the holder goes, the role is free again.
TEST(SingleInstance, OneHolderPerRoleTakesTheRequestsOfLaterStarts) {
  if (testing::under_wine()) GTEST_SKIP() << "Wine has no AF_UNIX sockets, which the instance listens on";
  testing::TempDir root;
  const AppPaths paths = AppPaths::inside(root.path());
  Runtime runtime;
  std::mutex mutex;
  std::vector<std::string> requests;
  auto record = [&](std::string_view request) {
    std::lock_guard lock(mutex);
    requests.emplace_back(request);
  };

  EXPECT_FALSE(instance_running(paths, InstanceRole::window));
  auto first = SingleInstance::claim(runtime, paths, InstanceRole::window, record);
  ASSERT_TRUE(first && first->has_value()) << (first ? "" : first.error());
  EXPECT_TRUE(instance_running(paths, InstanceRole::window));
  EXPECT_FALSE(instance_running(paths, InstanceRole::agent)) << "each role on its own";

  const auto second = SingleInstance::claim(runtime, paths, InstanceRole::window, record);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->has_value());
  ASSERT_TRUE(ask_instance(paths, InstanceRole::window, present_request));
  EXPECT_TRUE(testing::eventually([&] {
    std::lock_guard lock(mutex);
    return requests == std::vector<std::string>{std::string(present_request)};
  }));

  first->reset();
  EXPECT_FALSE(instance_running(paths, InstanceRole::window));
  const auto again = SingleInstance::claim(runtime, paths, InstanceRole::window, record);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->has_value()) << "a socket file left behind does not stand in the way";
  runtime.shutdown();
}

}  // namespace
}  // namespace tintorel::app
