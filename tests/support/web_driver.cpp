/*
 * Drives a WebKitGTK window by sending WebDriver commands over HTTP to a loopback port. The
 * constructor starts the driver, polls until it reports ready and opens a session, whose id the
 * later commands carry in their path; the destructor deletes that session. All of them go through
 * request(), which opens a new blocking connection for each command. run() is built on post(), and
 * press() just makes script text for run().
 */
#include "web_driver.hpp"

#include "runtime/poll.hpp"
#include "unused_port.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <chrono>
#include <stdexcept>

namespace tintorel::testing {
namespace {

namespace http = boost::beast::http;
using boost::asio::ip::tcp;

}  // namespace

// The script looks again every 50 ms and has no time limit of its own. The name goes into a
// single-quoted JavaScript string as it is, so it must hold no single quote or backslash.
std::string press(const std::string& name) {
  return "const find = () => [...document.querySelectorAll('button')].find("
         "(b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === '" + name + "' && !b.disabled);"
         "while (!find()) await new Promise((wake) => setTimeout(wake, 50));"
         "find().click(); return true;";
}

// port_ is declared before driver_ and so is set before the driver's command line is built from
// it.
WebDriver::WebDriver(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& log)
    : port_(unused_port()), driver_({"WebKitWebDriver", "--port=" + std::to_string(port_)}, log) {
  boost::json::array args;
  for (const std::string& argument : arguments) args.emplace_back(argument);
  const boost::json::value capabilities = {
      {"capabilities",
       {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", program}, {"args", args}}}}}}}};
  // The driver listens a moment after it starts.
  const auto ready = poll_blocking(std::chrono::seconds(10), std::chrono::milliseconds(100),
                                   [this](std::chrono::milliseconds) -> Look<void> {
                                     // A refused connection, a body that is not JSON and a missing
                                     // field all throw, and each counts as not ready yet; the last
                                     // message is kept for the error thrown on timeout.
                                     try {
                                       const boost::json::value status =
                                           request(static_cast<int>(http::verb::get), "/status", nullptr);
                                       if (status.at("value").at("ready").as_bool()) return {};
                                       return std::unexpected(KeepWaiting{"the driver is not ready"});
                                     } catch (const std::exception& error) {
                                       return std::unexpected(KeepWaiting{error.what()});
                                     }
                                   });
  if (!ready) throw std::runtime_error("WebDriver did not start: " + ready.error().last_error);
  const boost::json::value session = request(static_cast<int>(http::verb::post), "/session", &capabilities);
  const boost::json::value& value = session.at("value");
  // A WebDriver error also has an object under "value", but without a sessionId. When the
  // constructor throws, the destructor does not run, yet driver_ is destroyed as a finished
  // member.
  if (!value.as_object().contains("sessionId")) throw std::runtime_error("no WebDriver session: " + serialize(session));
  session_ = std::string(value.at("sessionId").as_string());
}

// An exception that left the destructor would end the whole test program.
WebDriver::~WebDriver() {
  try {
    request(static_cast<int>(http::verb::delete_), "/session/" + session_, nullptr);
  } catch (const std::exception&) {
    // The driver stops with its child anyway.
  }
}

boost::json::value WebDriver::get(const std::string& command) {
  return request(static_cast<int>(http::verb::get), "/session/" + session_ + command, nullptr).at("value");
}

boost::json::value WebDriver::post(const std::string& command, const boost::json::value& body) {
  return request(static_cast<int>(http::verb::post), "/session/" + session_ + command, &body).at("value");
}

boost::json::value WebDriver::remove(const std::string& command) {
  return request(static_cast<int>(http::verb::delete_), "/session/" + session_ + command, nullptr).at("value");
}

boost::json::value WebDriver::run(const std::string& script) {
  // The driver passes its callback as the last argument and answers once it is called. The newline
  // after the script keeps a trailing // comment from swallowing the closing brace. A script that
  // throws raises nothing here: the value is then an object such as {"thrown": "Error: x"}.
  const std::string wrapped = "const done = arguments[arguments.length - 1];\n"
                              "(async () => {\n" + script + "\n})().then(done, (error) => done({thrown: String(error)}));";
  return post("/execute/async", boost::json::object{{"script", wrapped}, {"args", boost::json::array()}});
}

// The HTTP status is not looked at, so an error from the driver comes back as ordinary JSON. A
// failed connection, read or parse throws.
boost::json::value WebDriver::request(int verb, const std::string& target, const boost::json::value* body) {
  boost::asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(boost::asio::ip::address_v4::loopback(), port_));
  http::request<http::string_body> message(static_cast<http::verb>(verb), target, 11);
  message.set(http::field::host, "127.0.0.1");
  if (body != nullptr) {
    message.set(http::field::content_type, "application/json");
    message.body() = boost::json::serialize(*body);
  }
  // Sets Content-Length from the body, so it has to follow the body's assignment.
  message.prepare_payload();
  http::write(socket, message);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(socket, buffer, response);
  return boost::json::parse(response.body());
}

}  // namespace tintorel::testing
