#include "platform/codex_install.hpp"
#include "platform/codex_processes.hpp"
#include "platform/detached_process.hpp"
#include "platform/windows/helper_process.hpp"
#include "eventually.hpp"
#include "recorded_helpers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace tintorel::testing {
namespace {

using ::testing::ElementsAre;

// What Windows' tasklist prints for /FI "IMAGENAME eq ..." /NH, found and not found.
constexpr const char* chatgpt_listed =
    "\r\nChatGPT.exe                  11234 Console                    1    182,340 K\r\n";
constexpr const char* nothing_listed = "INFO: No tasks are running which match the specified criteria.\r\n";

TEST(WindowsCodexProcesses, TasklistIsAskedForEachImageNameUntilOneIsListed) {
  const struct {
    const char* output;
    bool running;
    int asked;
  } cases[] = {
      {chatgpt_listed, true, 1},
      {"\r\ncodex.exe  5120 Console  1  90,000 K\r\n", true, 2},
      {nothing_listed, false, 2},
      {"\xff\xfe not UTF-8 \r\n", false, 2},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that the calls noted start from none.
    RecordedHelpers helpers;
    helpers.add("tasklist", c.output);
    EXPECT_EQ(platform::codex_running({}), c.running) << c.output;
    const std::vector<std::string> both = {helpers.line("tasklist", {"/FI", "IMAGENAME eq ChatGPT.exe", "/NH"}),
                                           helpers.line("tasklist", {"/FI", "IMAGENAME eq Codex.exe", "/NH"})};
    // The expected calls are the first `asked` of the two lines: 1 leaves out the question for
    // Codex.exe.
    EXPECT_EQ(helpers.calls("tasklist"), std::vector<std::string>(both.begin(), both.begin() + c.asked)) << c.output;
  }
}

TEST(WindowsCodexProcesses, StoppingRunsTaskkillForBothImageNamesWhateverItAnswers) {
  RecordedHelpers helpers;
  // Both runs fail with 128, which must not keep the second name from being tried.
  helpers.add("taskkill", "ERROR: The process \"ChatGPT.exe\" not found.\r\n", 128);
  platform::stop_codex({});
  EXPECT_THAT(helpers.calls("taskkill"), ElementsAre(helpers.line("taskkill", {"/IM", "ChatGPT.exe", "/F", "/T"}),
                                                     helpers.line("taskkill", {"/IM", "Codex.exe", "/F", "/T"})));
}

TEST(WindowsCodexProcesses, WithoutTasklistCodexCountsAsNotRunning) {
  RecordedHelpers helpers;
  ScopedEnv only_ours({{"PATH", helpers.program("tasklist").parent_path().string()}});
  EXPECT_FALSE(platform::codex_running({}));
}

// The where.exe lookups: one run per name, only an exit code of 0 counts, every line
// of the answer a candidate in order, blank lines and spaces around names left out.
TEST(WindowsCodexInstall, WhereIsAskedForEachNameAndItsLinesAreTheCandidates) {
  RecordedHelpers helpers;
  helpers.add("where", "  C:\\Apps\\ChatGPT.exe \r\n\r\nD:\\Other\\ChatGPT.exe\r\n");
  const auto lookups = platform::codex_lookups();
  std::vector<std::filesystem::path> candidates;
  // Only this rule's candidates are asked for. The single call expected below shows that a lookup
  // runs where.exe when its candidates are read, not when the list of lookups is made.
  for (const auto& lookup : lookups) {
    if (std::string_view(lookup.rule).starts_with("where.exe ChatGPT.exe")) candidates = lookup.candidates();
  }
  EXPECT_THAT(candidates, ElementsAre(std::filesystem::path("C:\\Apps\\ChatGPT.exe"),
                                      std::filesystem::path("D:\\Other\\ChatGPT.exe")));
  EXPECT_THAT(helpers.calls("where"), ElementsAre(helpers.line("where", {"ChatGPT.exe"})));

  RecordedHelpers failing;
  failing.add("where", "INFO: Could not find files for the given pattern(s).\r\n", 1);
  for (const auto& lookup : lookups) {
    if (std::string_view(lookup.rule).starts_with("where.exe")) {
      EXPECT_TRUE(lookup.candidates().empty()) << lookup.rule;
    }
  }
  EXPECT_THAT(failing.calls("where"),
              ElementsAre(failing.line("where", {"ChatGPT.exe"}), failing.line("where", {"Codex.exe"})));
}

// A helper that never ends is ended at its time limit, and counts as not answering.
TEST(WindowsHelperRun, AHelperThatNeverEndsIsStoppedAtItsTimeLimit) {
  RecordedHelpers helpers;
  helpers.add("tasklist", chatgpt_listed);
  helpers.hang("tasklist");
  EXPECT_FALSE(platform::windows::run_helper(L"tasklist", {L"/NH"}, std::chrono::milliseconds(500)));
  const auto ids = helpers.process_ids("tasklist");
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_TRUE(eventually([&] { return process_ended(ids[0]); })) << "the helper still runs";
}

// Codex started while a helper runs inherits only its two log handles, never the
// helper's output pipe: the helper's run ends when the helper does, not when Codex does.
TEST(WindowsHelperRun, ACodexStartedDuringAHelperRunDoesNotHoldItsOutput) {
  RecordedHelpers helpers;
  helpers.add("tasklist", "listed\r\n");
  // The delay keeps the helper running long enough for Codex to be started beside it.
  helpers.delay("tasklist", 1500);
  helpers.add("codex");
  helpers.hang("codex");
  auto run = std::async(std::launch::async, [] {
    return platform::windows::run_helper(L"tasklist", {}, std::chrono::seconds(60));
  });
  // A noted process id shows that the helper is running, so Codex does start during its run.
  ASSERT_TRUE(eventually([&] { return !helpers.process_ids("tasklist").empty(); }));
  auto log = platform::AppendFile::open(helpers.program("codex").parent_path() / "launch.log");
  ASSERT_TRUE(log) << log.error();
  const auto codex = platform::start_detached(helpers.program("codex"), {"--remote-debugging-port=9222"}, *log, *log);
  ASSERT_TRUE(codex) << codex.error();

  // The 30 seconds are shorter than the helper's limit of 60: a run held open by the hanging Codex
  // would still be waiting here.
  ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the helper's run waits for Codex";
  const auto answer = run.get();
  ASSERT_TRUE(answer) << "the helper's run ended at its time limit";
  EXPECT_EQ(answer->output, "listed\r\n");
  EXPECT_FALSE(process_ended(static_cast<unsigned long>(*codex))) << "Codex ends with nothing";
  end_process(static_cast<unsigned long>(*codex));
}

// Codex's standard output and standard error both go to the launch log, its command
// line as given.
TEST(WindowsDetachedProcess, BothOutputsGoToTheLaunchLog) {
  RecordedHelpers helpers;
  helpers.add("codex", "to standard output\r\n");
  helpers.errors("codex", "to standard error\r\n");
  const auto log_file = helpers.program("codex").parent_path() / "launch.log";
  write_file(log_file, "header\r\n");
  auto log = platform::AppendFile::open(log_file);
  ASSERT_TRUE(log) << log.error();
  const auto codex = platform::start_detached(helpers.program("codex"), {"--a b", "c\"d"}, *log, *log);
  ASSERT_TRUE(codex) << codex.error();
  ASSERT_TRUE(eventually([&] { return process_ended(static_cast<unsigned long>(*codex)); }));
  EXPECT_EQ(read_file(log_file), "header\r\nto standard output\r\nto standard error\r\n");
  // Written out by hand because line() does not escape the quote: c"d has to arrive as "c\"d".
  EXPECT_THAT(helpers.calls("codex"), ElementsAre("\"" + helpers.program("codex").string() + "\" \"--a b\" \"c\\\"d\""));

  const auto missing = platform::start_detached(helpers.program("absent"), {}, *log, *log);
  EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace tintorel::testing
