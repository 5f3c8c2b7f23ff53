#include "state/single_instance.hpp"

#include "eventually.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace tintorel::app {
namespace {

// The requests a holder's handler was given, in order.
class Requests {
 public:
  SingleInstance::OnRequest handler() {
    return [this](std::string_view request) {
      std::lock_guard lock(mutex_);
      seen_.emplace_back(request);
    };
  }
  std::vector<std::string> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Whether the handler has been given exactly `expected` within a while.
  bool became(const std::vector<std::string>& expected) {
    return testing::eventually([&] { return seen() == expected; });
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

const std::string present(present_request);

// One holder per role and folders: a later claim finds it taken, and a request reaches
// the holder's handler; once the holder goes, the role is free again.
TEST(SingleInstance, OneHolderPerRoleTakesTheRequestsOfLaterStarts) {
  testing::TempDir root;
  const AppPaths paths = AppPaths::inside(root.path());
  Runtime runtime;
  Requests requests;

  EXPECT_FALSE(instance_running(paths, InstanceRole::window));
  auto first = SingleInstance::claim(runtime, paths, InstanceRole::window, requests.handler());
  ASSERT_TRUE(first && first->has_value()) << (first ? "" : first.error());
  EXPECT_TRUE(instance_running(paths, InstanceRole::window));
  EXPECT_FALSE(instance_running(paths, InstanceRole::agent)) << "each role on its own";

  const auto second = SingleInstance::claim(runtime, paths, InstanceRole::window, requests.handler());
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->has_value());
  ASSERT_TRUE(ask_instance(paths, InstanceRole::window, present_request));
  EXPECT_TRUE(requests.became({present}));

  first->reset();
  EXPECT_FALSE(instance_running(paths, InstanceRole::window));
  Requests later;
  const auto again = SingleInstance::claim(runtime, paths, InstanceRole::window, later.handler());
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->has_value()) << "what the first holder left behind does not stand in the way";
  ASSERT_TRUE(ask_instance(paths, InstanceRole::window, present_request));
  EXPECT_TRUE(later.became({present})) << "the new holder listens";
  runtime.shutdown();
}

// Another set of folders is another user to the program, with an instance of its own.
TEST(SingleInstance, FoldersOfTheirOwnAreAnInstanceOfTheirOwn) {
  testing::TempDir root;
  const AppPaths mine = AppPaths::inside(root / "mine");
  const AppPaths theirs = AppPaths::inside(root / "theirs");
  Runtime runtime;
  Requests mine_asked;
  Requests theirs_asked;

  const auto held = SingleInstance::claim(runtime, mine, InstanceRole::agent, mine_asked.handler());
  ASSERT_TRUE(held && held->has_value()) << (held ? "" : held.error());
  EXPECT_FALSE(instance_running(theirs, InstanceRole::agent));
  const auto other = SingleInstance::claim(runtime, theirs, InstanceRole::agent, theirs_asked.handler());
  ASSERT_TRUE(other && other->has_value()) << (other ? "" : other.error());
  ASSERT_TRUE(ask_instance(theirs, InstanceRole::agent, agent_stop_request));
  EXPECT_TRUE(theirs_asked.became({std::string(agent_stop_request)}));
  EXPECT_TRUE(mine_asked.seen().empty());
  runtime.shutdown();
}

// A request is a short line: a longer one is refused unanswered and never reaches the
// handler, which takes the next request as usual.
TEST(SingleInstance, ARequestLongerThanALineIsNotOurs) {
  testing::TempDir root;
  const AppPaths paths = AppPaths::inside(root.path());
  Runtime runtime;
  Requests requests;
  const auto held = SingleInstance::claim(runtime, paths, InstanceRole::window, requests.handler());
  ASSERT_TRUE(held && held->has_value()) << (held ? "" : held.error());

  EXPECT_FALSE(ask_instance(paths, InstanceRole::window, std::string(100, 'x')));
  ASSERT_TRUE(ask_instance(paths, InstanceRole::window, present_request));
  // The handler takes requests in the order they came: the long one would be first.
  EXPECT_TRUE(requests.became({present}));
  runtime.shutdown();
}

}  // namespace
}  // namespace tintorel::app
