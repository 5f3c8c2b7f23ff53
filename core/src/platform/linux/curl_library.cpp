/*
 * Opens libcurl at run time and fills a table with the address of each function the program calls.
 * The first call of curl_library() runs load(), and its outcome is kept in a static: later callers
 * get the same pointer, or the same error without another try. A table is handed out only when
 * every name was found.
 */
#include "platform/linux/curl_library.hpp"

#include <dlfcn.h>
#include <fmt/format.h>

#include <string>

namespace tintorel::platform {
namespace {

// The ABI's name of the library the program is built against.
constexpr const char* library_name = "libcurl.so.4";

// The type of the field passed in sets the cast, so each pointer gets the signature that curl's
// header declares. A missing name gives false, which ends the chain of && in load().
template <class Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

Result<CurlLibrary> load() {
  // RTLD_NOW resolves the library's own symbols here, so a missing one is an error now and not a
  // crash at a later call. RTLD_LOCAL keeps its names from serving libraries loaded afterwards.
  void* library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::unexpected(std::string(::dlerror()));
  CurlLibrary curl{};
  const bool found = find(library, "curl_global_init", curl.global_init) &&
                     find(library, "curl_easy_init", curl.easy_init) &&
                     find(library, "curl_easy_setopt", curl.easy_setopt) &&
                     find(library, "curl_easy_strerror", curl.easy_strerror) &&
                     find(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                     find(library, "curl_easy_getinfo", curl.easy_getinfo) && find(library, "curl_url", curl.url) &&
                     find(library, "curl_url_set", curl.url_set) && find(library, "curl_url_get", curl.url_get) &&
                     find(library, "curl_url_cleanup", curl.url_cleanup) && find(library, "curl_free", curl.free) &&
                     find(library, "curl_multi_init", curl.multi_init) &&
                     find(library, "curl_multi_add_handle", curl.multi_add_handle) &&
                     find(library, "curl_multi_perform", curl.multi_perform) &&
                     find(library, "curl_multi_poll", curl.multi_poll) &&
                     find(library, "curl_multi_info_read", curl.multi_info_read) &&
                     find(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                     find(library, "curl_multi_cleanup", curl.multi_cleanup);
  if (!found) return std::unexpected(fmt::format("{} lacks a function the program calls", library_name));
  // Must come before any other curl call; running inside the static's initialisation keeps it to
  // one thread and one time.
  curl.global_init(CURL_GLOBAL_DEFAULT);
  return curl;
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  // Loaded once and kept for the life of the process.
  static const Result<CurlLibrary> loaded = load();
  if (!loaded) return std::unexpected(loaded.error());
  // Points into the static, so callers neither free it nor outlive it in normal running.
  return &*loaded;
}

}  // namespace tintorel::platform
