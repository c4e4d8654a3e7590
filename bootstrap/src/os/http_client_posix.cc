#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <new>
#include <optional>
#include <system_error>

#include "os/body_hasher.h"
#include "os/curl_library_posix.h"
#include "os/http_client.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;
namespace errors = http_errors;

bool starts_with_header(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  }
  return true;
}

std::string_view header_value(std::string_view line, std::size_t name_length) {
  std::string_view value = line.substr(name_length + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' ||
                            value.back() == '\t')) {
    value.remove_suffix(1);
  }
  return value;
}

// Everything one request learns while libcurl runs it.
struct Transfer {
  const HttpClientSettings* settings = nullptr;
  BodyHasher* hasher = nullptr;
  BodySize size;
  Clock::time_point started;
  std::optional<BodyPace> pace;
  bool head_done = false;
  bool timed_out = false;
  bool out_of_memory = false;
  bool too_large = false;
  long status = 0;
  bool has_location = false;
  std::string location;
  bool encoded = false;
  long long content_length = -1;
  HttpResponse response;

  // One header line; an empty line ends a head. Heads of redirects that
  // libcurl follows and interim 1xx heads are not the response's head.
  // False stops the transfer.
  bool header_line(std::string_view line) {
    if (line.rfind("HTTP/", 0) == 0) {
      auto space = line.find(' ');
      status = space == std::string_view::npos
                   ? 0
                   : std::atol(std::string(line.substr(space + 1, 3)).c_str());
      has_location = false;
      encoded = false;
      content_length = -1;
      response.content_type.clear();
    } else if (starts_with_header(line, "content-type")) {
      response.content_type = header_value(line, 12);
    } else if (starts_with_header(line, "location")) {
      has_location = true;
      location = header_value(line, 8);
    } else if (starts_with_header(line, "content-encoding")) {
      encoded = !header_value(line, 16).empty();
    } else if (starts_with_header(line, "content-length")) {
      content_length = std::atoll(std::string(header_value(line, 14)).c_str());
    } else if (line == "\r\n" || line == "\n") {
      bool interim = status >= 100 && status < 200;
      bool redirect = has_location && (status == 301 || status == 302 || status == 303 ||
                                       status == 307 || status == 308);
      if (interim || redirect) return true;
      head_done = true;
      pace.emplace(*settings, Clock::now());
      response.status = status;
      // A body announced larger than allowed is refused before it is read.
      if (!encoded && content_length > 0 &&
          static_cast<std::uint64_t>(content_length) > size.limit) {
        too_large = true;
        return false;
      }
      // Only the last response's body counts, not what redirects carried.
      // Room for the whole body at once keeps the peak memory at one copy.
      std::uint64_t room = size.declared ? size.limit : 0;
      if (!encoded && content_length > 0) room = static_cast<std::uint64_t>(content_length);
      hasher->restart(response.body, [&] {
        response.body.clear();
        if (room > response.body.capacity()) {
          try {
            response.body.reserve(static_cast<std::size_t>(room));
          } catch (const std::bad_alloc&) {
          }
        }
      });
    }
    return true;
  }

  // Appends a piece of the decoded body. The limits are checked here, as the
  // pieces arrive: one network read of a compressed body can decode to far
  // more than the read itself.
  bool append(std::string_view piece) {
    if (pace) pace->received(piece.size(), Clock::now());
    if (over_time()) return false;
    std::string& body = response.body;
    if (piece.size() > size.limit - std::min<std::uint64_t>(body.size(), size.limit)) {
      too_large = true;
      return false;
    }
    try {
      if (body.size() + piece.size() > body.capacity()) {
        std::size_t wanted = std::max(body.size() + piece.size(), body.capacity() * 2);
        wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size.limit));
        hasher->relocating(body, [&] { body.reserve(wanted); });
      }
      body.append(piece);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      return false;
    }
    hasher->published(body.size());
    return true;
  }

  bool over_time() {
    auto now = Clock::now();
    timed_out = head_done ? pace->failed(now) : now - started > settings->head_timeout;
    return timed_out;
  }
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  return static_cast<Transfer*>(user)->header_line(std::string_view(data, size * count))
             ? size * count
             : 0;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  return static_cast<Transfer*>(user)->append(std::string_view(data, size * count)) ? size * count
                                                                                    : 0;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->over_time() ? 1 : 0;
}

class CurlClient final : public HttpClient {
 public:
  CurlClient(const CurlLibrary& curl, CURL* handle, curl_slist* headers,
             HttpClientSettings settings)
      : curl_(curl), handle_(handle), headers_(headers), settings_(std::move(settings)) {}
  ~CurlClient() override {
    curl_.easy_cleanup(handle_);
    curl_.slist_free_all(headers_);
  }

  Result<HttpResponse> get(std::string_view url, BodySize size, std::string reuse) override {
    std::string target(url);
    Result<std::string> scheme = check_url(curl_, target);
    if (!scheme) return scheme.error();
    curl_.easy_setopt(handle_, CURLOPT_PROXY, upper_case_http_proxy(*scheme));

    Transfer transfer;
    transfer.settings = &settings_;
    transfer.hasher = &hasher_;
    transfer.size = size;
    transfer.response.body = std::move(reuse);
    transfer.started = Clock::now();
    char error_text[CURL_ERROR_SIZE] = "";
    curl_.easy_setopt(handle_, CURLOPT_URL, target.c_str());
    curl_.easy_setopt(handle_, CURLOPT_ERRORBUFFER, error_text);
    curl_.easy_setopt(handle_, CURLOPT_HEADERDATA, &transfer);
    curl_.easy_setopt(handle_, CURLOPT_WRITEDATA, &transfer);
    curl_.easy_setopt(handle_, CURLOPT_XFERINFODATA, &transfer);
    CURLcode code = curl_.easy_perform(handle_);
    curl_.easy_setopt(handle_, CURLOPT_ERRORBUFFER, nullptr);
    // The worker is done with the body before it is handed over or dropped.
    Result<Sha1Digest> digest = hasher_.finish();
    if (code == CURLE_OK) {
      if (digest) transfer.response.body_sha1 = *digest;
      return std::move(transfer.response);
    }

    std::string reason = error_text[0] != '\0' ? error_text : curl_.easy_strerror(code);
    if (transfer.timed_out || code == CURLE_OPERATION_TIMEDOUT) {
      return errors::with_url(transfer.head_done ? errors::decoding : errors::sending, target,
                              Error(std::string(errors::timed_out)));
    }
    if (transfer.too_large) {
      return errors::with_url(errors::decoding, target, Error(std::string(errors::too_large)));
    }
    if (code == CURLE_TOO_MANY_REDIRECTS) {
      return errors::with_url(errors::redirect, target,
                              Error(std::string(errors::too_many_redirects)));
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL) {
      // The first address was checked above, so this is a redirect's: a
      // request to it cannot be formed. Only an absolute address can change
      // the scheme, so the Location header names it whole.
      return errors::with_url(errors::builder,
                              transfer.location.empty() ? target : transfer.location,
                              Error(std::string(errors::scheme)));
    }
    if (transfer.out_of_memory) reason = "out of memory";
    return errors::with_url(transfer.head_done ? errors::decoding : errors::sending, target,
                            Error(reason));
  }

 private:
  // Parse the address before anything is sent: it must parse, use http or
  // https and name a host.
  static Result<std::string> check_url(const CurlLibrary& curl, const std::string& url) {
    CURLU* parsed = curl.url();
    if (parsed == nullptr) return Error(std::string(errors::builder), Error("out of memory"));
    struct Cleanup {
      const CurlLibrary& curl;
      CURLU* p;
      ~Cleanup() { curl.url_cleanup(p); }
    } cleanup{curl, parsed};
    CURLUcode rc = curl.url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) return Error(std::string(errors::builder), Error(curl.url_strerror(rc)));
    char* scheme = nullptr;
    curl.url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    std::string scheme_text = scheme ? scheme : "";
    curl.free(scheme);
    if (scheme_text != "http" && scheme_text != "https") {
      return errors::with_url(errors::builder, url, Error(std::string(errors::scheme)));
    }
    char* host = nullptr;
    rc = curl.url_get(parsed, CURLUPART_HOST, &host, 0);
    bool has_host = rc == CURLUE_OK && host != nullptr && host[0] != '\0';
    curl.free(host);
    if (!has_host) return errors::with_url(errors::builder, url, Error("empty host"));
    return scheme_text;
  }

  // libcurl reads the other proxy variables itself but takes "http_proxy"
  // in lower case only, as a guard for CGI programs (where a request header
  // could set HTTP_PROXY). Outside CGI the upper-case name counts as well.
  // Null leaves libcurl to the environment.
  static const char* upper_case_http_proxy(const std::string& scheme) {
    if (scheme != "http" || std::getenv("http_proxy") != nullptr ||
        std::getenv("REQUEST_METHOD") != nullptr) {
      return nullptr;
    }
    const char* proxy = std::getenv("HTTP_PROXY");
    return proxy != nullptr && *proxy != '\0' ? proxy : nullptr;
  }

  const CurlLibrary& curl_;
  CURL* handle_;
  curl_slist* headers_;
  HttpClientSettings settings_;
  BodyHasher hasher_;
};

bool curl_decodes_content(const CurlLibrary& curl) {
  const curl_version_info_data* info = curl.version_info(CURLVERSION_NOW);
  return info != nullptr && (info->features & CURL_VERSION_LIBZ) != 0;
}

}  // namespace

Result<std::unique_ptr<HttpClient>> make_http_client(const HttpClientSettings& settings) {
  if (!is_valid_header_value(settings.user_agent)) return Error(std::string(errors::builder));
  Result<const CurlLibrary*> library = curl_library();
  if (!library) return Error(std::string(errors::builder), library.error());
  const CurlLibrary& curl = **library;
  // The bootstrap is single-threaded, so the process-wide set-up is safe here.
  static const CURLcode global = curl.global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) return Error(curl.easy_strerror(global));
  CURL* handle = curl.easy_init();
  if (handle == nullptr) return Error("the HTTP client could not be set up");
  curl_slist* headers = curl.slist_append(nullptr, "accept: */*");
  if (headers == nullptr) {
    curl.easy_cleanup(handle);
    return Error("the HTTP client could not be set up");
  }
  std::unique_ptr<CurlClient> client;
  try {
    client = std::make_unique<CurlClient>(curl, handle, headers, settings);
  } catch (const std::system_error& refused) {
    curl.easy_cleanup(handle);
    curl.slist_free_all(headers);
    return Error("the HTTP client could not start its worker thread", Error(refused.what()));
  }

  curl.easy_setopt(handle, CURLOPT_USERAGENT, settings.user_agent.c_str());
  curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  curl.easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl.easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Announce only what libcurl can decode; it then decodes before we see the body.
  if (curl_decodes_content(curl))
    curl.easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(settings.max_redirects));
  curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings.head_timeout.count()));
  // Larger reads mean fewer callbacks for the runtime's big files.
  curl.easy_setopt(handle, CURLOPT_BUFFERSIZE, 256L * 1024L);
  curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
  curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
  // Proxies come from the environment (http_proxy, https_proxy, all_proxy,
  // no_proxy), which libcurl reads itself.
  return std::unique_ptr<HttpClient>(std::move(client));
}

}  // namespace velmora
