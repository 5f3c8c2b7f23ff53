/*
 * Looks a file up as an EntryPlace: a missing file is a normal answer with `present` false, and
 * only a failed look is an error.
 */
#include "desktop_entries/entry_place.hpp"

#include <fmt/format.h>

#include <system_error>

namespace tintorel::app {

Result<EntryPlace> file_entry_place(const std::filesystem::path& file) {
  std::error_code error;
  const bool present = std::filesystem::exists(file, error);
  if (error) return std::unexpected(fmt::format("look for {}: {}", file.string(), error.message()));
  return EntryPlace{.place = file.string(), .present = present};
}

}  // namespace tintorel::app
