#pragma once

#include "result.hpp"
#include "authoring/theme_manifest.hpp"
#include "cdp/target.hpp"
#include "package/package_file.hpp"
#include "runtime/task.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::authoring {

// One thing a theme author may want to change; none of them stops the theme working.
struct LintFinding {
  enum class Kind { warning, note };
  Kind kind = Kind::warning;
  std::string file;  // "codex.css", "images/hero.png"; in a package "targets.codex.css"
  std::optional<std::size_t> line;
  std::string message;
};

// How findings name the parts of a theme: as the files of its folder, or as the
// places in a package file.
enum class LintNaming { folder, package };

// What theme.json holds that the package has no place for.
std::vector<LintFinding> manifest_findings(const ThemeManifest& manifest);

// What the package alone tells: a hero too large for the library's preview.
std::vector<LintFinding> package_findings(const package::ThemePackageFile& file, LintNaming naming);

// The checks in `page`, a page showing the Codex-shaped page of this program (home view):
// the theme goes in with the injection engine, and every style sheet is read by the
// page's engine. Findings: rules and declarations the engine drops, !important counts,
// and for the codex sheet selectors matching nothing in the home and the thread view,
// overlay parts no rule styles, overlay parts that would cover Codex's content on the
// home view (in either of the page's layouts), and pictures shown far smaller than they
// are. Fails
// when the theme could not be put into the page or the page did not answer.
Task<Result<std::vector<LintFinding>>> page_findings(cdp::CdpTarget page, package::ThemePackageFile file,
                                                     LintNaming naming);

}  // namespace tintorel::authoring
