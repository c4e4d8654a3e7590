#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "os/body_hasher.h"
#include "os/http_client.h"
#include "os/text_win32.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;
namespace errors = http_errors;

// Owns one WinHTTP handle (session, connection or request).
struct InternetCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// Strings WinHttpGetIEProxyConfigForCurrentUser hands over.
struct IeProxyConfig {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  ~IeProxyConfig() {
    if (config.lpszAutoConfigUrl) GlobalFree(config.lpszAutoConfigUrl);
    if (config.lpszProxy) GlobalFree(config.lpszProxy);
    if (config.lpszProxyBypass) GlobalFree(config.lpszProxyBypass);
  }
};

// WinHTTP's own errors (12xxx) have their texts in winhttp.dll.
Error winhttp_error(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  HMODULE module = GetModuleHandleW(L"winhttp.dll");
  if (module && code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST)
    flags |= FORMAT_MESSAGE_FROM_HMODULE;
  DWORD length =
      FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer) text = to_utf8_lossy(std::wstring_view(buffer, length));
  if (buffer) LocalFree(buffer);
  while (!text.empty() &&
         std::string_view(" \t\r\n\v\f").find(text.back()) != std::string_view::npos) {
    text.pop_back();
  }
  if (text.empty()) text = "WinHTTP error";
  return Error::os(text, static_cast<long>(code));
}

// WinHTTP reports its own time-out code; some implementations pass on the
// socket's (WSAETIMEDOUT).
bool is_timeout(DWORD code) { return code == ERROR_WINHTTP_TIMEOUT || code == 10060; }

std::string env(const char* name) {
  DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  value.resize(GetEnvironmentVariableA(name, value.data(), size));
  return value;
}

std::string env_either_case(const char* upper, const char* lower) {
  std::string value = env(lower);
  return value.empty() ? env(upper) : value;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::towlower(static_cast<unsigned char>(x)) ==
                  std::towlower(static_cast<unsigned char>(y));
         });
}

// NO_PROXY: comma-separated host names or domain suffixes, "*" for all.
bool bypassed_by_env(std::string_view host) {
  std::string list = env_either_case("NO_PROXY", "no_proxy");
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string_view item = std::string_view(list).substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == "*") return true;
    if (!item.empty() && item.front() == '.') item.remove_prefix(1);
    if (!item.empty()) {
      if (iequals(host, item)) return true;
      if (host.size() > item.size() && host[host.size() - item.size() - 1] == '.' &&
          iequals(host.substr(host.size() - item.size()), item)) {
        return true;
      }
    }
    start = end + 1;
  }
  return false;
}

// The proxy the environment names for a scheme, as "host:port" for WinHTTP.
std::string env_proxy(bool secure) {
  std::string proxy = secure ? env_either_case("HTTPS_PROXY", "https_proxy")
                             : env_either_case("HTTP_PROXY", "http_proxy");
  if (proxy.empty()) proxy = env_either_case("ALL_PROXY", "all_proxy");
  if (auto scheme = proxy.find("://"); scheme != std::string::npos)
    proxy = proxy.substr(scheme + 3);
  if (auto slash = proxy.find('/'); slash != std::string::npos) proxy.resize(slash);
  if (auto at = proxy.rfind('@'); at != std::string::npos) proxy = proxy.substr(at + 1);
  return proxy;
}

Result<Internet> open_configured_session(const std::wstring& user_agent, DWORD access,
                                         const std::wstring& proxy);

struct HeadOutcome {
  bool sent = false;
  DWORD code = 0;
};

// Sends the request and waits for its whole head, redirects included, until
// `deadline`; none when the deadline passed. WinHTTP restarts its receive
// time limit with every byte and every redirect, so a head sent slowly
// enough never runs out of it, and some implementations keep reading a
// request closed meanwhile until its head is complete. So the wait runs on
// a thread of its own: at the deadline the request is closed (which cancels
// the wait where the system can) and the thread is left to end by itself.
std::optional<HeadOutcome> send_within(Internet& request, Clock::time_point deadline) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    HeadOutcome outcome;
  };
  auto shared = std::make_shared<Shared>();
  HINTERNET handle = request.get();
  std::thread waiter;
  try {
    waiter = std::thread([shared, handle] {
      HeadOutcome outcome;
      outcome.sent = WinHttpSendRequest(handle, L"accept: */*", static_cast<DWORD>(-1L),
                                        WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                     WinHttpReceiveResponse(handle, nullptr);
      outcome.code = outcome.sent ? 0 : GetLastError();
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->outcome = outcome;
      shared->done = true;
      shared->finished.notify_all();
    });
  } catch (const std::system_error&) {
    return HeadOutcome{false, ERROR_NOT_ENOUGH_MEMORY};
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  if (shared->finished.wait_until(lock, deadline, [&] { return shared->done; })) {
    lock.unlock();
    waiter.join();
    return shared->outcome;
  }
  lock.unlock();
  waiter.detach();
  WinHttpCloseHandle(request.release());
  return std::nullopt;
}

class WinHttpClient final : public HttpClient {
 public:
  WinHttpClient(Internet session, bool system_decodes, HttpClientSettings settings)
      : system_session_(std::move(session)),
        system_decodes_(system_decodes),
        settings_(std::move(settings)) {}

  Result<HttpResponse> get(std::string_view url, BodySize size, std::string reuse) override {
    std::string target(url);
    std::wstring wide_url = to_wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide_url.c_str(), static_cast<DWORD>(wide_url.size()), 0, &parts)) {
      DWORD code = GetLastError();
      if (code == ERROR_WINHTTP_UNRECOGNIZED_SCHEME && target.find("://") != std::string::npos) {
        return errors::with_url(errors::builder, target, Error(std::string(errors::scheme)));
      }
      return Error(std::string(errors::builder), winhttp_error(code));
    }
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
      return errors::with_url(errors::builder, target, Error(std::string(errors::scheme)));
    }
    if (parts.dwHostNameLength == 0)
      return errors::with_url(errors::builder, target, Error("empty host"));
    bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    auto started = Clock::now();
    Result<HINTERNET> session = session_for(secure, to_utf8_lossy(host));
    if (!session) return errors::with_url(errors::sending, target, session.error());
    // One connection handle per session, host and port: WinHTTP keeps its
    // sockets alive for the next request.
    if (!connection_ || *session != connection_session_ || host != connection_host_ ||
        parts.nPort != connection_port_) {
      connection_.reset();
      connection_ = Internet(WinHttpConnect(*session, host.c_str(), parts.nPort, 0));
      if (!connection_)
        return errors::with_url(errors::sending, target, winhttp_error(GetLastError()));
      connection_session_ = *session;
      connection_host_ = host;
      connection_port_ = parts.nPort;
    }
    Internet request(WinHttpOpenRequest(connection_.get(), L"GET", path.c_str(), nullptr,
                                        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                        secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return errors::with_url(errors::sending, target, winhttp_error(GetLastError()));
    configure(request.get());

    std::optional<HeadOutcome> head = send_within(request, started + settings_.head_timeout);
    if (!head)
      return errors::with_url(errors::sending, target, Error(std::string(errors::timed_out)));
    bool sent = head->sent;
    DWORD code = head->code;
    if (!sent) return head_failure(code, target, started);

    HttpResponse response;
    response.body = std::move(reuse);
    response.body.clear();
    DWORD status = 0;
    DWORD size_bytes = sizeof status;
    WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size_bytes,
                        WINHTTP_NO_HEADER_INDEX);
    response.status = static_cast<long>(status);
    response.content_type = to_utf8_lossy(query_text(request.get(), WINHTTP_QUERY_CONTENT_TYPE));
    std::optional<std::uint64_t> length;
    std::wstring length_text = query_text(request.get(), WINHTTP_QUERY_CONTENT_LENGTH);
    if (!length_text.empty() &&
        length_text.find_first_not_of(L"0123456789") == std::wstring::npos) {
      length = _wcstoui64(length_text.c_str(), nullptr, 10);
    }
    BodyFraming framing = body_framing(
        system_decodes_, to_utf8_lossy(query_text(request.get(), WINHTTP_QUERY_CONTENT_ENCODING)),
        length);
    if (framing.undecodable) {
      return errors::with_url(errors::decoding, target,
                              Error("the body's content encoding cannot be decoded"));
    }
    if (framing.exact_length && *framing.exact_length > size.limit) {
      return errors::with_url(errors::decoding, target, Error(std::string(errors::too_large)));
    }
    Status read = read_body(request.get(), target, framing.exact_length, size, response.body);
    // The worker is done with the body before it is handed over or dropped.
    Result<Sha1Digest> digest = hasher_.finish();
    if (!read) return read.error();
    if (digest) response.body_sha1 = *digest;
    return response;
  }

 private:
  void configure(HINTERNET request) {
    DWORD redirects = static_cast<DWORD>(settings_.max_redirects);
    WinHttpSetOption(request, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                     sizeof redirects);
    int head = static_cast<int>(settings_.head_timeout.count());
    WinHttpSetTimeouts(request, head, head, head, head);
    DWORD response_timeout = static_cast<DWORD>(head);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_timeout,
                     sizeof response_timeout);
  }

  // The proxy environment variables take precedence over the system's
  // settings, as they do for other programs: a host NO_PROXY names goes
  // direct, one with a proxy variable for its scheme through that proxy,
  // anything else by the system's settings. Each choice gets a session of
  // its own, made on first use.
  Result<HINTERNET> session_for(bool secure, const std::string& host) {
    if (bypassed_by_env(host))
      return lazy_session(direct_session_, WINHTTP_ACCESS_TYPE_NO_PROXY, L"");
    std::string proxy = env_proxy(secure);
    if (proxy.empty()) return system_session_.get();
    std::wstring wide = to_wide(proxy);
    Internet& session = proxy_sessions_[wide];
    return lazy_session(session, WINHTTP_ACCESS_TYPE_NAMED_PROXY, wide);
  }

  Result<HINTERNET> lazy_session(Internet& session, DWORD access, const std::wstring& proxy) {
    if (!session) {
      Result<Internet> opened =
          open_configured_session(to_wide(settings_.user_agent), access, proxy);
      if (!opened) return opened.error();
      session = std::move(*opened);
    }
    return session.get();
  }

  static std::wstring query_text(HINTERNET request, DWORD what) {
    DWORD bytes = 0;
    WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &bytes, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return {};
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &bytes,
                             WINHTTP_NO_HEADER_INDEX)) {
      return {};
    }
    text.resize(bytes / sizeof(wchar_t));
    return text;
  }

  Error head_failure(DWORD code, const std::string& target, Clock::time_point started) {
    // WinHTTP gives this one code for a chain too long and for a Location it
    // will not follow (another scheme, or from https to http).
    if (code == ERROR_WINHTTP_REDIRECT_FAILED) {
      return errors::with_url(errors::redirect, target,
                              Error(std::string(errors::too_many_redirects)));
    }
    if (is_timeout(code) || Clock::now() - started > settings_.head_timeout) {
      return errors::with_url(errors::sending, target, Error(std::string(errors::timed_out)));
    }
    return errors::with_url(errors::sending, target, winhttp_error(code));
  }

  // Reads the whole body within its pace rule and its size limit: before
  // every wait the receive time limit is cut to the moment the body would
  // fail if nothing more came, and every piece the system hands over
  // (decoded, when it decodes) counts.
  Status read_body(HINTERNET request, const std::string& target,
                   std::optional<std::uint64_t> exact_length, BodySize size, std::string& body) {
    BodyPace pace(settings_, Clock::now());
    auto timed_out = [&] {
      return errors::with_url(errors::decoding, target, Error(std::string(errors::timed_out)));
    };
    auto too_large = [&] {
      return errors::with_url(errors::decoding, target, Error(std::string(errors::too_large)));
    };
    try {
      // Room for the whole body at once keeps the peak memory at one copy.
      std::uint64_t room = exact_length ? *exact_length : size.declared ? size.limit : 0;
      hasher_.restart(body, [&] {
        if (room > body.capacity()) body.reserve(static_cast<std::size_t>(room));
      });
      for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(pace.deadline() - Clock::now())
                .count();
        if (left <= 0) return timed_out();
        DWORD wait = static_cast<DWORD>(left);
        WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &wait, sizeof wait);
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available)) {
          DWORD code = GetLastError();
          if (is_timeout(code) || pace.failed(Clock::now())) return timed_out();
          return errors::with_url(errors::decoding, target, winhttp_error(code));
        }
        if (available == 0) break;
        std::size_t at = body.size();
        if (available > size.limit - std::min<std::uint64_t>(at, size.limit)) return too_large();
        if (at + available > body.capacity()) {
          std::size_t wanted = std::max<std::size_t>(at + available, body.capacity() * 2);
          wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size.limit));
          hasher_.relocating(body, [&] { body.reserve(wanted); });
        }
        body.resize(at + available);
        DWORD read = 0;
        if (!WinHttpReadData(request, body.data() + at, available, &read)) {
          body.resize(at);
          DWORD code = GetLastError();
          if (is_timeout(code) || pace.failed(Clock::now())) return timed_out();
          return errors::with_url(errors::decoding, target, winhttp_error(code));
        }
        body.resize(at + read);
        if (read == 0) break;
        hasher_.published(body.size());
        pace.received(read, Clock::now());
        if (pace.failed(Clock::now())) return timed_out();
      }
    } catch (const std::bad_alloc&) {
      return errors::with_url(errors::decoding, target, Error("out of memory"));
    }
    // A connection that closes early can look like the end of the body.
    if (exact_length && body.size() != *exact_length) {
      return errors::with_url(errors::decoding, target,
                              Error("the connection closed before the whole body arrived"));
    }
    return Ok{};
  }

  Internet system_session_;
  bool system_decodes_;
  HttpClientSettings settings_;
  BodyHasher hasher_;
  Internet direct_session_;
  std::map<std::wstring, Internet> proxy_sessions_;
  // Declared after the sessions: closed before them.
  Internet connection_;
  HINTERNET connection_session_ = nullptr;
  std::wstring connection_host_;
  INTERNET_PORT connection_port_ = 0;
};

// Options every session gets; true when the system decodes gzip and deflate.
bool configure_session(HINTERNET session) {
  // Older systems leave TLS 1.2 off by default; newer ones ignore what they
  // do not know.
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (!WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
    protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
  }
  // WinHTTP announces gzip and deflate itself once it decodes them; systems
  // without decoding announce nothing.
  DWORD decompression = WINHTTP_DECOMPRESSION_FLAG_ALL;
  return WinHttpSetOption(session, WINHTTP_OPTION_DECOMPRESSION, &decompression,
                          sizeof decompression) != FALSE;
}

Result<Internet> open_configured_session(const std::wstring& user_agent, DWORD access,
                                         const std::wstring& proxy) {
  Internet session(
      WinHttpOpen(user_agent.c_str(), access,
                  access == WINHTTP_ACCESS_TYPE_NAMED_PROXY ? proxy.c_str() : WINHTTP_NO_PROXY_NAME,
                  WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return winhttp_error(GetLastError());
  configure_session(session.get());
  return session;
}

// A session with the user's proxy settings: the system's automatic proxy
// where Windows offers it (8.1 and later), else the user's Internet settings.
Result<Internet> open_system_session(const std::wstring& user_agent, bool& system_decodes) {
  Internet session(WinHttpOpen(user_agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    IeProxyConfig ie;
    if (WinHttpGetIEProxyConfigForCurrentUser(&ie.config) && ie.config.lpszProxy) {
      session = Internet(WinHttpOpen(
          user_agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, ie.config.lpszProxy,
          ie.config.lpszProxyBypass ? ie.config.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0));
    } else {
      session = Internet(WinHttpOpen(user_agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
  }
  if (!session) return winhttp_error(GetLastError());
  system_decodes = configure_session(session.get());
  return session;
}

}  // namespace

Result<std::unique_ptr<HttpClient>> make_http_client(const HttpClientSettings& settings) {
  if (!is_valid_header_value(settings.user_agent)) return Error(std::string(errors::builder));
  bool system_decodes = false;
  Result<Internet> session = open_system_session(to_wide(settings.user_agent), system_decodes);
  if (!session) return session.error();
  try {
    return std::unique_ptr<HttpClient>(
        new WinHttpClient(std::move(*session), system_decodes, settings));
  } catch (const std::system_error& refused) {
    return Error("the HTTP client could not start its worker thread", Error(refused.what()));
  }
}

}  // namespace velmora
