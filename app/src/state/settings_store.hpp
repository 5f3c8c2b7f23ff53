#pragma once

#include "result.hpp"
#include "platform/file_identity.hpp"
#include "state/app_paths.hpp"
#include "state/settings.hpp"

#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace tintorel::app {

// The one way into settings.json. Every read sees the file as it is on disk now,
// whoever wrote it last, but a file that has not changed since the last read is not
// read again. Blocking: call it from the blocking pool, not from a task thread.
class SettingsStore {
 public:
  explicit SettingsStore(AppPaths paths) : paths_(std::move(paths)) {}

  // The settings in the file. A missing, unreadable or malformed file gives the
  // defaults and stays as it is; a port below 1024 is read as 9335.
  AppSettings load();

  // Replaces settings.json whole (through a temporary file and a rename). Refuses a
  // port below 1024 and writes nothing:
  //   "invalid CDP port 80 (allowed 1024–65535)"
  //   "app data dir: {reason}"   "create app data dir: {reason}"   "write settings {path}: {reason}"
  Result<void> save(const AppSettings& settings);

  // Loads, lets `change` edit the record and saves it, with no other change of this
  // process in between. Returns the saved settings.
  Result<AppSettings> update(const std::function<void(AppSettings&)>& change);

 private:
  AppSettings load_locked();
  Result<void> save_locked(const AppSettings& settings);

  const AppPaths paths_;
  std::mutex mutex_;
  // What the file held at the identity it had before it was last read.
  std::optional<platform::FileIdentity> read_identity_;
  AppSettings read_settings_;
};

}  // namespace tintorel::app
