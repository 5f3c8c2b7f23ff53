// Installing one package of about 3 MB (mostly a Base64 hero picture). Prints each
// case's CPU time per install and its ratio to a floor measured in the same run: one
// parse of the bytes and one write of them to a new file that is then renamed, the
// least an install can do. Reading the bytes more than once shows as a ratio of 2 or more.
//   install into an empty folder
//   install beside 20 other packages that a listing has seen (the cache knows them)
// Ratios use CPU time: the machine is shared, and wall time then measures the neighbours.
#include "bench_package.hpp"
#include "cpu_clock.hpp"
#include "package/parse_package.hpp"
#include "state/app_paths.hpp"
#include "library/install_package.hpp"
#include "library/local_themes.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tintorel;
namespace fs = std::filesystem;

constexpr int rounds = 100;
constexpr int neighbours = 20;
constexpr std::size_t hero_bytes = 2'200'000;  // about 2.93 MB of Base64

void floor_once(const std::string& text, const fs::path& folder) {
  if (!package::parse_package_text(text)) std::abort();
  std::ofstream(folder / ".floor.tmp", std::ios::binary | std::ios::trunc) << text;
  fs::rename(folder / ".floor.tmp", folder / "floor.tintorel");
}

void install_once(const app::AppPaths& paths, const std::string& text, app::SummaryCache& cache) {
  if (!app::install_package_bytes(paths, text, cache)) std::abort();
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / fmt::format("tintorel-install-bench-{}", ::getpid());
  const auto empty = app::AppPaths::inside(root / "empty");
  const auto beside = app::AppPaths::inside(root / "beside");
  const fs::path floor_dir = root / "floor";
  fs::create_directories(floor_dir);
  const fs::path beside_dir = *app::user_themes_dir(beside);
  for (int i = 1; i <= neighbours; ++i) {
    std::ofstream(beside_dir / fmt::format("theme-{:03}-1.tintorel", i), std::ios::binary)
        << bench::package_text(i, hero_bytes);
  }
  const std::string text = bench::package_text(0, hero_bytes);
  fmt::print("package: {:.2f} MiB; {} neighbours of the same size\n", static_cast<double>(text.size()) / (1 << 20),
             neighbours);

  app::SummaryCache empty_cache, beside_cache;
  (void)app::list_local_themes(beside, std::nullopt, std::nullopt, beside_cache);
  const double floor = bench::cpu_seconds_per_call(rounds, [&] { floor_once(text, floor_dir); });
  const double into_empty = bench::cpu_seconds_per_call(rounds, [&] { install_once(empty, text, empty_cache); });
  const double into_library = bench::cpu_seconds_per_call(rounds, [&] { install_once(beside, text, beside_cache); });

  fmt::print("floor (one parse, one write):        {:7.2f} ms\n", floor * 1e3);
  fmt::print("install into an empty folder:        {:7.2f} ms  {:.2f} x floor (goal <= 2)\n", into_empty * 1e3,
             into_empty / floor);
  fmt::print("install beside {} listed packages:   {:7.2f} ms  {:.2f} x floor (goal <= 2)\n", neighbours,
             into_library * 1e3, into_library / floor);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
