#pragma once

#include <boost/json/object.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace tintorel::app {

// The report of diagnostics_report as people read it, one finding a line, with every
// path under `home` written from "~" (see home_shortened).
std::string report_text(const boost::json::object& report, const std::optional<std::filesystem::path>& home);

}  // namespace tintorel::app
