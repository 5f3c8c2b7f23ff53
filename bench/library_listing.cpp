// Listing a large theme library: 100 packages of about 3 MB (mostly a Base64 hero
// picture) and a few small ones in the user themes folder. Prints each case's time
// and its ratio to a floor measured in the same run:
//   cold listing (fresh summary cache) / reading the same bytes from the page cache
//   warm listing (nothing changed)     / listing the folder, stat of each file and
//                                        copying the rows' bytes into the output once
// and the peak memory of a cold listing (in a child process) beside the largest package;
// then `tintorel list` and `tintorel list --json` themselves on the library, each a
// fresh process: their peak resident memory (goal <= 300 MB) and CPU time beside the
// read floor (goal <= 2).
// Also the package checks of the full load on the largest package, today's against
// those before images were checked and the style sheet check tightened (kept in
// bench/baseline): alone, and with reading and parsing the file, as a load runs them.
// Ratios use CPU time: the machine is shared, and wall time then measures the neighbours.
#include "baseline/external_resource_before.hpp"
#include "bench_package.hpp"
#include "package/external_resource.hpp"
#include "package/load_package_file.hpp"
#include "package/package_image.hpp"
#include "state/app_paths.hpp"
#include "library/local_themes.hpp"

#include <benchmark/benchmark.h>
#include <boost/json/serialize.hpp>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>

namespace {

using namespace tintorel;
using bench::package_text;
namespace fs = std::filesystem;

constexpr int large_packages = 100;
constexpr int small_packages = 5;
constexpr std::size_t hero_bytes = 2'200'000;  // about 2.93 MB of Base64

struct Library {
  fs::path root;
  app::AppPaths paths;
  fs::path user_dir;
  std::uintmax_t largest = 0;
  std::uintmax_t total = 0;
};

Library& library() {
  static Library made = [] {
    Library lib;
    lib.root = fs::temp_directory_path() / fmt::format("tintorel-bench-{}", ::getpid());
    lib.paths = app::AppPaths::inside(lib.root);
    lib.user_dir = *app::user_themes_dir(lib.paths);
    for (int i = 0; i < large_packages + small_packages; ++i) {
      const std::string text = package_text(i, i < large_packages ? hero_bytes : 0);
      std::ofstream(lib.user_dir / fmt::format("theme-{:03}-1.tintorel", i), std::ios::binary) << text;
      lib.largest = std::max<std::uintmax_t>(lib.largest, text.size());
      lib.total += text.size();
    }
    return lib;
  }();
  return made;
}

void remove_library() {
  std::error_code ignored;
  fs::remove_all(library().root, ignored);
}

std::vector<app::ThemeMetadata> list(app::SummaryCache& cache) {
  return app::list_local_themes(library().paths, std::nullopt, std::nullopt, cache);
}

// Reads every file whole, as a listing must at least once.
void read_floor(benchmark::State& state) {
  std::string buffer;
  for (auto _ : state) {
    for (const auto& entry : fs::directory_iterator(library().user_dir)) {
      std::ifstream file(entry.path(), std::ios::binary);
      buffer.resize(fs::file_size(entry.path()));
      file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      benchmark::DoNotOptimize(buffer.data());
    }
  }
}

// The rows alone, as the library operation returns them.
void cold_listing(benchmark::State& state) {
  for (auto _ : state) {
    app::SummaryCache cache;
    auto rows = list(cache);
    benchmark::DoNotOptimize(rows);
  }
}

// The rows and their JSON form, as the command answers.
void cold_listing_json(benchmark::State& state) {
  for (auto _ : state) {
    app::SummaryCache cache;
    auto rows = app::to_json(list(cache));
    benchmark::DoNotOptimize(rows);
  }
}

// Lists the folder, stats each file and copies the bytes the rows carry into the
// output once: what any listing of an unchanged library does.
void warm_floor(benchmark::State& state) {
  app::SummaryCache cache;
  const auto rows = list(cache);
  for (auto _ : state) {
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(library().user_dir)) {
      struct stat info {};
      ::lstat(entry.path().c_str(), &info);
      files += S_ISREG(info.st_mode) ? 1 : 0;
    }
    boost::json::array output;
    for (const auto& row : rows) {
      boost::json::string picture;
      if (row.preview_img) {
        picture.reserve(row.preview_img->size());
        row.preview_img->append_to(picture);
      }
      output.push_back(boost::json::object{{"id", row.id}, {"name", row.name}, {"location", row.location},
                                           {"previewImg", std::move(picture)}});
    }
    benchmark::DoNotOptimize(files);
    benchmark::DoNotOptimize(output);
  }
}

void warm_listing(benchmark::State& state) {
  app::SummaryCache cache;
  (void)list(cache);
  for (auto _ : state) {
    auto rows = app::to_json(list(cache));
    benchmark::DoNotOptimize(rows);
  }
}

fs::path largest_package() { return library().user_dir / "theme-000-1.tintorel"; }

// What the full load does with a read package beyond reading it: the style sheet check
// of every target, and the pictures turned into what the page receives, checked when
// `check_images`. Returns whether the package passes.
bool package_checks(const package::ThemePackageFile& file, bool (*refuses_css)(std::string_view), bool check_images) {
  bool passes = true;
  for (const auto& [key, target] : file.targets) passes &= !refuses_css(target.css);
  std::map<std::string, package::PackageImage> images;
  for (const auto& [id, image] : *file.assets->images) {
    auto normalised = package::normalise_image(image);
    if (!normalised) continue;
    if (check_images) passes &= package::check_image(normalised->mime, normalised->data, id).has_value();
    images.emplace(id, std::move(*normalised));
  }
  benchmark::DoNotOptimize(images);
  return passes;
}

bool checks_before(const package::ThemePackageFile& file) {
  return package_checks(file, bench_baseline::references_external_resource_before, false);
}
bool checks_after(const package::ThemePackageFile& file) {
  return package_checks(file, package::references_external_resource, true);
}

template <bool (*checks)(const package::ThemePackageFile&)>
void package_checks_alone(benchmark::State& state) {
  const auto file = package::load_package_file(largest_package());
  for (auto _ : state) {
    bool passes = checks(*file);
    benchmark::DoNotOptimize(passes);
  }
}

template <bool (*checks)(const package::ThemePackageFile&)>
void package_load(benchmark::State& state) {
  for (auto _ : state) {
    const auto file = package::load_package_file(largest_package());
    bool passes = checks(*file);
    benchmark::DoNotOptimize(passes);
  }
}

BENCHMARK(read_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(cold_listing)->Unit(benchmark::kMillisecond);
BENCHMARK(cold_listing_json)->Unit(benchmark::kMillisecond);
BENCHMARK(warm_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(warm_listing)->Unit(benchmark::kMillisecond);
BENCHMARK(package_checks_alone<checks_before>)->Name("checks_before")->Unit(benchmark::kMicrosecond);
BENCHMARK(package_checks_alone<checks_after>)->Name("checks_after")->Unit(benchmark::kMicrosecond);
BENCHMARK(package_load<checks_before>)->Name("load_with_checks_before")->Unit(benchmark::kMillisecond);
BENCHMARK(package_load<checks_after>)->Name("load_with_checks_after")->Unit(benchmark::kMillisecond);

// Remembers each case's mean wall time per iteration for the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      seconds[name.substr(0, name.find('/'))] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return 0;
}

// A cold listing in a fresh child process: its peak resident memory above what it held
// before, less the rows themselves (they carry every preview picture: the output).
void report_peak_memory() {
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    const long before = resident_kib();
    app::SummaryCache cache;
    const auto rows = list(cache);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::size_t output = 0;
    for (const auto& row : rows) output += row.preview_img ? row.preview_img->size() : 0;
    const double peak_mb = static_cast<double>(usage.ru_maxrss - before) / 1024;
    const double output_mb = static_cast<double>(output) / (1 << 20);
    const double largest_mb = static_cast<double>(library().largest) / (1 << 20);
    fmt::print("peak memory of a cold listing: {:.1f} MiB above start, of which rows (previews) {:.1f} MiB\n", peak_mb,
               output_mb);
    fmt::print("  working memory beyond the rows: {:.1f} MiB = {:.2f} x the largest package ({:.2f} MiB); goal < 2x + a small constant\n",
               peak_mb - output_mb, (peak_mb - output_mb) / largest_mb, largest_mb);
    fmt::print("  the listing's answer: {:.2f} MB of JSON (goal <= 10)\n",
               static_cast<double>(boost::json::serialize(app::to_json(rows)).size()) / 1e6);
    std::fflush(stdout);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

struct ProgramRun {
  double peak_mb = 0;
  double cpu_seconds = 0;
};

// The program with `arguments` on the library, its output dropped: the library's
// local data folder stands where the program looks for its own.
ProgramRun run_program(const std::vector<const char*>& arguments) {
  const fs::path xdg = library().root / "xdg";
  if (!fs::exists(xdg / "data/com.tintorel.mivo")) {
    fs::create_directories(xdg / "data");
    fs::create_symlink(*library().paths.local_data, xdg / "data/com.tintorel.mivo");
  }
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("XDG_DATA_HOME", (xdg / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (xdg / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (xdg / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (xdg / "cache").c_str(), 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<const char*> argv = {"tintorel"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr);
    ::execv(TINTOREL_BINARY, const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return ProgramRun{.peak_mb = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6,
                    .cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Library& lib = library();
  fmt::print("library: {} packages, {:.0f} MiB, largest {:.2f} MiB\n", large_packages + small_packages,
             static_cast<double>(lib.total) / (1 << 20), static_cast<double>(lib.largest) / (1 << 20));
  report_peak_memory();
  const ProgramRun list_table = run_program({"list"});
  const ProgramRun list_json = run_program({"list", "--json"});

  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& s = reporter.seconds;
  if (s.contains("read_floor") && s.contains("cold_listing")) {
    fmt::print("cold listing / read floor: {:.2f} (goal <= 3)\n", s["cold_listing"] / s["read_floor"]);
    fmt::print("cold listing with its JSON / read floor: {:.2f}\n", s["cold_listing_json"] / s["read_floor"]);
  }
  if (s.contains("read_floor")) {
    for (const auto& [name, run] : {std::pair{"tintorel list", list_table}, std::pair{"tintorel list --json", list_json}}) {
      fmt::print("{}, cold: peak memory {:.0f} MB (goal <= 300), {:.0f} ms cpu = {:.2f} x read floor (goal <= 2)\n", name,
                 run.peak_mb, run.cpu_seconds * 1e3, run.cpu_seconds / s["read_floor"]);
    }
  }
  if (s.contains("warm_floor") && s.contains("warm_listing")) {
    fmt::print("warm listing / unavoidable work: {:.2f} (goal <= 3)\n", s["warm_listing"] / s["warm_floor"]);
  }
  if (s.contains("checks_before") && s.contains("checks_after")) {
    fmt::print("package checks on the largest package, after / before: {:.2f} ({:.0f} us / {:.0f} us)\n",
               s["checks_after"] / s["checks_before"], s["checks_after"] * 1e6, s["checks_before"] * 1e6);
  }
  if (s.contains("load_with_checks_before") && s.contains("load_with_checks_after")) {
    fmt::print("full load of the largest package, after / before: {:.2f} (goal <= 1.1)\n",
               s["load_with_checks_after"] / s["load_with_checks_before"]);
  }
  remove_library();
  benchmark::Shutdown();
  return 0;
}
