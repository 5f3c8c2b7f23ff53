#include "platform/folder_watch.hpp"

#include <fmt/format.h>

namespace tintorel::platform {

struct FolderWatch::State {};

FolderWatch::FolderWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderWatch::FolderWatch(FolderWatch&&) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&&) noexcept = default;
FolderWatch::~FolderWatch() = default;

Result<FolderWatch> FolderWatch::open(const std::filesystem::path& folder) {
  return std::unexpected(
      fmt::format("cannot watch {}: watching a folder for changes is not supported on Windows yet", folder.string()));
}

Result<std::vector<std::filesystem::path>> FolderWatch::changes(std::chrono::milliseconds) {
  return std::unexpected(std::string("watching a folder for changes is not supported on Windows yet"));
}

}  // namespace tintorel::platform
