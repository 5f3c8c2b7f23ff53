#pragma once

#include "state/app_paths.hpp"
#include "state/settings.hpp"

#include <boost/json/object.hpp>

namespace tintorel::app {

// The background mode as it stands: its two switches, the entries they keep and
// whether the agent runs:
//   {"keepThemedWhenClosed": true, "loginEntry": {"path", "exists"}, "agentRunning": false,
//    "startCodexThemed": false, "launcher": {"path", "exists"}}
// The login entry's path is where it lives, a registry value on Windows. An entry whose
// place cannot be named has a null path and "error" with the reason. Blocking.
boost::json::object background_findings(const AppPaths& paths, const AppSettings& settings);

}  // namespace tintorel::app
