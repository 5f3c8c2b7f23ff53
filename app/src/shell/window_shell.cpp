#include "shell/window_shell.hpp"

#include "shell/window_module.hpp"
#include "shell/window_module_image.hpp"

#include <fmt/format.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tintorel::app {
namespace {

std::string system_error(std::string_view what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// The module's image in an anonymous file, whose name the loader opens. The file stays
// open for the process's life: the module's name is that path, by which the loader and
// a sanitizer's symbolizer (another process, hence the process id over "self") read it.
Result<std::string> module_file() {
  const int file = memfd_create("tintorel-window", MFD_CLOEXEC);
  if (file < 0) return std::unexpected(system_error("cannot make a file for the window's module"));
  const auto image = window_module_image();
  for (std::size_t written = 0; written < image.size();) {
    const ssize_t wrote = write(file, image.data() + written, image.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      const std::string error = system_error("cannot write the window's module");
      close(file);
      return std::unexpected(error);
    }
    written += static_cast<std::size_t>(wrote);
  }
  return fmt::format("/proc/{}/fd/{}", getpid(), file);
}

// The module's entry, its libraries bound at once, so that a missing one or a symbol
// that one lacks is known here rather than in the middle of the window's run.
Result<OpenWindow*> load_window_module() {
  const auto file = module_file();
  if (!file) return std::unexpected(file.error());
  void* module = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    return std::unexpected(fmt::format(
        "cannot load the window's libraries (GTK 4 and WebKitGTK 6.0): {}; the command line works without them "
        "(see 'tintorel --help').",
        dlerror()));
  }
  void* entry = dlsym(module, open_window_symbol);
  if (entry == nullptr) return std::unexpected(fmt::format("the window's module has no entry: {}", dlerror()));
  return reinterpret_cast<OpenWindow*>(entry);
}

}  // namespace

Result<std::unique_ptr<WindowShell>> make_window_shell(WindowOptions options, const AppPaths&) {
  // Loaded once: GTK and WebKit cannot be unloaded from a process.
  static const Result<OpenWindow*> open_window = load_window_module();
  if (!open_window) return std::unexpected(open_window.error());
  Result<std::unique_ptr<WindowShell>> made = std::unexpected("the window's module opened no window");
  (*open_window)(options, made);
  return made;
}

}  // namespace tintorel::app
