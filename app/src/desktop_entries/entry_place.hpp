#pragma once

#include "result.hpp"

#include <filesystem>
#include <string>

namespace tintorel::app {

// Where a background entry lives, in the words a user finds it by, and whether it is
// there now.
struct EntryPlace {
  std::string place;
  bool present = false;
};

// An entry that is a file: its path, and whether it exists.
Result<EntryPlace> file_entry_place(const std::filesystem::path& file);

}  // namespace tintorel::app
