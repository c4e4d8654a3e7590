/*
 * Opens libcurl at run time and fills one process-wide table with pointers to its functions.
 * curl_library runs load only once, through a function-local static, so every later call returns
 * the same table or the same failure. load opens the library, then looks up each symbol in turn
 * through resolve. The first symbol that is missing stops the chain, closes the library and
 * becomes the error text.
 */
#include "os/curl_library_posix.h"

#include <dlfcn.h>

#include <string>

namespace velmora {
namespace {

// Fills `slot` with the named function; the loader's text on failure.
template <typename Function>
bool resolve(void* library, const char* name, Function& slot, std::string& failure) {
  // Clears any earlier loader message, so the dlerror call after a failed lookup reports this
  // lookup and not a stale one.
  dlerror();
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    const char* text = dlerror();
    failure = text != nullptr ? text : std::string("undefined symbol: ") + name;
    return false;
  }
  slot = reinterpret_cast<Function>(symbol);
  return true;
}

Result<const CurlLibrary*> load() {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* text = dlerror();
    return Error(text != nullptr ? text : "libcurl.so.4 could not be loaded");
  }
  // Never freed: the handles and global state libcurl hands out live as
  // long as the process.
  static CurlLibrary curl;
  std::string failure;
  // The && chain stops at the first symbol that fails, so failure holds that symbol's text and the
  // later slots are left unset.
  bool complete = resolve(library, "curl_global_init", curl.global_init, failure) &&
                  resolve(library, "curl_easy_init", curl.easy_init, failure) &&
                  resolve(library, "curl_easy_setopt", curl.easy_setopt, failure) &&
                  resolve(library, "curl_easy_perform", curl.easy_perform, failure) &&
                  resolve(library, "curl_easy_cleanup", curl.easy_cleanup, failure) &&
                  resolve(library, "curl_easy_strerror", curl.easy_strerror, failure) &&
                  resolve(library, "curl_slist_append", curl.slist_append, failure) &&
                  resolve(library, "curl_slist_free_all", curl.slist_free_all, failure) &&
                  resolve(library, "curl_url", curl.url, failure) &&
                  resolve(library, "curl_url_cleanup", curl.url_cleanup, failure) &&
                  resolve(library, "curl_url_set", curl.url_set, failure) &&
                  resolve(library, "curl_url_get", curl.url_get, failure) &&
                  resolve(library, "curl_url_strerror", curl.url_strerror, failure) &&
                  resolve(library, "curl_free", curl.free, failure) &&
                  resolve(library, "curl_version_info", curl.version_info, failure);
  if (!complete) {
    // A partly filled table is never returned, so the library is released before the error goes
    // back.
    dlclose(library);
    return Error(failure);
  }
  return static_cast<const CurlLibrary*>(&curl);
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  // Initialised once, failure included: later calls return the stored result and never retry the
  // load.
  static const Result<const CurlLibrary*> loaded = load();
  return loaded;
}

}  // namespace velmora
