#include "recorded_helpers.hpp"

#include <windows.h>

#include <cstdlib>
#include <sstream>

namespace tintorel::testing {
namespace {

// A file that does not exist gives no lines, so a helper that was not run reads as an empty list.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream text(std::filesystem::exists(file) ? read_file(file) : "");
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

}  // namespace

RecordedHelpers::RecordedHelpers() : folder_(dir_ / "helpers") {
  std::filesystem::create_directories(folder_);
  const char* search_path = std::getenv("PATH");
  path_.emplace(std::map<std::string, std::optional<std::string>>{
      {"PATH", folder_.string() + (search_path != nullptr ? ";" + std::string(search_path) : "")}});
}

void RecordedHelpers::add(const std::string& name, const std::string& output, int exit_code) {
  // Adding a name again replaces its program, output and exit code, but leaves its .hang, .sleep,
  // .errors and .calls files as they are.
  std::filesystem::copy_file(TINTOREL_RECORDED_HELPER, program(name), std::filesystem::copy_options::overwrite_existing);
  write_file(folder_ / (name + ".output"), output);
  write_file(folder_ / (name + ".exit"), std::to_string(exit_code));
}

void RecordedHelpers::hang(const std::string& name) { write_file(folder_ / (name + ".hang"), ""); }
void RecordedHelpers::delay(const std::string& name, int milliseconds) {
  write_file(folder_ / (name + ".sleep"), std::to_string(milliseconds));
}
void RecordedHelpers::errors(const std::string& name, const std::string& text) {
  write_file(folder_ / (name + ".errors"), text);
}

std::vector<std::string> RecordedHelpers::calls(const std::string& name) const {
  return lines_of(folder_ / (name + ".calls"));
}

std::vector<unsigned long> RecordedHelpers::process_ids(const std::string& name) const {
  std::vector<unsigned long> ids;
  for (const auto& line : lines_of(folder_ / (name + ".pid"))) ids.push_back(std::stoul(line));
  return ids;
}

std::string RecordedHelpers::line(const std::string& name, const std::vector<std::string>& arguments) const {
  // Quotes inside an argument are not escaped, so a test that passes one spells out the expected
  // line itself.
  std::string text = "\"" + program(name).string() + "\"";
  for (const auto& argument : arguments) text += " \"" + argument + "\"";
  return text;
}

bool process_ended(unsigned long id) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return true;
  // A wait of 0 only polls: the process handle is signalled once the process has ended.
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

void end_process(unsigned long id) {
  const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, id);
  if (process == nullptr) return;
  ::TerminateProcess(process, 1);
  ::CloseHandle(process);
}

}  // namespace tintorel::testing
