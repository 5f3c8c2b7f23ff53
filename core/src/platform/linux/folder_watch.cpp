/*
 * Reports changes in a folder tree through one inotify descriptor. Since inotify does not descend,
 * each folder has its own watch, and a map leads from the watch back to the folder's path. open()
 * sets up the watches; changes() waits, drains the events and turns them into paths relative to
 * the root. New folders are added while events are read, so the tree is followed only as changes()
 * is called.
 */
#include "platform/folder_watch.hpp"

#include <fmt/format.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

namespace tintorel::platform {

namespace fs = std::filesystem;

namespace {

// Written-and-closed, renamed in or out, removed; creations only matter for folders,
// since a new file is told when its writer closes it.
constexpr std::uint32_t watched_events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                         IN_DONT_FOLLOW | IN_EXCL_UNLINK;

}  // namespace

struct FolderWatch::State {
  fs::path root;
  int fd = -1;
  std::map<int, fs::path> folders;  // watch descriptor -> folder relative to root

  ~State() {
    if (fd >= 0) ::close(fd);
  }

  Result<void> watch_folder(const fs::path& relative) {
    const fs::path folder = relative.empty() ? root : root / relative;
    const int wd = ::inotify_add_watch(fd, folder.c_str(), watched_events | IN_ONLYDIR);
    if (wd < 0) return std::unexpected(fmt::format("cannot watch {}: {}", folder.string(), std::strerror(errno)));
    // An inode already watched gives the same descriptor again, so a folder renamed from a to b
    // within the tree has its old path overwritten here.
    folders[wd] = relative;
    return {};
  }

  // The folder and every folder below it; links to folders are not followed. What the
  // folder already holds goes into `found`: it may have been written before the watch.
  Result<void> watch_tree(const fs::path& relative, std::vector<fs::path>& found) {
    // Watched before it is listed: a file that arrives in between is seen by the listing, the
    // watch or both, and changes() drops the repeat.
    if (auto watched = watch_folder(relative); !watched) return watched;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root / relative, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      const fs::path entry = fs::relative(it->path(), root);
      found.push_back(entry);
      if (!it->is_directory(error) || it->is_symlink(error)) continue;
      if (auto watched = watch_folder(entry); !watched) return watched;
    }
    return {};
  }

  void read_events(std::vector<fs::path>& changed) {
    // Aligned because the events are read in place through a cast. The size must hold at least one
    // event with the longest name, or read fails.
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    while (true) {
      const ssize_t length = ::read(fd, buffer.data(), buffer.size());
      if (length <= 0) return;  // drained (EAGAIN) or the descriptor failed
      for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
        // Events vary in length: a 16-byte header and a padded name of len bytes, so with len 16
        // the next one starts 32 bytes on.
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        take(*event, changed);
      }
    }
  }

  void take(const inotify_event& event, std::vector<fs::path>& changed) {
    // Tested before the lookup, because an overflow event carries descriptor -1, which is in no
    // map entry. The empty path stands for the root.
    if (event.mask & IN_Q_OVERFLOW) {  // events were lost: say the whole folder changed
      changed.emplace_back();
      return;
    }
    const auto folder = folders.find(event.wd);
    if (folder == folders.end()) return;
    // The kernel has dropped this watch, for instance because the folder was deleted, so its
    // number no longer means this path.
    if (event.mask & IN_IGNORED) {
      folders.erase(folder);
      return;
    }
    // For the folder "sub" and the name "a.txt" this is "sub/a.txt"; for the root, whose path is
    // empty, just "a.txt".
    const fs::path entry = event.len > 0 ? folder->second / event.name : folder->second;
    const bool is_folder = (event.mask & IN_ISDIR) != 0;
    if ((event.mask & IN_CREATE) && !is_folder) return;
    changed.push_back(entry);
    // Files may have been put in the folder before its watch existed, so the walk adds them to the
    // changes. A failure is not passed on: the folder may be gone again by now.
    if (is_folder && (event.mask & (IN_CREATE | IN_MOVED_TO))) (void)watch_tree(entry, changed);
  }
};

FolderWatch::FolderWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderWatch::FolderWatch(FolderWatch&&) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&&) noexcept = default;
// Defaulted here, where State is complete, as unique_ptr needs to delete it.
FolderWatch::~FolderWatch() = default;

Result<FolderWatch> FolderWatch::open(const fs::path& folder) {
  auto state = std::make_unique<State>();
  state->root = folder;
  state->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (state->fd < 0) return std::unexpected(fmt::format("cannot watch {}: {}", folder.string(), std::strerror(errno)));
  // What the folder holds at the start is dropped; only later changes are told.
  std::vector<fs::path> present;
  if (auto watched = state->watch_tree({}, present); !watched) return std::unexpected(std::move(watched.error()));
  return FolderWatch(std::move(state));
}

Result<std::vector<fs::path>> FolderWatch::changes(std::chrono::milliseconds limit) {
  pollfd ready{.fd = state_->fd, .events = POLLIN, .revents = 0};
  // Zero returns at once and a negative limit waits without end. A timeout or an interrupting
  // signal gives an empty list.
  const int polled = ::poll(&ready, 1, static_cast<int>(limit.count()));
  if (polled < 0 && errno != EINTR) {
    return std::unexpected(fmt::format("cannot watch {}: {}", state_->root.string(), std::strerror(errno)));
  }
  std::vector<fs::path> changed;
  if (polled > 0) state_->read_events(changed);
  // Keeps the first of equal paths, in the order they came.
  std::vector<fs::path> once;
  for (auto& entry : changed) {
    if (std::find(once.begin(), once.end(), entry) == once.end()) once.push_back(std::move(entry));
  }
  return once;
}

}  // namespace tintorel::platform
