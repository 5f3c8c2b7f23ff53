/*
 * Keeps settings.json behind one mutex and remembers the last record read with the file's
 * identity. The public methods take the lock and leave the work to the _locked ones, which expect
 * it to be held. The mutex is not recursive, so `change` must not call back into the same store.
 * Saving leaves the remembered record alone; the next load compares identities again.
 */
#include "state/settings_store.hpp"

#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"

#include <fmt/format.h>


namespace tintorel::app {
namespace {

AppSettings read_settings(const std::filesystem::path& path) {
  const auto text = platform::read_whole_file(path);
  if (!text) return {};
  auto settings = settings_from_text(*text).value_or(AppSettings{});
  // Only the port is replaced; the other fields keep what the file says.
  if (settings.cdp_port < lowest_cdp_port) settings.cdp_port = default_cdp_port;
  return settings;
}

}  // namespace

AppSettings SettingsStore::load() {
  std::lock_guard lock(mutex_);
  return load_locked();
}

Result<void> SettingsStore::save(const AppSettings& settings) {
  std::lock_guard lock(mutex_);
  return save_locked(settings);
}

Result<AppSettings> SettingsStore::update(const std::function<void(AppSettings&)>& change) {
  std::lock_guard lock(mutex_);
  AppSettings settings = load_locked();
  change(settings);
  if (auto saved = save_locked(settings); !saved) return std::unexpected(std::move(saved.error()));
  return settings;
}

AppSettings SettingsStore::load_locked() {
  const auto path = settings_path(paths_);
  if (!path) return {};
  // The identity is taken before the read: a change during the read leaves a newer
  // identity on disk, so the next load reads the file again.
  const auto identity = platform::file_identity(*path);
  // Without an identity to compare, the remembered record cannot be matched to the file, so it is
  // dropped and the file is read.
  if (!identity || !identity->regular_file) {
    read_identity_.reset();
    return read_settings(*path);
  }
  if (read_identity_ != identity) {
    read_settings_ = read_settings(*path);
    read_identity_ = identity;
  }
  return read_settings_;
}

Result<void> SettingsStore::save_locked(const AppSettings& settings) {
  // Checked before settings_path, so a refused port does not even create the folder.
  if (settings.cdp_port < lowest_cdp_port) {
    return std::unexpected(fmt::format("invalid CDP port {} (allowed 1024\u201365535)", settings.cdp_port));
  }
  const auto path = settings_path(paths_);
  if (!path) return std::unexpected(path.error());
  if (auto written = platform::write_atomically(*path, settings_to_text(settings)); !written) {
    return std::unexpected(fmt::format("write settings {}: {}", path->string(), written.error()));
  }
  return {};
}

}  // namespace tintorel::app
