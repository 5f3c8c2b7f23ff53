#pragma once

#include "shell/page_calls.hpp"

#include <string>
#include <string_view>

namespace tintorel::app {


// The separate script world that alone holds the message handler. The page's own
// scripts cannot reach it; only the world's script, which runs in the main frame of
// our scheme and nowhere else, passes the page's calls on.
inline constexpr const char* bridge_world = "tintorel-bridge";
inline constexpr const char* bridge_handler = "tintorel";

// The script of the page's own world that defines the bridge global.
std::string page_world_script();
// The script of the bridge world that carries calls to the window and answers and
// events back to the page.
std::string bridge_world_script();
// Script for the bridge world that hands the page a batch of events (a JSON array of
// [name, payload] pairs).
std::string deliver_events_script(const std::string& batch);

}  // namespace tintorel::app
