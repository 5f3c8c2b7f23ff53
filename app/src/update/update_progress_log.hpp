#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace tintorel::app {

// The log trail of one update download, fed chunk by chunk:
//   total known, not 0   "updater: download progress" about every 10 % and at 100 %
//   total unknown        "updater: downloading…" after the first chunk and each time the
//                        bytes received pass a multiple of 2 MiB
//   total 0              nothing
// Chunks may arrive on any runtime thread, one at a time.
class UpdateProgressLog {
 public:
  // Returns the bytes received so far.
  std::uint64_t chunk(std::uint64_t bytes, std::optional<std::uint64_t> total);
  // "updater: download finished, verifying signature…" with the bytes received.
  void finished();

 private:
  void log_percentage(std::uint64_t received, std::uint64_t total);
  static void log_running_total(std::uint64_t before, std::uint64_t received);

  std::atomic<std::uint64_t> received_{0};
  // Read and written by the chunk callback only; atomic so that the threads it runs
  // on one after another need no other ordering.
  std::atomic<std::uint8_t> last_percentage_{0};
};

}  // namespace tintorel::app
