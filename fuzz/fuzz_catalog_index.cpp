// Text that the catalog server sends and the disk cache of it holds, through the index
// reader, the catalog's version and card colours, and the cache file's writer and reader.
#include "catalog/remote_theme_index.hpp"
#include "quiet_log.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tintorel::fuzz::silence_logging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tintorel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto entries = catalog::read_remote_index(text)) {
    for (const auto& entry : *entries) {
      (void)catalog::remote_version(entry.version);
      (void)catalog::card_colors(entry);
    }
    // What the cache writes, it reads back the same.
    const catalog::RemoteCatalogCache cache{.fetched_at = 1, .entries = std::move(*entries)};
    const auto again = catalog::read_catalog_cache(catalog::write_catalog_cache(cache));
    if (!again || again->entries != cache.entries) std::abort();
  }
  (void)catalog::read_catalog_cache(text);
  return 0;
}
