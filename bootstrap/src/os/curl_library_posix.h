#pragma once

// Only curl's types and constants are used from its headers: the functions
// themselves come from the table below.
#include <curl/curl.h>

#include "base/error.h"

namespace velmora {

// The libcurl functions the HTTP client calls, resolved from libcurl.so.4 on
// first use. Most runs never download, and linking libcurl would make every
// start load it and the few dozen libraries it depends on.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_strerror) url_strerror;
  decltype(&::curl_free) free;
  decltype(&::curl_version_info) version_info;
};

// Loads libcurl once per process and resolves every function above; later
// calls return the same table, or the same failure: the loader's text naming
// the library or symbol that could not be loaded. The library stays loaded
// until the process ends.
Result<const CurlLibrary*> curl_library();

}  // namespace velmora
