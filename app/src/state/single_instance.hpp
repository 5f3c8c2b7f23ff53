#pragma once

#include "platform/file_lock.hpp"
#include "result.hpp"
#include "runtime/runtime.hpp"
#include "state/app_paths.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// What runs once per set of per-user folders: the window, and the agent that keeps
// Codex themed without it.
enum class InstanceRole { window, agent };

// The requests each answers: the window comes forward, the agent ends.
inline constexpr std::string_view present_request = "present";
inline constexpr std::string_view agent_stop_request = "stop";

// The one running instance of a role: the holder of ROLE.lock in the local data
// folder, listening on ROLE.sock beside it for one-line requests of later starts. The
// folders, not the login, name the user, so that a demo or a test with folders of its
// own is an instance of its own.
class SingleInstance {
 public:
  // Called on a task thread of the runtime with each request's line.
  using OnRequest = std::function<void(std::string_view request)>;

  // nullopt while another process holds the role. The error names the file or socket.
  static Result<std::optional<SingleInstance>> claim(Runtime& runtime, const AppPaths& paths, InstanceRole role,
                                                     OnRequest on_request);

 private:
  explicit SingleInstance(platform::FileLock lock) : lock_(std::move(lock)) {}

  platform::FileLock lock_;
};

// Hands `request` to the running instance of the role and waits for its answer; an
// instance that has just claimed the role is given a moment to start listening.
Result<void> ask_instance(const AppPaths& paths, InstanceRole role, std::string_view request);

// Whether a process holds the role now.
bool instance_running(const AppPaths& paths, InstanceRole role);

}  // namespace tintorel::app
