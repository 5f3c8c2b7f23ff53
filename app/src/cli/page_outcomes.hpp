#pragma once

#include "inject/injection_engine.hpp"
#include "inject/target_result.hpp"
#include "result.hpp"

#include <boost/json/value.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace tintorel::app {

// "verified", "soft-pass", "restored" or "failed: reason" for one page's result.
std::string page_outcome(const boost::json::value& result);

// One line per page: "{target id} {url}: {outcome}".
void print_page_outcomes(std::ostream& out, const std::vector<inject::TargetResult>& targets);

// Prints each page's outcome, or the error on standard error; the exit status.
int report_page_outcomes(const Result<inject::InjectReport>& outcome);

}  // namespace tintorel::app
