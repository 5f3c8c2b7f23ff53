#include "state/single_instance.hpp"

#include "crypto/sha256.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "platform/windows/last_error.hpp"
#include "platform/windows/owned_handle.hpp"
#include "platform/windows/wide_text.hpp"
#include "runtime/poll.hpp"
#include "state/instance_channel.hpp"
#include "text/lowercase.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <fmt/format.h>

#include <chrono>
#include <expected>
#include <thread>
#include <vector>

#include <windows.h>
#include <sddl.h>

namespace tintorel::app {
namespace {

using platform::windows::error_text;
using platform::windows::last_error_text;
using platform::windows::OwnedHandle;
using namespace std::chrono_literals;

// A request is one short line; a longer one is not ours.
constexpr std::size_t request_limit = 64;
// How long a start waits for a looker to let go of the mutex (it opens it for a moment).
constexpr std::chrono::milliseconds claim_wait = 100ms;
// How long the holder gives a client that has connected for each of its steps: it
// writes its line, reads the answer and hangs up at once.
constexpr DWORD client_step_limit_ms = 1'000;

std::string_view role_name(InstanceRole role) { return role == InstanceRole::window ? "window" : "agent"; }

// The name of the role's mutex and pipe, the local data folder's own: the SHA-256 of its
// path, separators alike and in lower case (Windows paths ignore case).
//   C:\Users\ana\AppData\Local\com.tintorel.mivo, window -> tintorel-<64 hex digits>-window
Result<std::wstring> instance_name(const AppPaths& paths, InstanceRole role) {
  if (!paths.local_data) return std::unexpected("app local data dir: " + paths.local_data.error());
  const std::string key = text::to_lowercase(platform::windows::narrow(paths.local_data->lexically_normal().wstring()));
  return platform::windows::widen(fmt::format("tintorel-{}-{}", crypto::sha256_hex(key), role_name(role)));
}

// The login session's own namespace: another session's instance is not this one's.
std::wstring mutex_name(const std::wstring& name) { return L"Local\\" + name; }
std::wstring pipe_name(const std::wstring& name) { return L"\\\\.\\pipe\\" + name; }

// The role's mutex, made here: nullopt when it exists already, that is while another
// holder has it (or a looker has it open for a moment). The system closes it with the
// last handle, however the holder ends.
Result<std::optional<OwnedHandle>> create_mutex(const std::wstring& name) {
  OwnedHandle mutex(::CreateMutexW(nullptr, FALSE, mutex_name(name).c_str()));
  if (mutex.handle == nullptr) {
    const std::string refused = last_error_text();
    return std::unexpected(fmt::format("create the mutex {}: {}", platform::windows::narrow(mutex_name(name)), refused));
  }
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return std::optional<OwnedHandle>();
  return std::optional<OwnedHandle>(std::move(mutex));
}

// This process's user in the system's text form, "S-1-5-21-…".
Result<std::wstring> user_sid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return std::unexpected("read this process's user: " + last_error_text());
  }
  const OwnedHandle owned_token(token);
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<std::byte> user(size);
  wchar_t* text = nullptr;
  if (!::GetTokenInformation(token, TokenUser, user.data(), size, &size) ||
      !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
    return std::unexpected("read this process's user: " + last_error_text());
  }
  std::wstring sid(text);
  ::LocalFree(text);
  return sid;
}

// The holder's end of the role's pipe, for one client at a time, which this user alone
// may open: without an access list of its own a named pipe lets everyone read it, and a
// reader of another user could hold its one instance. Remote clients are refused.
// Message mode: a request is one message, and one longer than a line does not fit.
Result<OwnedHandle> create_pipe(const std::wstring& name) {
  const auto sid = user_sid();
  if (!sid) return std::unexpected(sid.error());
  // A protected access list (D:P) allowing (A) all access (GA) to the user.
  const std::wstring user_only = L"D:P(A;;GA;;;" + *sid + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(user_only.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
    return std::unexpected("describe the pipe's access: " + last_error_text());
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  OwnedHandle pipe(::CreateNamedPipeW(
      pipe_name(name).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, request_limit,
      request_limit, 0, &attributes));
  const std::string refused = last_error_text();
  ::LocalFree(descriptor);
  if (pipe.handle == INVALID_HANDLE_VALUE) {
    return std::unexpected(fmt::format("listen on {}: {}", platform::windows::narrow(pipe_name(name)), refused));
  }
  return pipe;
}

using Strand = boost::asio::strand<boost::asio::thread_pool::executor_type>;

// Serves the pipe on a thread of its own until the object goes: reads a client's
// request, answers "ok\n", and once the client has hung up with its answer hands the
// request to `on_request` on the strand, one after another. Each step is overlapped,
// so that the thread stops when it is told and gives up on a client that stalls.
class PipeServer {
 public:
  PipeServer(OwnedHandle pipe, OwnedHandle stop, OwnedHandle step_done, Strand strand,
             SingleInstance::OnRequest on_request)
      : pipe_(std::move(pipe)),
        stop_(std::move(stop)),
        step_done_(std::move(step_done)),
        strand_(std::move(strand)),
        on_request_(std::move(on_request)),
        thread_([this] { serve(); }) {}
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;
  ~PipeServer() {
    ::SetEvent(stop_.handle);
    thread_.join();
  }

 private:
  void serve() {
    while (!stopping()) {
      OVERLAPPED connect = step();
      const auto connected = finish(connect, ::ConnectNamedPipe(pipe_.handle, &connect), INFINITE);
      // ERROR_NO_DATA: a client came and went before the connect, and is let go below.
      if (!connected && connected.error() != ERROR_NO_DATA) {
        if (!stopping()) log::warn(log_targets::program, "the instance's pipe takes no more requests: {}",
                                   error_text(connected.error()));
        return;
      }
      if (connected) answer();
      ::DisconnectNamedPipe(pipe_.handle);
    }
  }

  void answer() {
    char request[request_limit];
    OVERLAPPED read = step();
    const auto size = finish(read, ::ReadFile(pipe_.handle, request, sizeof request, nullptr, &read),
                             client_step_limit_ms);
    // A request longer than a line (it fails with ERROR_MORE_DATA), or one without its
    // line break, is not ours.
    if (!size || *size == 0 || request[*size - 1] != '\n') return;
    constexpr std::string_view ok = "ok\n";
    OVERLAPPED write = step();
    if (!finish(write, ::WriteFile(pipe_.handle, ok.data(), ok.size(), nullptr, &write), client_step_limit_ms)) return;
    // Acted on once the client has its answer (it reads, then hangs up): a request may
    // end this process, and disconnecting would throw an unread answer away.
    char rest = 0;
    OVERLAPPED hang_up = step();
    (void)finish(hang_up, ::ReadFile(pipe_.handle, &rest, 1, nullptr, &hang_up), client_step_limit_ms);
    boost::asio::post(strand_, [on_request = on_request_, line = std::string(request, *size - 1)] {
      on_request(line);
    });
  }

  OVERLAPPED step() const {
    ::ResetEvent(step_done_.handle);
    OVERLAPPED overlapped{};
    overlapped.hEvent = step_done_.handle;
    return overlapped;
  }

  // The byte count of the step that `started` began, or the system's error: a step
  // still running when the server stops or `limit_ms` has passed is cancelled
  // (ERROR_OPERATION_ABORTED). Its OVERLAPPED and buffer stay the system's until it is over.
  std::expected<DWORD, DWORD> finish(OVERLAPPED& overlapped, BOOL started, DWORD limit_ms) {
    if (!started) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_PIPE_CONNECTED) return 0;  // the client came before the connect
      if (error != ERROR_IO_PENDING) return std::unexpected(error);
      const HANDLE wakes[] = {stop_.handle, step_done_.handle};
      if (::WaitForMultipleObjects(2, wakes, FALSE, limit_ms) != WAIT_OBJECT_0 + 1) {
        ::CancelIoEx(pipe_.handle, &overlapped);
      }
    }
    DWORD transferred = 0;
    if (!::GetOverlappedResult(pipe_.handle, &overlapped, &transferred, TRUE)) return std::unexpected(::GetLastError());
    return transferred;
  }

  bool stopping() const { return ::WaitForSingleObject(stop_.handle, 0) == WAIT_OBJECT_0; }

  OwnedHandle pipe_;
  OwnedHandle stop_;       // set once, when the object goes
  OwnedHandle step_done_;  // set by the system when a step is over
  Strand strand_;
  SingleInstance::OnRequest on_request_;
  std::thread thread_;  // last: it starts once the rest is in place
};

Result<void> ask_once(const std::wstring& name, std::string_view request) {
  // Identification only: the pipe's holder may learn who asks, but never act as them.
  const OwnedHandle pipe(::CreateFileW(pipe_name(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
  if (pipe.handle == INVALID_HANDLE_VALUE) return std::unexpected(last_error_text());
  const std::string line = fmt::format("{}\n", request);
  char reply[request_limit];
  DWORD written = 0;
  DWORD got = 0;
  if (!::WriteFile(pipe.handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
      !::ReadFile(pipe.handle, reply, sizeof reply, &got, nullptr)) {
    return std::unexpected(last_error_text());
  }
  return {};
}

}  // namespace

// The pipe's server goes first: the mutex, let go last, frees the role once its pipe
// is closed, so that the next holder can make the pipe anew.
struct SingleInstance::Held {
  OwnedHandle mutex;
  PipeServer requests;
};

SingleInstance::SingleInstance(std::unique_ptr<Held> held) : held_(std::move(held)) {}
SingleInstance::SingleInstance(SingleInstance&& other) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept = default;
SingleInstance::~SingleInstance() = default;

Result<std::optional<SingleInstance>> SingleInstance::claim(Runtime& runtime, const AppPaths& paths,
                                                            InstanceRole role, OnRequest on_request) {
  const auto name = instance_name(paths, role);
  if (!name) return std::unexpected(name.error());
  // instance_running opens the mutex for a moment to look: a holder keeps it, a looker
  // lets go at once.
  auto mutex = poll_blocking(claim_wait, 20ms, [&](std::chrono::milliseconds) -> Look<Result<OwnedHandle>> {
    auto created = create_mutex(*name);
    if (!created) return Result<OwnedHandle>(std::unexpected(std::move(created.error())));
    if (!*created) return std::unexpected(KeepWaiting{"another instance holds the mutex"});
    return Result<OwnedHandle>(std::move(**created));
  });
  if (!mutex) return std::optional<SingleInstance>();
  if (!*mutex) return std::unexpected(mutex->error());

  auto pipe = create_pipe(*name);
  if (!pipe) return std::unexpected(pipe.error());
  OwnedHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  OwnedHandle step_done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (stop.handle == nullptr || step_done.handle == nullptr) {
    return std::unexpected("make the pipe's events: " + last_error_text());
  }
  auto held = std::unique_ptr<Held>(new Held{
      .mutex = std::move(**mutex),
      .requests = {std::move(*pipe), std::move(stop), std::move(step_done), boost::asio::make_strand(runtime.executor()),
                   std::move(on_request)}});
  return std::optional<SingleInstance>(SingleInstance(std::move(held)));
}

Result<void> ask_instance_once(const AppPaths& paths, InstanceRole role, std::string_view request) {
  const auto name = instance_name(paths, role);
  if (!name) return std::unexpected(name.error());
  return ask_once(*name, request);
}

bool instance_running(const AppPaths& paths, InstanceRole role) {
  const auto name = instance_name(paths, role);
  if (!name) return false;
  const OwnedHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, mutex_name(*name).c_str()));
  return mutex.handle != nullptr;
}

}  // namespace tintorel::app
