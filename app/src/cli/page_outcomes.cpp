#include "cli/page_outcomes.hpp"

#include "cli/command_line_app.hpp"

#include <boost/json/serialize.hpp>

#include <iostream>

namespace tintorel::app {

std::string page_outcome(const boost::json::value& result) {
  const auto* object = result.if_object();
  if (object == nullptr) return result.is_bool() && result.get_bool() ? "restored" : "failed";
  if (const auto* soft = object->if_contains("softPass"); soft && soft->is_bool() && soft->get_bool()) return "soft-pass";
  if (const auto* error = object->if_contains("error"); error && error->is_string()) {
    return "failed: " + std::string(error->get_string());
  }
  const auto* pass = object->if_contains("pass");
  return pass && pass->is_bool() && pass->get_bool() ? "verified" : "failed: " + boost::json::serialize(result);
}

void print_page_outcomes(std::ostream& out, const std::vector<inject::TargetResult>& targets) {
  for (const inject::TargetResult& target : targets) {
    out << target.target_id << ' ' << target.url << ": " << page_outcome(target.result) << '\n';
  }
}

int report_page_outcomes(const Result<inject::InjectReport>& outcome) {
  if (!outcome) {
    std::cerr << outcome.error() << '\n';
    return exit_failure;
  }
  print_page_outcomes(std::cout, outcome->targets);
  std::cout << std::flush;
  return exit_success;
}

}  // namespace tintorel::app
