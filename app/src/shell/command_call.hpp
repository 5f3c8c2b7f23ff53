#pragma once

#include <boost/json/value.hpp>

#include <expected>
#include <functional>
#include <string>

namespace tintorel::app {

// A command's JSON value, or its error text as the page is to see it.
using CallOutcome = std::expected<boost::json::value, std::string>;
// Starts the command `name` away from the window's thread; `settle` is called once, on
// any thread, when it ends.
using CommandCall =
    std::function<void(std::string name, boost::json::value arguments, std::function<void(CallOutcome)> settle)>;

}  // namespace tintorel::app
