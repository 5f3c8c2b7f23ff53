/*
 * Runs one update attempt from check to install and turns each failure into a log record and
 * UpdateOutcome::failed, so the caller sees no reason, only the outcome. The client lives in the
 * coroutine's frame across the awaits, and the download's callbacks feed both the log trail and
 * the caller's progress bar.
 */
#include "update/update_flow.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "text/trim.hpp"
#include "update/update_client.hpp"
#include "update/update_progress_log.hpp"

#include <memory>

namespace tintorel::app {
namespace {

void log_available(const update::AvailableUpdate& available) {
  log::write(log::Level::info, log_targets::program, "updater: update available",
             {{"current", available.current},
              {"latest", available.latest},
              {"target", available.target},
              {"url", available.url}});
  if (!available.notes) return;
  const std::string_view notes = text::trim_whitespace(*available.notes);
  // Notes of nothing but whitespace are treated like absent ones, so no empty record is written.
  if (!notes.empty()) log::info(log_targets::program, "updater: release notes:\n{}", notes);
}

update::DownloadCallbacks progress_callbacks(http::Progress progress) {
  // Shared because both callbacks need the same byte count and they outlive this function; the
  // last one destroyed frees the trail.
  auto trail = std::make_shared<UpdateProgressLog>();
  return {
      .on_chunk =
          [trail, progress = std::move(progress)](std::uint64_t bytes, std::optional<std::uint64_t> total) {
            // The download reports the size of each chunk, the progress bar wants the sum: chunks
            // of 1000 and 500 bytes reach it as 1000 and 1500.
            const std::uint64_t received = trail->chunk(bytes, total);
            if (progress) progress(received, total);
          },
      .on_finished = [trail](std::uint64_t) { trail->finished(); },
  };
}

}  // namespace

Task<UpdateOutcome> run_update_flow(Runtime& runtime, UpdateSettings settings, http::Progress progress) {
  log::info(log_targets::program, "updater: checking for updates…");
  auto client = UpdateClient::create(settings);
  if (!client) {
    log::warn(log_targets::program, "updater: failed to create updater client: {}", client.error());
    co_return UpdateOutcome::failed;
  }

  auto checked = co_await client->check(runtime);
  if (!checked) {
    log::warn(log_targets::program, "updater: check failed: {}", checked.error());
    co_return UpdateOutcome::failed;
  }
  // Two layers: the Result was checked above, and an empty optional inside it means no newer
  // version.
  if (!*checked) {
    log::info(log_targets::program, "updater: no update available (already up to date)");
    co_return UpdateOutcome::up_to_date;
  }

  update::AvailableUpdate available = std::move(**checked);
  log_available(available);
  // Copied now because `available` is moved into the download before the last record needs the
  // version.
  const std::string version = available.latest;
  update::DownloadCallbacks callbacks = progress_callbacks(std::move(progress));
  auto installed = co_await client->download_and_install(runtime, std::move(available), std::move(callbacks));
  if (!installed) {
    log::error(log_targets::program, "updater: download/install failed: {}", installed.error());
    co_return UpdateOutcome::failed;
  }
  log::write(log::Level::info, log_targets::program, "updater: install complete — restart the app to run the new version",
             {{"version", version}});
  co_return UpdateOutcome::installed;
}

}  // namespace tintorel::app
