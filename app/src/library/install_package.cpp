/*
 * Installs a theme from package bytes held in memory. The content is parsed once, checked, and
 * compared with the ids asked for and the versions in the user folder; the package is written when
 * all of that has passed. Once the new file is in place its summary goes into the shared cache,
 * and other files of the same id with an equal or lower version are removed. That order means the
 * old files go after the new one exists.
 */
#include "library/install_package.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "package/load_package_file.hpp"
#include "package/package_summary.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"
#include "platform/atomic_write.hpp"
#include "result.hpp"
#include "library/install_staging.hpp"
#include "library/local_themes.hpp"
#include "library/package_folder.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace tintorel::app {
namespace {

// A path that cannot be resolved, such as one that no longer exists, is compared in the form it
// was given.
std::filesystem::path canonical_or_given(const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical;
}

Result<void> is_an_expected_id(const std::string& id, std::span<const std::string> expected_ids) {
  // An empty list means the caller accepts whatever theme the package holds.
  if (expected_ids.empty() || std::ranges::find(expected_ids, id) != expected_ids.end()) return {};
  return std::unexpected(fmt::format("the package is theme `{}`, not the `{}` it was asked for; nothing was installed",
                                     id, fmt::join(expected_ids, "` or `")));
}

// An install never puts an older version in place of a newer one of the same id.
Result<void> no_newer_version_installed(const std::filesystem::path& user_dir, const std::string& id,
                                        std::uint32_t version, SummaryCache& cache) {
  const auto packages = read_package_folder(user_dir, cache);
  // A folder that cannot be read is taken to hold no newer version, so this check does not block
  // the install.
  if (!packages) return {};
  for (const FolderPackage& package : *packages) {
    // The comparison is strict: with version 3 installed, a package of version 2 is refused, while
    // versions 3 and 4 go ahead.
    if (package.summary.id == id && package.summary.version > version) {
      return std::unexpected(fmt::format("theme `{}` version {} is installed, newer than this package's version {}; "
                                         "delete it first to install an older version",
                                         id, package.summary.version, version));
    }
  }
  return {};
}

}  // namespace

Result<ThemeMetadata> install_package_bytes(const AppPaths& paths, std::string_view content, SummaryCache& cache,
                                            std::span<const std::string> expected_ids) {
  // The size is tested before parsing, so an oversized package costs no parse. The shift by 20
  // turns bytes into whole mebibytes for the message.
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
  package::PackageSummary summary = package::summarise_package(*file, target);
  if (auto expected = is_an_expected_id(summary.id, expected_ids); !expected) return std::unexpected(expected.error());
  if (auto newest = no_newer_version_installed(*user_dir, summary.id, summary.version, cache); !newest) {
    return std::unexpected(newest.error());
  }

  // Runs after the checks, so a refused package leaves the user folder untouched.
  remove_stale_staging_files(*user_dir);
  // The rename replaces an older file of the same id and version in one step; a link
  // planted at the name is replaced, not written through.
  const platform::ReplaceOptions staging{.temporary_name = staging_names(), .copy_when_rename_fails = true};
  if (auto saved = platform::replace_file(target, content, staging); !saved) {
    // Failing at put_in_place means the bytes had already been written to the temporary file; a
    // failure at another step is reported as a staging failure.
    const bool staged = saved.error().step == platform::ReplaceStep::put_in_place;
    return std::unexpected((staged ? "failed to save theme package: " : "failed to stage install: ") +
                           saved.error().reason);
  }
  // Superseding and the next listings find the new file in the cache, not on disk.
  cache.remember(target, summary);
  // Removal failures in here are logged and not returned, so the install still succeeds when an
  // old file stays behind.
  supersede(*user_dir, summary.id, summary.version, target, cache);

  return local_row(target, summary, ThemeSource::installed);
}

// Works from a fresh listing of the folder and removes the theme's files up to the given version,
// except the kept one. Each file is handled separately, so one that cannot be removed does not
// stop the rest.
void supersede(const std::filesystem::path& user_dir, std::string_view theme_id, std::uint32_t version,
               const std::filesystem::path& kept, SummaryCache& cache) {
  const auto packages = read_package_folder(user_dir, cache);
  if (!packages) return;
  const auto kept_path = canonical_or_given(kept);
  for (const FolderPackage& package : *packages) {
    // Equal versions are not skipped, so a copy of the same version under another file name goes
    // too. With version 3 kept, files of versions 2 and 3 are candidates and one of version 4
    // stays.
    if (package.summary.id != theme_id || package.summary.version > version) continue;
    // The kept file has the id and version being removed, so without this test the package just
    // installed would be deleted. Both sides are resolved first, so two spellings of one path
    // still match.
    if (canonical_or_given(package.path) == kept_path) continue;
    std::error_code error;
    std::filesystem::remove(package.path, error);
    if (error) {
      log::write(log::Level::warn, log_targets::theme_catalog, "failed to remove superseded theme package",
                 {{"path", package.path.string()}, {"error", error.message()}});
    } else {
      log::write(log::Level::info, log_targets::theme_catalog, "removed superseded theme package",
                 {{"path", package.path.string()}, {"theme_id", std::string(theme_id)}});
    }
  }
}

}  // namespace tintorel::app
