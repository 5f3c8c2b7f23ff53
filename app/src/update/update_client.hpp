#pragma once

#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"
#include "update/minisign.hpp"
#include "update/update_check.hpp"
#include "update/update_settings.hpp"
#include "update/verified_download.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::app {

// The program's self-update service: asks the release endpoints whether a newer
// version exists, downloads it, checks its signature against the key this program was
// built with, and puts it in place.
class UpdateClient {
 public:
  // Fails when the build has no endpoints or no key, when the key cannot be read, and
  // on Linux when the program's file belongs to the system's package manager (the user
  // may not replace it).
  static Result<UpdateClient> create(const UpdateSettings& settings);

  // nullopt: the running version is the latest.
  Task<Result<std::optional<update::AvailableUpdate>>> check(Runtime& runtime) const;

  // Downloads the release, reporting each chunk and the end of the transfer, verifies
  // its signature and installs it. Nothing is installed unless the signature holds.
  Task<Result<void>> download_and_install(Runtime& runtime, update::AvailableUpdate available,
                                          update::DownloadCallbacks callbacks) const;

 private:
  UpdateClient(std::vector<std::string> endpoints, update::MinisignPublicKey key, std::string current_version,
               std::filesystem::path executable)
      : endpoints_(std::move(endpoints)), key_(key), current_version_(std::move(current_version)),
        executable_(std::move(executable)) {}

  std::vector<std::string> endpoints_;
  update::MinisignPublicKey key_;
  std::string current_version_;
  std::filesystem::path executable_;
};

}  // namespace tintorel::app
