#pragma once

#include "cdp/target.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::inject {

// The outcome of one run in one Codex page.
struct TargetResult {
  std::string target_id;
  std::string title;
  std::string url;
  boost::json::value result;

  static TargetResult of(const cdp::CdpTarget& target, boost::json::value result) {
    return {target.id, target.title, target.url, std::move(result)};
  }
};

// What a successful injection or removal did, page by page.
struct InjectReport {
  std::string mode;  // "once" or "remove"
  std::uint16_t port = 0;
  std::optional<std::string> theme_id;
  std::vector<TargetResult> targets;
};

// [{"targetId","title","url","result"}, …] as compact JSON: the text failures carry.
std::string results_json(const std::vector<TargetResult>& results);

// {"pass": false, "error": text}
boost::json::value failure_result(std::string text);

}  // namespace tintorel::inject
