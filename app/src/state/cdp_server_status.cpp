/*
 * Builds the status that stands before the first probe and turns a status into JSON, target by
 * target.
 */
#include "state/cdp_server_status.hpp"

namespace tintorel::app {

CdpServerStatus CdpServerStatus::initial(std::uint16_t port) {
  return CdpServerStatus{.connected = false, .port = port, .targets = {}, .message = "Starting CDP monitor\u2026"};
}

boost::json::value to_json(const CdpServerStatus& status) {
  boost::json::array targets;
  for (const CdpTargetInfo& target : status.targets) {
    targets.push_back(boost::json::object{{"id", target.id}, {"title", target.title}, {"url", target.url}});
  }
  boost::json::object object;
  object["connected"] = status.connected;
  object["port"] = status.port;
  // Taken from the list itself, so the count cannot disagree with it: two targets give 2, none
  // gives 0.
  object["targetCount"] = status.targets.size();
  object["targets"] = std::move(targets);
  object["message"] = status.message;
  return object;
}

}  // namespace tintorel::app
