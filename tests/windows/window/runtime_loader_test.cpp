/*
 * Runs the loader against the registry states it can meet: a runtime in either hive, none at all,
 * a folder without an engine, and an engine that refuses to start. Each test registers what it
 * needs, calls start(), then compares the returned result with what the completion callback left
 * in the fixture and with the calls the engine recorded.
 */
#include "registered_runtime.hpp"
#include "shell/webview2/runtime_loader.hpp"
#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

class RuntimeLoader : public ::testing::Test {
 protected:
  // A real runtime would be found in place of the registered one and break the cases that expect
  // none, so the tests are skipped then. The reset is needed because the engine's record belongs
  // to the process, not to one test.
  void SetUp() override {
    if (webview2::installed_runtime()) GTEST_SKIP() << "a WebView2 Runtime is installed here: the tests need none";
    fake_runtime_of_tests().reset();
  }

  // The callback writes into the fixture, and the tests read the outcome as soon as this returns,
  // without pumping messages: the completion has to arrive during the call.
  Result<void> start() {
    return webview2::start_environment(user_data_, [this](HRESULT result, webview2::ICoreWebView2Environment* started) {
      outcome_ = result;
      environment_ = started;
    });
  }

  TempDir data_;
  std::filesystem::path user_data_ = data_ / "Tintorel" / "WebView2";
  // E_PENDING means that the callback has not run, which tells a start that never happened from
  // one that completed with an error.
  HRESULT outcome_ = E_PENDING;
  webview2::ICoreWebView2Environment* environment_ = nullptr;
};

TEST_F(RuntimeLoader, StartsTheRuntimeRegisteredInEitherHive) {
  for (const HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    SCOPED_TRACE(hive == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU");
    // Unregisters at the end of each pass, so the HKCU pass cannot succeed through the HKLM value.
    const RegisteredRuntime registered(hive);
    // Without this the second pass would find two requests where one is expected.
    fake_runtime_of_tests().reset();
    EXPECT_EQ(webview2::installed_runtime(), std::filesystem::path(TINTOREL_FAKE_RUNTIME));

    const auto started = start();
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(outcome_, S_OK);
    EXPECT_NE(environment_, nullptr);
    const auto requests = fake_runtime_of_tests().environment_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].check_running_instance);
    EXPECT_EQ(requests[0].runtime_type, 0) << "the installed runtime, not a fixed-version folder";
    EXPECT_EQ(std::filesystem::path(requests[0].user_data_folder), user_data_);
    EXPECT_FALSE(requests[0].with_options);
    EXPECT_TRUE(std::filesystem::is_directory(user_data_));
  }
}

TEST_F(RuntimeLoader, NoRuntimeRegisteredOrNoEngineInItsFolder) {
  const auto none = start();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "the WebView2 Runtime is not installed");

  // The folder is named but not created, so the registry value exists while the engine's DLL does
  // not; the loader has to treat that as no runtime.
  const RegisteredRuntime emptied(HKEY_CURRENT_USER, data_ / "120.0.2210.91");
  EXPECT_EQ(webview2::installed_runtime(), std::nullopt);
  EXPECT_FALSE(start());
  EXPECT_EQ(outcome_, E_PENDING) << "nothing was started";
}

TEST_F(RuntimeLoader, ARuntimeThatDoesNotStartGivesItsResult) {
  const RegisteredRuntime registered(HKEY_CURRENT_USER);
  // E_ACCESSDENIED is 0x80070005, the number expected in the error. The entry point itself fails
  // here, so the completion never runs and the outcome stays pending.
  fake_runtime_of_tests().fail_entry(E_ACCESSDENIED);
  const auto started = start();
  ASSERT_FALSE(started);
  EXPECT_THAT(started.error(), HasSubstr("did not start: HRESULT 0x80070005"));
  EXPECT_EQ(outcome_, E_PENDING);
}

}  // namespace
}  // namespace tintorel::testing
