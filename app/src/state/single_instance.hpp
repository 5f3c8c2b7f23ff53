#pragma once

#include "result.hpp"
#include "runtime/runtime.hpp"
#include "state/app_paths.hpp"

#include <functional>
#include <memory>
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

// The one running instance of a role, listening for one-line requests of later starts.
// Linux: the holder of ROLE.lock in the local data folder, listening on ROLE.sock beside
// it. Windows: the holder of a named mutex of the login session, listening on a named
// pipe, both named after the local data folder. The folders, not the login, name the
// user, so that a demo or a test with folders of its own is an instance of its own.
class SingleInstance {
 public:
  // Called on a task thread of the runtime with each request's line.
  using OnRequest = std::function<void(std::string_view request)>;

  // nullopt while another process holds the role. The error names the file, socket, mutex
  // or pipe the system refused.
  static Result<std::optional<SingleInstance>> claim(Runtime& runtime, const AppPaths& paths, InstanceRole role,
                                                     OnRequest on_request);

  SingleInstance(SingleInstance&& other) noexcept;
  SingleInstance& operator=(SingleInstance&& other) noexcept;
  ~SingleInstance();

 private:
  // What the system holds for the role while this object lives: each platform's own.
  struct Held;
  explicit SingleInstance(std::unique_ptr<Held> held);

  std::unique_ptr<Held> held_;
};

// Hands `request` to the running instance of the role and waits for its answer; an
// instance that has just claimed the role is given a moment to start listening.
Result<void> ask_instance(const AppPaths& paths, InstanceRole role, std::string_view request);

// Whether a process holds the role now.
bool instance_running(const AppPaths& paths, InstanceRole role);

}  // namespace tintorel::app
