#pragma once

#include "result.hpp"

#include <curl/curl.h>

namespace tintorel::platform {

// The libcurl functions the program calls, from the library loaded the first time a
// request is made or an address read: a run that does neither never loads it, nor
// the two dozen libraries it brings.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_cleanup) multi_cleanup;
};

// The library, initialised once; the error is the loader's, e.g. "libcurl.so.4: cannot
// open shared object file: No such file or directory".
Result<const CurlLibrary*> curl_library();

}  // namespace tintorel::platform
