/*
 * Finds a Chromium program and runs it headless on one page, then hands back an object holding the
 * process, its DevTools port and the page's target. Chromium picks the port itself and writes it
 * to a file in the profile folder, so start polls: first that file for the port, then the endpoint
 * on that port for the page. Both must succeed in the same look, and a process that has ended
 * stops the polling at once.
 */
#include "authoring/headless_chromium.hpp"

#include "cdp/target_list.hpp"
#include "platform/chromium_program.hpp"
#include "platform/launchable_file.hpp"
#include "platform/search_path.hpp"
#include "platform/whole_file.hpp"
#include "runtime/poll.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace tintorel::authoring {
namespace {

std::vector<std::string> chromium_arguments(const std::filesystem::path& profile, const std::string& url) {
  std::vector<std::string> arguments{
      "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--window-size=1280,800", "--remote-debugging-address=127.0.0.1",
      "--remote-debugging-port=0", "--user-data-dir=" + profile.string()};
  for (std::string_view argument : platform::chromium_user_arguments()) arguments.emplace_back(argument);
  arguments.push_back(url);
  return arguments;
}

// The port on the first line of DevToolsActivePort; 0 while there is none.
std::uint16_t active_port(const std::filesystem::path& profile) {
  // The profile has to be fresh: a port file left by an earlier run would be taken for this one's.
  const auto text = platform::read_whole_file(profile / "DevToolsActivePort");
  if (!text) return 0;
  std::istringstream lines(*text);
  unsigned port = 0;
  // A first line of 41873 gives 41873; 0, 70000 or text that is no number gives 0, which the
  // caller takes as not ready yet.
  if (lines >> port && port > 0 && port < 65536) return static_cast<std::uint16_t>(port);
  return 0;
}

// The page target showing `url`, once the endpoint lists it.
Task<std::optional<cdp::CdpTarget>> listed_page(std::uint16_t port, const std::string& url) {
  auto targets = co_await cdp::list_targets(port, std::chrono::milliseconds(1500));
  if (!targets) co_return std::nullopt;
  for (cdp::CdpTarget& target : *targets) {
    // The fragment is cut before comparing, so a page opened as index.html#dark is matched by the
    // prefix index.html. Without a # the find gives npos and the whole address is compared.
    if (target.type == "page" && target.url.starts_with(url.substr(0, url.find('#')))) co_return std::move(target);
  }
  co_return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> find_chromium() {
  // An empty variable counts as unset. A set one is returned unchecked, so a wrong path shows up
  // only when start fails.
  if (const char* named = std::getenv("TINTOREL_CHROMIUM"); named != nullptr && *named != '\0') {
    return std::filesystem::path(named);
  }
  const auto folders = platform::search_path_folders();
  // Names are the outer loop: an earlier name in the last folder wins over a later name in the
  // first.
  for (std::string_view name : platform::chromium_program_names()) {
    for (const std::filesystem::path& folder : folders) {
      if (platform::is_launchable_file(folder / name)) return folder / name;
    }
  }
  return std::nullopt;
}

Task<Result<std::unique_ptr<HeadlessChromium>>> HeadlessChromium::start(std::filesystem::path program,
                                                                         std::filesystem::path profile,
                                                                         std::string url) {
  const std::filesystem::path log = profile / "chromium.log";
  auto process = platform::ChildProcess::start(program, chromium_arguments(profile, url), log);
  if (!process) co_return std::unexpected(fmt::format("cannot start {}: {}", program.string(), process.error()));
  // Chromium writes the port file once the endpoint is up; the page is listed a moment
  // after. A Chromium that ended ends the wait.
  struct Shown {
    std::uint16_t port;
    cdp::CdpTarget page;
  };
  // KeepWaiting asks for another look, while a Result ends the wait, even when it holds an error.
  // The captures by reference hold because start stays suspended in its own co_await until poll is
  // done.
  auto look = [&](std::chrono::milliseconds) -> Task<Look<Result<Shown>>> {
    if (!(*process)->running()) {
      co_return Result<Shown>(std::unexpected(fmt::format("{} ended before it opened its DevTools port", program.string())));
    }
    const std::uint16_t port = active_port(profile);
    if (port == 0) co_return std::unexpected(KeepWaiting{"no DevTools port yet"});
    auto page = co_await listed_page(port, url);
    if (!page) co_return std::unexpected(KeepWaiting{"the page is not listed yet"});
    co_return Result<Shown>(Shown{port, std::move(*page)});
  };
  auto shown = co_await poll(std::chrono::seconds(30), std::chrono::milliseconds(50), std::move(look));
  if (!shown) co_return std::unexpected(fmt::format("{} did not show the page within 30 s", program.string()));
  // The outer error was the timeout; this inner one is the process having ended.
  if (!*shown) co_return std::unexpected(std::move(shown->error()));
  co_return std::unique_ptr<HeadlessChromium>(
      new HeadlessChromium(std::move(*process), (*shown)->port, std::move((*shown)->page)));
}

}  // namespace tintorel::authoring
