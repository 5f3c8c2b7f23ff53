#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::platform {

// A file open for appending, created when missing: the owner of one system handle
// that a started program can write its output to. Errors are the system's reason.
class AppendFile {
 public:
#ifdef _WIN32
  using Handle = void*;
#else
  using Handle = int;
#endif

  // A symbolic link at `path` is refused, not followed: a link planted where a log
  // goes would send it into another file.
  static Result<AppendFile> open(const std::filesystem::path& path);
  // The system's null device, which drops everything written to it.
  static Result<AppendFile> null_device();
  // A second handle to the same open file.
  Result<AppendFile> duplicate() const;
  // Appends `text`; a failure is ignored.
  void write(std::string_view text) const;

  Handle handle() const { return handle_; }

  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();

 private:
  explicit AppendFile(Handle handle) : handle_(handle) {}
  void close();

  Handle handle_;
};

}  // namespace tintorel::platform
