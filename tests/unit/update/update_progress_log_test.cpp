/*
 * Checks what is logged while an update downloads. With a total, a line appears when another ten
 * percent is reached; without one, at the first chunk and at each further 2 MiB; with a total of
 * 0, not until the download finishes. logged() plays a sequence of chunks into a fresh
 * UpdateProgressLog and returns the captured text, which is compared with lines built by the
 * helpers.
 */
#include "update/update_progress_log.hpp"

#include "log_capture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintorel::app {
namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

struct Chunk {
  std::uint64_t bytes;
  std::optional<std::uint64_t> total;
};

std::vector<Chunk> chunks(std::size_t count, std::uint64_t bytes, std::optional<std::uint64_t> total) {
  return std::vector<Chunk>(count, Chunk{bytes, total});
}

std::string logged(const std::vector<Chunk>& sequence) {
  testing::LogCapture capture;
  UpdateProgressLog progress;
  for (const Chunk& chunk : sequence) progress.chunk(chunk.bytes, chunk.total);
  return capture.text();
}

std::string progress_line(std::uint64_t downloaded, std::uint64_t total, int pct) {
  return "info tintorel_app_lib: updater: download progress downloaded=" + std::to_string(downloaded) +
         " total=" + std::to_string(total) + " pct=" + std::to_string(pct) + "\n";
}

std::string running_line(std::uint64_t downloaded) {
  return "info tintorel_app_lib: updater: downloading… downloaded=" + std::to_string(downloaded) + "\n";
}

TEST(UpdateProgressLog, LogsEveryTenPercentAtOneHundredAndEveryTwoMebibytesWithoutATotal) {
  std::string hundred_small_chunks;
  // Each 10-byte chunk is one percent of 1000, so every tenth one logs, at pct * 10 bytes.
  for (int pct = 10; pct <= 100; pct += 10) hundred_small_chunks += progress_line(pct * 10, 1000, pct);
  // 7 chunks of 150 bytes in 1000: 15, 30, 45, 60, 75, 90, 105 -> capped at 100.
  std::string uneven;
  for (int step : {1, 2, 3, 4, 5, 6}) uneven += progress_line(step * 150, 1000, step * 15);
  // Only the percentage is capped; the byte count stays at the true 1050.
  uneven += progress_line(1050, 1000, 100);

  // Without a total, the lines follow multiples of 2 MiB, not the distance from the last line:
  // chunks of 1 MiB log at 1, 2 and 4. Chunks of 700 KiB log at 700, stay silent at 1400, and log
  // at 2100, just past 2048.
  const struct {
    const char* name;
    std::vector<Chunk> sequence;
    std::string expected;
  } cases[] = {
      {"many small chunks with a total", chunks(100, 10, 1000), hundred_small_chunks},
      {"uneven chunks, the last past the total", chunks(7, 150, 1000), uneven},
      {"one chunk from 0 to 100 %", {{4096, 4096}}, progress_line(4096, 4096, 100)},
      {"5 MiB in 1 MiB chunks without a total", chunks(5, MiB, std::nullopt),
       running_line(MiB) + running_line(2 * MiB) + running_line(4 * MiB)},
      {"small chunks without a total", chunks(3, 700 * 1024, std::nullopt),
       running_line(700 * 1024) + running_line(2100 * 1024)},
      {"a total of 0", chunks(4, 512, 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(logged(c.sequence), c.expected) << c.name;
}

TEST(UpdateProgressLog, TheFinishedLineCountsEveryChunk) {
  testing::LogCapture capture;
  UpdateProgressLog progress;
  // A total of 0 keeps the chunks silent, yet their 300 + 200 bytes still add up to the 500 in the
  // final line.
  progress.chunk(300, 0);
  progress.chunk(200, 0);
  progress.finished();
  EXPECT_EQ(capture.text(), "info tintorel_app_lib: updater: download finished, verifying signature… bytes=500\n");
}

}  // namespace
}  // namespace tintorel::app
