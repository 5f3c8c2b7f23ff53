#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tintorel::app {

struct Colour {
  std::uint8_t red, green, blue;
};

inline constexpr Colour light_background{248, 250, 246};  // #F8FAF6
inline constexpr Colour dark_background{28, 33, 32};      // #1C2120

// What the program needs from the window around the page. The GTK window implements
// it; without a window (command line, tests) a headless shell stands in.
class Shell {
 public:
  virtual ~Shell() = default;

  // Sends an event with a JSON payload to every page; delivery failures are dropped.
  virtual void emit(std::string_view event, const boost::json::value& payload) = 0;

  // False until the window "main" exists.
  virtual bool has_main_window() const = 0;

  // Paints the window and its web view; the error is the window system's sentence.
  virtual Result<void> set_background(Colour colour) = 0;
};

}  // namespace tintorel::app
