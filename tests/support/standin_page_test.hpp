#pragma once

#include "cdp/target_list.hpp"
#include "codex_standin.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tintorel::testing {

// Tests of one Codex-shaped page: the suite shares one stand-in, and the page is
// reloaded before every test.
class StandinPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin = new CodexStandin(1);
    Runtime runtime;
    auto targets = run_task(runtime, cdp::list_codex_targets(standin->port(), std::chrono::seconds(10)));
    ASSERT_TRUE(targets) << targets.error();
    target = targets->front();
  }
  static void TearDownTestSuite() { delete standin; }

  void SetUp() override { page.reload(); }

  static inline CodexStandin* standin = nullptr;
  static inline cdp::CdpTarget target;
  Runtime runtime;
  PageProbe page{runtime, target};
};

}  // namespace tintorel::testing
