// The catalog of 200 themes whose preview pictures are all in the preview cache, as
// the Recommend page gets it: fetch_remote_theme_catalog's rows and their JSON value,
// then every card's resolve_cached_image of its picture and the window's load of the
// address it answers. Prints each case's CPU time per call (all threads) and its
// ratio to a floor measured in the same run: reading every cached picture and
// Base64-encoding it, the least a listing that embeds the pictures can do.
//   from the memory cache (the process fetched the index a moment ago)
//   from the disk cache in a fresh process (empty memory cache and library cache)
// Both run twice: with glibc's default heap trimming, which hands the ~30 MB a call
// frees back to the system so the next call faults it in again, and with a trim
// threshold that keeps it.
#include "cpu_clock.hpp"
#include "crypto/base64.hpp"
#include "crypto/sha256.hpp"
#include "image_cache/preview_image_cache.hpp"
#include "platform/whole_file.hpp"
#include "runtime/runtime.hpp"
#include "state/app_paths.hpp"
#include "theme_catalog/remote_catalog.hpp"
#include "theme_catalog/window_pictures.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>
#include <openssl/rand.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace tintorel;
namespace fs = std::filesystem;

constexpr int rounds = 30;
constexpr int themes = 200;
constexpr std::size_t picture_bytes = 60'000;

constexpr std::string_view window_root = "tintorel://app/";

std::string picture_url(int i) { return fmt::format("https://previews.invalid/{}.png", i); }

std::string random_png() {
  std::string bytes(picture_bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return std::string("\x89PNG\r\n\x1A\n") + bytes;
}

// 200 cached pictures and an index cached on disk a moment ago.
void prepare(const app::AppPaths& paths) {
  const fs::path pictures = *app::preview_cache_dir(paths);
  catalog::RemoteCatalogCache index{.fetched_at = static_cast<std::uint64_t>(std::time(nullptr))};
  for (int i = 0; i < themes; ++i) {
    if (!platform::write_whole_file(pictures / crypto::sha256_hex(picture_url(i)), random_png())) std::abort();
    index.entries.push_back({.theme_id = fmt::format("theme-{:03}", i), .display_name = fmt::format("Theme {:03}", i),
                             .version = boost::json::value(i), .hero = picture_url(i),
                             .theme_url = fmt::format("https://themes.invalid/{}.tintorel", i)});
  }
  if (!platform::write_whole_file(*app::catalog_cache_path(paths), catalog::write_catalog_cache(index))) std::abort();
}

void floor_once(const fs::path& pictures) {
  std::size_t total = 0;
  for (int i = 0; i < themes; ++i) {
    const auto bytes = platform::read_whole_file(pictures / crypto::sha256_hex(picture_url(i)));
    total += crypto::base64_encode(*bytes).size();
  }
  if (total == 0) std::abort();
}

// The page's work: the rows and their JSON value, then each row's picture from the
// cache, an address of the window's scheme that the window then loads.
void catalog_once(Runtime& runtime, const app::CatalogLibrary& library, app::CatalogMemoryCache& memory) {
  const app::CatalogIndexRequest request{.url = "https://catalog.invalid/themes/index.json",
                                         .now = std::chrono::system_clock::now()};
  auto rows = boost::asio::co_spawn(runtime.executor(), app::fetch_remote_catalog(runtime, library, memory, request),
                                    boost::asio::use_future)
                  .get();
  if (!rows || rows->size() != themes) std::abort();
  const auto value = app::to_json(*rows);
  for (const auto& row : value.as_array()) {
    const auto address = app::resolve_preview_image(library.paths, row.at("previewImg").as_string());
    if (!address || !address->starts_with(window_root)) std::abort();
    const auto picture = app::window_picture(library, std::string_view(*address).substr(window_root.size()));
    if (!picture || picture->mime != "image/png") std::abort();
  }
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / fmt::format("tintorel-catalog-bench-{}", ::getpid());
  const auto paths = app::AppPaths::inside(root);
  prepare(paths);
  fmt::print("catalog: {} themes, each with a cached {} KB picture\n", themes, picture_bytes / 1000);

  Runtime runtime;
  app::SettingsStore settings(paths);
  app::SummaryCache summaries;
  const app::CatalogLibrary library{paths, settings, std::nullopt, summaries};
  app::CatalogMemoryCache memory;

  const auto measure = [&](std::string_view heap) {
    const double floor = bench::cpu_seconds_per_call(rounds, [&] { floor_once(*app::preview_cache_dir(paths)); });
    const double from_memory = bench::cpu_seconds_per_call(rounds, [&] { catalog_once(runtime, library, memory); });
    const double from_disk = bench::cpu_seconds_per_call(rounds, [&] {
      app::CatalogMemoryCache fresh_memory;
      app::SummaryCache fresh_summaries;
      const app::CatalogLibrary fresh{paths, settings, std::nullopt, fresh_summaries};
      catalog_once(runtime, fresh, fresh_memory);
    });
    fmt::print("{}:\n", heap);
    fmt::print("  floor (read and encode the pictures):  {:7.2f} ms\n", floor * 1e3);
    fmt::print("  catalog from the memory cache:         {:7.2f} ms  {:.2f} x floor (goal <= 1.5)\n", from_memory * 1e3,
               from_memory / floor);
    fmt::print("  catalog from the disk cache, new run:  {:7.2f} ms  {:.2f} x floor (goal <= 1.5)\n", from_disk * 1e3,
               from_disk / floor);
  };
  measure("glibc's default heap trimming");
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  measure("freed heap kept (M_TRIM_THRESHOLD 256 MiB)");
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
