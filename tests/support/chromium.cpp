#include "chromium.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/parse.hpp>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tintorel::testing {
namespace {

namespace http = boost::beast::http;

bool answers(std::uint16_t port) {
  try {
    devtools_request(port, "GET", "/json/version");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The port file can appear a moment before the endpoint answers.
std::uint16_t wait_for_active_port(const std::filesystem::path& profile, ChildProcess& process) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && process.running()) {
    std::ifstream file(profile / "DevToolsActivePort");
    unsigned port = 0;
    if (file >> port && port != 0 && answers(static_cast<std::uint16_t>(port))) return static_cast<std::uint16_t>(port);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("Chromium did not open its DevTools port; see " + (profile / "chromium.log").string());
}

}  // namespace

std::vector<std::string> chromium_command(const std::string& profile) {
  return {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--user-data-dir=" + profile, "--remote-debugging-port=0"};
}

Chromium::Chromium() {
  auto argv = chromium_command(profile_.path().string());
  argv.push_back("about:blank");
  process_ = std::make_unique<ChildProcess>(argv, profile_ / "chromium.log");
  port_ = wait_for_active_port(profile_.path(), *process_);
}

cdp::CdpTarget Chromium::open_page(const std::string& url) {
  const auto entry = boost::json::parse(devtools_request(port_, "PUT", "/json/new?" + url)).as_object();
  return {std::string(entry.at("id").as_string()), "", url, "page",
          std::string(entry.at("webSocketDebuggerUrl").as_string())};
}

void Chromium::close_page(const std::string& id) { devtools_request(port_, "GET", "/json/close/" + id); }

std::string devtools_request(std::uint16_t port, const std::string& verb, const std::string& target) {
  boost::asio::io_context context;
  boost::beast::tcp_stream stream(context);
  stream.expires_after(std::chrono::seconds(10));
  stream.connect({boost::asio::ip::address_v4::loopback(), port});
  http::request<http::empty_body> request(http::string_to_verb(verb), target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  http::write(stream, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  if (response.result_int() / 100 != 2) {
    throw std::runtime_error(verb + " " + target + ": HTTP " + std::to_string(response.result_int()));
  }
  return response.body();
}

}  // namespace tintorel::testing
