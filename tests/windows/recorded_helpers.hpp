#pragma once

#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::testing {

// A folder of stand-ins for the system's helpers (tests/windows/recorded_helper.c), put
// first on PATH for the life of the object: each answers with what the test recorded
// for it and notes the command lines it was given.
class RecordedHelpers {
 public:
  RecordedHelpers();

  // A stand-in named NAME.exe; `output` is what it prints.
  void add(const std::string& name, const std::string& output = "", int exit_code = 0);
  // NAME's stand-in never ends from now on.
  void hang(const std::string& name);
  // NAME's stand-in sleeps this long before it answers.
  void delay(const std::string& name, int milliseconds);
  // NAME's stand-in also writes `text` to its standard error.
  void errors(const std::string& name, const std::string& text);

  std::filesystem::path program(const std::string& name) const { return folder_ / (name + ".exe"); }
  // The command lines NAME's stand-in was given, in order.
  std::vector<std::string> calls(const std::string& name) const;
  // The process ids of NAME's runs, in order.
  std::vector<unsigned long> process_ids(const std::string& name) const;
  // The command line the helper gets for these arguments: each quoted, the program
  // by its whole path.
  std::string line(const std::string& name, const std::vector<std::string>& arguments) const;

 private:
  TempDir dir_;
  std::filesystem::path folder_;
  std::optional<ScopedEnv> path_;
};

// Whether the process `id` has ended (or never was).
bool process_ended(unsigned long id);
// Ends the process `id` when it still runs.
void end_process(unsigned long id);

}  // namespace tintorel::testing
