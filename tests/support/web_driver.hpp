#pragma once

#include "child_process.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tintorel::testing {

// WebKitWebDriver (Debian's webkit2gtk-driver) with one session that starts
// `program` with `arguments` and drives its WebKitGTK window. The session ends, and
// the driver stops, when the object goes.
class WebDriver {
 public:
  WebDriver(const std::string& program, const std::vector<std::string>& arguments, const std::filesystem::path& log);
  ~WebDriver();
  WebDriver(const WebDriver&) = delete;
  WebDriver& operator=(const WebDriver&) = delete;

  // A WebDriver command of the session ("/url", "/execute/async", ...): its "value".
  boost::json::value get(const std::string& command);
  boost::json::value post(const std::string& command, const boost::json::value& body);
  boost::json::value remove(const std::string& command);

  // Runs `script` in the page as the body of an async function and returns the value
  // its returned promise resolves with.
  boost::json::value run(const std::string& script);

 private:
  boost::json::value request(int verb, const std::string& target, const boost::json::value* body);

  std::uint16_t port_;
  ChildProcess driver_;
  std::string session_;
};

// A script for WebDriver::run that presses the button with this accessible name (its
// aria-label, else its text) once it is there and enabled: WebKitGTK's driver cannot
// click ("unsupported operation").
std::string press(const std::string& name);

}  // namespace tintorel::testing
