#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tintorel::app {

// One Codex page as the status reports it.
struct CdpTargetInfo {
  std::string id;
  std::string title;
  std::string url;

  bool operator==(const CdpTargetInfo&) const = default;
};

// What the last probe of the DevTools endpoint found.
struct CdpServerStatus {
  bool connected = false;
  std::uint16_t port = 0;
  std::vector<CdpTargetInfo> targets;
  std::string message;

  // Not connected, no pages, "Starting CDP monitor…": the status before the first probe.
  static CdpServerStatus initial(std::uint16_t port);

  bool operator==(const CdpServerStatus&) const = default;
};

// {"connected":…,"port":…,"targetCount":…,"targets":[{"id","title","url"}…],"message":…}
boost::json::value to_json(const CdpServerStatus& status);

}  // namespace tintorel::app
