/*
 * Joins the update check, the verified download and the platform's installer behind one object.
 * create settles the key and the program's file up front, so a client exists only where an update
 * could be put in place; download_and_install passes on the artifact only after download_verified
 * has returned it.
 */
#include "update/update_client.hpp"

#include "platform/executable.hpp"
#include "platform/update_install.hpp"

namespace tintorel::app {

Result<UpdateClient> UpdateClient::create(const UpdateSettings& settings) {
  if (settings.endpoints.empty()) return std::unexpected(std::string("this build has no update server configured"));
  if (settings.public_key.empty()) return std::unexpected(std::string("this build has no update signing key"));
  auto key = update::read_minisign_public_key(settings.public_key);
  if (!key) return std::unexpected("the update signing key of this build is unusable: " + key.error());
  auto executable = platform::executable_file();
  if (!executable) return std::unexpected(executable.error());
  // Asked before a client exists, so a packaged installation is refused without a release check.
  if (!platform::updates_itself(*executable)) {
    return std::unexpected(std::string("updates for this installation come from the system's package manager"));
  }
  return UpdateClient(settings.endpoints, *key, settings.current_version, std::move(*executable));
}

Task<Result<std::optional<update::AvailableUpdate>>> UpdateClient::check(Runtime& runtime) const {
  // Copies, since the call below takes the strings over and this const client keeps its own for
  // another check.
  std::vector<std::string> endpoints = endpoints_;
  std::string current_version = current_version_;
  std::string target(platform::update_target());
  co_return co_await update::check_for_update(runtime, std::move(endpoints), std::move(current_version),
                                              std::move(target));
}

Task<Result<void>> UpdateClient::download_and_install(Runtime& runtime, update::AvailableUpdate available,
                                                      update::DownloadCallbacks callbacks) const {
  auto artifact = co_await update::download_verified(runtime, available, key_, std::move(callbacks));
  if (!artifact) co_return std::unexpected(std::move(artifact.error()));
  // The job owns the path and the bytes. executable_ is read here, after the first co_await, so
  // the client must outlive the task.
  auto install = [executable = executable_, bytes = std::move(*artifact)] {
    return platform::install_update(executable, bytes);
  };
  co_return co_await runtime.run_blocking(std::move(install));
}

}  // namespace tintorel::app
