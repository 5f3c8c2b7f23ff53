/*
 * Lets one process per role hold a lock file and serve a local socket beside it.
 * SingleInstance::claim wins the lock first, and only then replaces the socket file, binds it and
 * starts the listen coroutine on the runtime; in another order a later start could remove the
 * socket of a live holder. That later start goes through ask_instance_once, which sends one line
 * and waits for a line back. On the holder's side listen hands each connection to answer, which
 * replies and then calls on_request. instance_running looks at the lock alone.
 */
#include "state/single_instance.hpp"

#include "platform/file_lock.hpp"
#include "runtime/poll.hpp"
#include "runtime/task.hpp"
#include "state/instance_channel.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

#include <chrono>
#include <istream>
#include <memory>

namespace tintorel::app {
namespace {

using Local = boost::asio::local::stream_protocol;
using namespace std::chrono_literals;

// A request is one short line; a longer one is not ours.
constexpr std::size_t request_limit = 64;
// How long a start waits for a looker to let go of the lock (it takes it for a moment).
constexpr std::chrono::milliseconds claim_wait = 100ms;

std::string_view role_name(InstanceRole role) { return role == InstanceRole::window ? "window" : "agent"; }

// Creates the data folder, then names the file by role and extension: window and "lock" give
// window.lock. Holders, askers and lookers all come through here, so they meet at the same files.
Result<std::filesystem::path> instance_file(const AppPaths& paths, InstanceRole role, std::string_view extension) {
  if (!paths.local_data) return std::unexpected("app local data dir: " + paths.local_data.error());
  std::error_code error;
  std::filesystem::create_directories(*paths.local_data, error);
  if (error) return std::unexpected(fmt::format("create app local data dir: {}", error.message()));
  return *paths.local_data / fmt::format("{}.{}", role_name(role), extension);
}

Task<void> answer(Local::socket peer, SingleInstance::OnRequest on_request) {
  // The buffer takes no more than request_limit bytes. When they hold no line break the read
  // fails, and the peer is dropped without an answer.
  boost::asio::streambuf line(request_limit);
  auto [error, size] = co_await boost::asio::async_read_until(peer, line, '\n',
                                                              boost::asio::as_tuple(boost::asio::use_awaitable));
  if (error) co_return;
  // `size` counts the line break, so it is at least 1: "stop\n" gives 5, and the request is the
  // first 4 characters.
  std::string request(size - 1, '\0');
  std::istream(&line).read(request.data(), static_cast<std::streamsize>(request.size()));
  // Answered first: a request may end this process.
  co_await boost::asio::async_write(peer, boost::asio::buffer(std::string_view("ok\n")),
                                    boost::asio::as_tuple(boost::asio::use_awaitable));
  on_request(request);
}

Task<void> listen(std::shared_ptr<Local::acceptor> acceptor, SingleInstance::OnRequest on_request) {
  while (true) {
    auto [error, peer] = co_await acceptor->async_accept(boost::asio::as_tuple(boost::asio::use_awaitable));
    if (error == boost::asio::error::operation_aborted) co_return;
    if (error) continue;
    // Waiting for each answer serves one peer at a time, so calls of on_request from this listener
    // never overlap.
    co_await answer(std::move(peer), on_request);
  }
}

Result<void> ask_once(const std::filesystem::path& socket_file, std::string_view request) {
  boost::asio::io_context io;
  Local::socket socket(io);
  boost::system::error_code error;
  // Each step runs only if the ones before it succeeded, so `error` keeps the first failure. The
  // calls block, and the context needs no run(). Any reply line counts as an answer; its text is
  // not compared.
  socket.connect(Local::endpoint(socket_file.string()), error);
  if (!error) boost::asio::write(socket, boost::asio::buffer(fmt::format("{}\n", request)), error);
  std::string reply;
  if (!error) boost::asio::read_until(socket, boost::asio::dynamic_buffer(reply, request_limit), '\n', error);
  if (error) return std::unexpected(error.message());
  return {};
}

}  // namespace

// The lock alone: the socket's listener runs on the runtime until it stops.
struct SingleInstance::Held {
  platform::FileLock lock;
};

SingleInstance::SingleInstance(std::unique_ptr<Held> held) : held_(std::move(held)) {}
// Defaulted here and not in the header, where Held is incomplete and unique_ptr could not delete
// it.
SingleInstance::SingleInstance(SingleInstance&& other) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept = default;
SingleInstance::~SingleInstance() = default;

Result<std::optional<SingleInstance>> SingleInstance::claim(Runtime& runtime, const AppPaths& paths,
                                                            InstanceRole role, OnRequest on_request) {
  const auto lock_file = instance_file(paths, role, "lock");
  if (!lock_file) return std::unexpected(lock_file.error());
  // instance_running takes the lock for a moment to look: a holder keeps it, a looker
  // lets go at once.
  auto lock = poll_blocking(claim_wait, 20ms, [&](std::chrono::milliseconds) -> Look<Result<platform::FileLock>> {
    // A system error ends the wait at once as a failed inner result, a lock held elsewhere asks
    // for another try, and a lock taken ends the wait with it.
    auto taken = platform::FileLock::try_lock(*lock_file);
    if (!taken) return Result<platform::FileLock>(std::unexpected(std::move(taken.error())));
    if (!*taken) return std::unexpected(KeepWaiting{"another instance holds the lock"});
    return Result<platform::FileLock>(std::move(**taken));
  });
  // The lock stayed held for the whole of claim_wait: the role is taken, which is an answer and
  // not an error.
  if (!lock) return std::optional<SingleInstance>();
  if (!*lock) return std::unexpected(lock->error());

  // A socket file left by an instance that ended is the holder's to replace.
  const auto socket_file = instance_file(paths, role, "sock");
  std::error_code ignored;
  // bind refuses a path that exists, so this must come before it. The removal's own error is
  // dropped, since a file still in the way makes bind fail below.
  std::filesystem::remove(*socket_file, ignored);
  auto acceptor = std::make_shared<Local::acceptor>(runtime.executor());
  boost::system::error_code error;
  (void)acceptor->open(Local(), error);
  if (!error) (void)acceptor->bind(Local::endpoint(socket_file->string()), error);
  if (!error) (void)acceptor->listen(8, error);
  if (error) return std::unexpected(fmt::format("listen on {}: {}", socket_file->string(), error.message()));
  // on_request moves into the coroutine, so what it captures must stay valid while the runtime
  // runs, even after the SingleInstance is gone.
  boost::asio::co_spawn(runtime.executor(), listen(std::move(acceptor), std::move(on_request)), boost::asio::detached);
  return std::optional<SingleInstance>(SingleInstance(std::make_unique<Held>(Held{std::move(**lock)})));
}

Result<void> ask_instance_once(const AppPaths& paths, InstanceRole role, std::string_view request) {
  const auto socket_file = instance_file(paths, role, "sock");
  if (!socket_file) return std::unexpected(socket_file.error());
  return ask_once(*socket_file, request);
}

bool instance_running(const AppPaths& paths, InstanceRole role) {
  const auto lock_file = instance_file(paths, role, "lock");
  // When the lock file's path cannot be made, the role counts as not running.
  return lock_file && platform::file_locked(*lock_file);
}

}  // namespace tintorel::app
