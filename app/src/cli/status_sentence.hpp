#pragma once

#include "state/cdp_server_status.hpp"

#include <string>

namespace tintorel::app {

// The status for people, a sentence and a line a page:
//   Codex answers on port 9335 with 2 pages:
//     Codex  app://-/index.html
//     Codex  app://-/index.html#/thread
//   Codex is not reachable: No Codex renderer target on 127.0.0.1:9335: Connection refused
std::string status_sentence(const CdpServerStatus& status);

}  // namespace tintorel::app
