#include "theme_catalog/install_package.hpp"

#include "log/log.hpp"
#include "package/load_package_file.hpp"
#include "package/package_summary.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"
#include "result.hpp"
#include "theme_catalog/install_staging.hpp"
#include "theme_catalog/local_themes.hpp"
#include "theme_catalog/package_folder.hpp"

namespace tintorel::app {
namespace {

constexpr std::string_view log_target = "tintorel_app_lib::theme_catalog";

std::filesystem::path canonical_or_given(const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical;
}

// Rename, or copy and remove when the rename is refused (another file system).
Result<void> move_into_place(const std::filesystem::path& staging, const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(staging, target, error);
  if (!error) return {};
  std::filesystem::copy_file(staging, target, std::filesystem::copy_options::overwrite_existing, error);
  if (!error) std::filesystem::remove(staging, error);
  if (error) return std::unexpected(error.message());
  return {};
}

}  // namespace

Result<ThemeMetadata> install_package_bytes(const AppPaths& paths, std::string_view content,
                                                                 SummaryCache& cache) {
  if (content.size() > package::max_package_bytes) {
    return std::unexpected(fmt::format("theme package exceeds {}MB limit", package::max_package_bytes >> 20));
  }
  auto file = package::parse_package_text(content);
  if (!file) {
    return std::unexpected(
        "file is not a valid theme package (expected JSON with format tintorel, theme, and targets.codex)");
  }
  const auto user_dir = user_themes_dir(paths);
  if (!user_dir) return std::unexpected(user_dir.error());

  // The one reading of the bytes serves the full load's checks and the summary; the
  // package's warnings name the file it is about to become.
  const auto target = *user_dir / fmt::format("{}-{}.tintorel", file->theme.id, file->theme.version);
  if (auto checked = package::check_theme_package(*file, target); !checked) return std::unexpected(checked.error());
  package::PackageSummary summary = package::summarise_package(std::move(*file), target);

  remove_stale_staging_files(*user_dir);
  const auto staging = stage_package(*user_dir, content);
  if (!staging) return std::unexpected("failed to stage install: " + staging.error());
  // The rename replaces an older file of the same id and version in one step.
  if (auto moved = move_into_place(*staging, target); !moved) {
    return std::unexpected("failed to save theme package: " + moved.error());
  }
  // Superseding and the next listings find the new file in the cache, not on disk.
  cache.remember(target, summary);
  supersede(*user_dir, summary.id, target, cache);

  return local_row(target, summary, ThemeSource::installed);
}

void supersede(const std::filesystem::path& user_dir, std::string_view theme_id, const std::filesystem::path& kept,
               SummaryCache& cache) {
  const auto packages = read_package_folder(user_dir, cache);
  if (!packages) return;
  const auto kept_path = canonical_or_given(kept);
  for (const FolderPackage& package : *packages) {
    if (package.summary.id != theme_id || canonical_or_given(package.path) == kept_path) continue;
    std::error_code error;
    std::filesystem::remove(package.path, error);
    if (error) {
      log::write(log::Level::warn, log_target, "failed to remove superseded theme package",
                 {{"path", package.path.string()}, {"error", error.message()}});
    } else {
      log::write(log::Level::info, log_target, "removed superseded theme package",
                 {{"path", package.path.string()}, {"theme_id", std::string(theme_id)}});
    }
  }
}

}  // namespace tintorel::app
