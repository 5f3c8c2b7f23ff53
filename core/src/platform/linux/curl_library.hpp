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
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
};

// The library, initialised once; the error is the loader's, e.g. "libcurl.so.4: cannot
// open shared object file: No such file or directory".
Result<const CurlLibrary*> curl_library();

}  // namespace tintorel::platform
