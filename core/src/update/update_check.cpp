#include "update/update_check.hpp"

#include "http/http_get.hpp"
#include "log/log.hpp"
#include "log/targets.hpp"
#include "result.hpp"
#include "update/release_manifest.hpp"
#include "update/semantic_version.hpp"

#include <fmt/format.h>

namespace tintorel::update {
namespace {

// The manifest at one endpoint; the error names the endpoint.
Result<ReleaseManifest> fetch_manifest(const std::string& endpoint) {
  const http::Request request{.url = endpoint, .timeout = manifest_timeout, .body_limit = max_manifest_bytes};
  const auto response = http::get(request);
  if (!response) return std::unexpected(fmt::format("{}: {}", endpoint, response.error()));
  if (!response->success()) return std::unexpected(fmt::format("{} answered {}", endpoint, response->status_text()));
  if (response->over_limit) {
    return std::unexpected(
        fmt::format("{}: the release manifest is larger than {} KiB", endpoint, max_manifest_bytes >> 10));
  }
  if (response->body_error) {
    return std::unexpected(fmt::format("{}: the release manifest was cut short: {}", endpoint, *response->body_error));
  }
  auto manifest = read_release_manifest(response->body);
  if (!manifest) return std::unexpected(fmt::format("{}: {}", endpoint, manifest.error()));
  return manifest;
}

// The first manifest an endpoint gives, trying them in order.
Result<ReleaseManifest> first_manifest(const std::vector<std::string>& endpoints) {
  if (endpoints.empty()) return std::unexpected("no update endpoint is configured");
  std::string reasons;
  for (const std::string& endpoint : endpoints) {
    log::write(log::Level::debug, log_targets::update, "asking for the release manifest", {{"url", endpoint}});
    auto manifest = fetch_manifest(endpoint);
    if (manifest) return manifest;
    log::write(log::Level::debug, log_targets::update, "update endpoint failed", {{"error", manifest.error()}});
    reasons += (reasons.empty() ? "" : "; ") + manifest.error();
  }
  return std::unexpected("no update endpoint gave a release manifest: " + reasons);
}

Result<std::optional<AvailableUpdate>> check(const std::vector<std::string>& endpoints, const std::string& current,
                                             const std::string& target) {
  const auto running = parse_semantic_version(current);
  if (!running) return std::unexpected(fmt::format("the running version \"{}\" is not a semantic version", current));
  auto manifest = first_manifest(endpoints);
  if (!manifest) return std::unexpected(std::move(manifest.error()));
  if (manifest->parsed_version <= *running) return std::optional<AvailableUpdate>();

  const auto build = manifest->platforms.find(target);
  if (build == manifest->platforms.end()) {
    return std::unexpected(fmt::format("release {} has no build for {}", manifest->version, target));
  }
  return AvailableUpdate{.current = current,
                         .latest = manifest->version,
                         .target = target,
                         .url = build->second.url,
                         .notes = manifest->notes,
                         .signature = build->second.signature};
}

}  // namespace

Task<Result<std::optional<AvailableUpdate>>> check_for_update(Runtime& runtime, std::vector<std::string> endpoints,
                                                              std::string current_version, std::string target) {
  return runtime.run_blocking(
      [endpoints = std::move(endpoints), current = std::move(current_version), target = std::move(target)] {
        return check(endpoints, current, target);
      });
}

}  // namespace tintorel::update
