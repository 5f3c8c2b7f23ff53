/*
 * Lints a theme given as a package file or a folder. lint_theme reads it into a Theme, looks for
 * Chromium, then makes a ScratchFolder and writes the Codex-shaped page into it. A Runtime of its
 * own runs lint_in_chromium on that page while the calling thread waits. The findings come back in
 * order: reading, package, page. A returned error carries none of the findings gathered before it.
 */
#include "flows/lint_theme_flow.hpp"

#include "authoring/headless_chromium.hpp"
#include "authoring/theme_folder.hpp"
#include "authoring/theme_manifest.hpp"
#include "package/load_package_file.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"
#include "platform/whole_file.hpp"
#include "runtime/runtime.hpp"
#include "shell/page_assets.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>

#include <random>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;
using authoring::LintFinding;
using authoring::LintNaming;

struct Theme {
  package::ThemePackageFile file;
  // Records which branch of read_theme made the theme; package_findings and page_findings both
  // receive it.
  LintNaming naming;
  std::vector<LintFinding> findings;  // what reading it found
};

// The theme as its package, through every check packing or loading runs.
Result<Theme> read_theme(const fs::path& path) {
  std::error_code error;
  // With an error code, is_directory gives false instead of throwing, so a missing path is treated
  // as a package file.
  if (!fs::is_directory(path, error)) {
    auto file = package::load_package_file(path);
    if (!file) return std::unexpected(std::move(file.error()));
    if (auto checked = package::check_theme_package(*file, path); !checked) return std::unexpected(checked.error());
    return Theme{std::move(*file), LintNaming::package, {}};
  }
  auto text = authoring::pack_theme_folder(path);
  if (!text) return std::unexpected(std::move(text.error()));
  auto file = package::parse_package_text(*text);
  if (!file) return std::unexpected(std::move(file.error()));
  auto manifest_text = platform::read_whole_file(path / "theme.json");
  // When read_theme_manifest fails here, the theme only goes without manifest findings; the lint
  // itself goes on.
  auto manifest = authoring::read_theme_manifest(manifest_text ? *manifest_text : std::string());
  return Theme{std::move(*file), LintNaming::folder,
               manifest ? authoring::manifest_findings(*manifest) : std::vector<LintFinding>()};
}

// A folder of our own under the system's temporary folder, removed with its content.
class ScratchFolder {
 public:
  static Result<ScratchFolder> create() {
    std::random_device random;
    std::error_code error;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const fs::path path = fs::temp_directory_path(error) / fmt::format("tintorel-lint-{:08x}", random());
      // create_directory returns false without an error when the folder already exists, so a
      // folder made by another process is not adopted: the next attempt draws a new name, up to 16
      // in all.
      if (error || !fs::create_directory(path, error)) continue;
      fs::permissions(path, fs::perms::owner_all, error);  // Chromium's profile is the user's alone
      return ScratchFolder(path);
    }
    return std::unexpected(fmt::format("cannot make a temporary folder: {}", error.message()));
  }
  // The moved-from object keeps an empty path, which the destructor skips. Without that, returning
  // the folder through Result would delete it under its new owner.
  ScratchFolder(ScratchFolder&& other) noexcept : path_(std::exchange(other.path_, fs::path())) {}
  ScratchFolder& operator=(ScratchFolder&&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  explicit ScratchFolder(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

// The Codex-shaped page written out for Chromium; its address.
Result<std::string> write_codex_page(const fs::path& folder) {
  for (const PageAsset& asset : codex_page_assets()) {
    const fs::path file = folder / asset.path;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (auto written = platform::write_whole_file(file, asset.bytes); !written) {
      return std::unexpected(fmt::format("cannot write {}: {}", file.string(), written.error()));
    }
  }
  std::string url = "file://" + (folder / "index.html").generic_string() + "#/";
  if (!url.starts_with("file:///")) url.insert(7, "/");  // a drive letter: file:///C:/...
  return url;
}

Task<Result<std::vector<LintFinding>>> lint_in_chromium(fs::path program, fs::path profile, std::string url,
                                                        package::ThemePackageFile file, LintNaming naming) {
  // The coroutine's own `chromium` must live until page_findings is done, since that works on its
  // page.
  auto chromium = co_await authoring::HeadlessChromium::start(std::move(program), std::move(profile), std::move(url));
  if (!chromium) co_return std::unexpected(std::move(chromium.error()));
  co_return co_await authoring::page_findings((*chromium)->page(), std::move(file), naming);
}

}  // namespace

Result<std::vector<LintFinding>> lint_theme(const fs::path& path) {
  auto theme = read_theme(path);
  if (!theme) return std::unexpected(std::move(theme.error()));
  // Looked for only after the theme was read, so a broken theme gets its own error even on a
  // machine without Chromium.
  const auto chromium = authoring::find_chromium();
  if (!chromium) {
    return std::unexpected(
        "the page checks need Chromium: install it (Debian: chromium) or name it in TINTOREL_CHROMIUM");
  }
  // Declared before the Runtime block, so it outlives the browser run; each return below removes
  // the profile and the page with it.
  auto scratch = ScratchFolder::create();
  if (!scratch) return std::unexpected(std::move(scratch.error()));
  const fs::path profile = scratch->path() / "profile";
  std::error_code error;
  fs::create_directory(profile, error);
  auto url = write_codex_page(scratch->path() / "codex-page");
  if (!url) return std::unexpected(std::move(url.error()));

  std::vector<LintFinding> findings = std::move(theme->findings);
  // Must come before the coroutine is spawned, which moves theme->file away.
  for (LintFinding& finding : authoring::package_findings(theme->file, theme->naming)) findings.push_back(std::move(finding));
  Result<std::vector<LintFinding>> in_page;
  {
    Runtime runtime;
    // use_future turns the coroutine into a future; get() blocks this thread until the lint ends
    // and rethrows an exception that left the coroutine.
    in_page = boost::asio::co_spawn(runtime.executor(),
                                    lint_in_chromium(*chromium, profile, std::move(*url), std::move(theme->file),
                                                     theme->naming),
                                    boost::asio::use_future)
                  .get();
  }
  if (!in_page) return std::unexpected(std::move(in_page.error()));
  for (LintFinding& finding : *in_page) findings.push_back(std::move(finding));
  return findings;
}

}  // namespace tintorel::app
