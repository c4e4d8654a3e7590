#include "download/fetch.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include "download/local_world.h"
#include "download/runtime_index.h"
#include "os/sha1.h"

namespace velmora {
namespace {

using testing::LocalWorld;

constexpr BodySize any_size{document_size_ceiling, false};

// Short limits keep the slow cases quick; the server waits well past them.
HttpClientSettings quick_settings() {
  HttpClientSettings settings = compiled_client_settings();
  settings.head_timeout = std::chrono::milliseconds(2500);
  settings.body_stall = std::chrono::milliseconds(2500);
  settings.body_floor_after = std::chrono::milliseconds(2500);
  return settings;
}

std::string body_text() {
  std::string body;
  for (int i = 0; body.size() < 200000; ++i) body += "line " + std::to_string(i) + " of the body\n";
  return body;
}

// "message | cause" of a failure, or "ok:<size>" with the body compared.
std::string outcome(const Result<std::string>& r, const std::string& expected_body) {
  if (r)
    return *r == expected_body ? "ok" : "wrong body of " + std::to_string(r->size()) + " bytes";
  std::string text = r.error().message();
  if (r.error().cause()) text += " | " + r.error().cause()->message();
  return text;
}

class Fetch : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = LocalWorld::find();
    if (!world_) GTEST_SKIP() << "needs the test kit (run through ctest)";
    body_ = body_text();
    url_ = world_->put("fetch/body.txt", body_);
    auto client = build_client(quick_settings());
    ASSERT_TRUE(client) << client.error().message();
    client_ = std::move(*client);
  }

  // The body's address with fault prefixes in front of its path.
  std::string faulty(const std::string& prefixes) const {
    return world_->base() + prefixes + "/files/fetch/body.txt";
  }

  std::optional<LocalWorld> world_;
  std::string body_, url_;
  std::unique_ptr<HttpClient> client_;
};

TEST_F(Fetch, FaultTable) {
  struct Case {
    std::string prefixes;
    std::string expected;  // {url} stands for the address fetched
  };
  const Case cases[] = {
      {"", "ok"},
      {"/_gzip", "ok"},
      {"/_deflate", "ok"},
      {"/_redirect/10", "ok"},
      {"/_redirect/11", "error following redirect for url ({url}) | too many redirects"},
      {"/_slowhead/7000", "error sending request for url ({url}) | operation timed out"},
      // The head limit covers the whole head, however slowly it trickles in,
      // and every redirect on the way, however quick each hop is on its own.
      {"/_slowhops/4/1000", "error sending request for url ({url}) | operation timed out"},
      // A body that stops fails; one that keeps moving at a fair rate finishes
      // however far past every limit it goes (200 kB at 50 kB/s), and one that
      // keeps moving below the rate floor fails once the floor applies.
      {"/_slowbody/7000", "error decoding response body for url ({url}) | operation timed out"},
      {"/_trickle/10000/200", "ok"},
      {"/_trickle/1000/900", "error decoding response body for url ({url}) | operation timed out"},
      {"/_truncate", "error decoding response body for url ({url})"},
      {"/_drop", "error sending request for url ({url})"},
  };
  for (const Case& c : cases) {
    std::string url = faulty(c.prefixes);
    std::string expected = c.expected;
    if (auto at = expected.find("{url}"); at != std::string::npos) expected.replace(at, 5, url);
    std::string got = outcome(fetch_bytes(*client_, url, any_size), body_);
    // The lower-level reason of a broken transfer is the system's own text.
    if (c.prefixes == "/_truncate" || c.prefixes == "/_drop") got = got.substr(0, got.find(" | "));
    EXPECT_EQ(got, expected) << c.prefixes;
  }
}

// The compiled-in limits at their real length, both cases at once so the
// pair costs one minute: a body that stalls for 31 s fails, and a body that
// takes a minute but keeps arriving at about 20 kB/s succeeds.
TEST_F(Fetch, RealLimitsFailAStalledBodyAndFinishASlowSteadyOne) {
  std::string big;
  while (big.size() < 1200000) big += body_;
  big.resize(1200000);
  world_->put("fetch/big.bin", big);
  std::string stalled = world_->base() + "/_slowbody/31000/files/fetch/body.txt";
  std::string steady = world_->base() + "/_trickle/20000/1000/files/fetch/big.bin";
  auto fetch_with_compiled_limits = [](const std::string& url, const std::string& expected) {
    auto client = build_client(compiled_client_settings());
    if (!client) return client.error().message();
    return outcome(fetch_bytes(**client, url, any_size), expected);
  };
  std::string stalled_outcome;
  std::thread other([&] { stalled_outcome = fetch_with_compiled_limits(stalled, body_); });
  std::string steady_outcome = fetch_with_compiled_limits(steady, big);
  other.join();
  EXPECT_EQ(stalled_outcome,
            "error decoding response body for url (" + stalled + ") | operation timed out");
  EXPECT_EQ(steady_outcome, "ok");
}

// A head sent one byte a second never completes within the limit, although
// bytes keep coming. The test kit's listener for it is reached directly: a
// redirect to another port would test the system's redirects instead.
TEST_F(Fetch, HeadLimitCoversAHeadSentByteByByte) {
  Result<std::string> port = fetch_text(*client_, world_->base() + "/_trickleport", any_size);
  ASSERT_TRUE(port) << port.error().message();
  std::string url = "http://127.0.0.1:" + *port + "/1000/files/fetch/body.txt";
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(outcome(fetch_bytes(*client_, url, any_size), body_),
            "error sending request for url (" + url + ") | operation timed out");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// The digest worked out while the body arrived is that of the bytes handed
// over: decoded, and of the last response only.
TEST_F(Fetch, DigestIsOfTheBodyHandedOver) {
  for (const char* prefixes : {"", "/_gzip", "/_redirect/3", "/_status/500"}) {
    Result<FetchedBytes> fetched = fetch_bytes_hashed(*client_, faulty(prefixes), any_size);
    ASSERT_TRUE(fetched) << prefixes << ": " << fetched.error().message();
    ASSERT_TRUE(fetched->sha1) << prefixes;
    EXPECT_EQ(*fetched->sha1, *sha1_digest(fetched->bytes)) << prefixes;
    if (std::string_view(prefixes) != "/_status/500") {
      EXPECT_EQ(fetched->bytes, body_) << prefixes;
    }
  }
}

// The process's peak resident memory so far.
std::uint64_t peak_memory() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
#endif
}

// No body takes more than its limit, however it is sent: a gzip body that
// decodes to 4 GB, a body that never ends, a length announced too large.
TEST_F(Fetch, BodiesStopAtTheirLimit) {
  const std::string too_large =
      "error decoding response body for url ({url}) | the body is larger than expected";
  const BodySize one_mb{1 << 20, false};
  struct Case {
    std::string url;
    BodySize size;
  };
  const Case cases[] = {
      {world_->base() + "/_gzipbomb/4096", one_mb},
      {world_->base() + "/_endless", one_mb},
      {url_, BodySize{body_.size() - 1, true}},
  };
  for (const Case& c : cases) {
    std::string expected = too_large;
    expected.replace(expected.find("{url}"), 5, c.url);
    std::string got = outcome(fetch_bytes(*client_, c.url, c.size), "");
#ifdef _WIN32
    // A system that does not decode gzip cannot use such a body at all.
    if (c.url.find("_gzipbomb") != std::string::npos &&
        got.find("the body's content encoding cannot be decoded") != std::string::npos) {
      continue;
    }
#endif
    EXPECT_EQ(got, expected);
  }
  // A body that just fits passes.
  EXPECT_EQ(outcome(fetch_bytes(*client_, url_, BodySize{body_.size(), true}), body_), "ok");
  EXPECT_LT(peak_memory(), 512ull << 20);
}

TEST_F(Fetch, SendsTheUserAgentAndAcceptsAnything) {
  Result<std::string> headers = fetch_text(*client_, world_->base() + "/_headers/x", any_size);
  ASSERT_TRUE(headers) << headers.error().message();
  EXPECT_NE(headers->find("user-agent: " + compiled_client_settings().user_agent + "\n"),
            std::string::npos)
      << *headers;
  EXPECT_NE(headers->find("accept: */*\n"), std::string::npos) << *headers;
#ifndef _WIN32
  // libcurl decodes both, so it announces both.
  EXPECT_NE(headers->find("accept-encoding: gzip, deflate\n"), std::string::npos) << *headers;
#endif
}

TEST_F(Fetch, StatusIsNotExamined) {
  Result<std::string> page = fetch_bytes(*client_, faulty("/_status/500"), any_size);
  ASSERT_TRUE(page) << page.error().message();
  EXPECT_NE(page->find("<h1>Error 500</h1>"), std::string::npos);
}

TEST_F(Fetch, UnusableAddressesFailBeforeSending) {
  EXPECT_EQ(outcome(fetch_bytes(*client_, "ftp://127.0.0.1/x", any_size), ""),
            "builder error for url (ftp://127.0.0.1/x) | URL scheme is not allowed");
  // A redirect to such an address cannot be formed either. WinHTTP only
  // says that it did not follow.
  std::string redirected = faulty("/_redirectto/ftp");
  std::string target = "ftp://" + world_->base().substr(7) + "/files/fetch/body.txt";
#ifdef _WIN32
  EXPECT_EQ(outcome(fetch_bytes(*client_, redirected, any_size), ""),
            "error following redirect for url (" + redirected + ") | too many redirects");
#else
  EXPECT_EQ(outcome(fetch_bytes(*client_, redirected, any_size), ""),
            "builder error for url (" + target + ") | URL scheme is not allowed");
#endif
  Result<std::string> relative = fetch_bytes(*client_, "no address", any_size);
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error().message(), "builder error");
  Result<std::string> refused = fetch_bytes(*client_, "http://127.0.0.1:1/x", any_size);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "error sending request for url (http://127.0.0.1:1/x)");
}

TEST_F(Fetch, JsonThatDoesNotReadIsADecodingError) {
  std::string url = faulty("/_status/404");
  Result<RuntimeIndex> index = fetch_json(*client_, url, read_runtime_index);
  ASSERT_FALSE(index);
  EXPECT_EQ(index.error().message(), "error decoding response body for url (" + url + ")");
  ASSERT_NE(index.error().cause(), nullptr);
  EXPECT_EQ(index.error().cause()->message(), "expected value at line 1 column 1");
}

TEST_F(Fetch, TextIsDecodedByItsCharset) {
  // Served as application/octet-stream: no charset, so UTF-8, and a
  // byte-order mark is dropped.
  std::string url = world_->put("fetch/bom.txt", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F \xFF end");
  Result<std::string> text = fetch_text(*client_, url, any_size);
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text, "gr\xC3\xBC\xC3\x9F \xEF\xBF\xBD end");
}

void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  if (value.empty())
    unsetenv(name);
  else
    setenv(name, value.c_str(), 1);
#endif
}

// The proxy comes from the environment: the test kit serves proxied requests
// too, so a host that does not exist answers through it.
TEST_F(Fetch, ProxyFromTheEnvironment) {
  const std::string unreachable = "http://velmora-test.invalid/files/fetch/body.txt";
  for (const char* name : {"HTTP_PROXY", "http_proxy"}) {
    set_env(name, world_->base());
    auto client = build_client(quick_settings());
    ASSERT_TRUE(client);
    std::string got = outcome(fetch_bytes(**client, unreachable, any_size), body_);
    set_env("NO_PROXY", "velmora-test.invalid");
    auto bypassing = build_client(quick_settings());
    ASSERT_TRUE(bypassing);
    Result<std::string> direct = fetch_bytes(**bypassing, unreachable, any_size);
    set_env("NO_PROXY", "");
    set_env(name, "");
    EXPECT_EQ(got, "ok") << name;
    EXPECT_FALSE(direct) << name;
  }
}

TEST(BuildClient, RefusesAUserAgentThatIsNoHeaderValue) {
  HttpClientSettings settings = compiled_client_settings();
  EXPECT_EQ(settings.user_agent.rfind("velmora-native-bootstrap 1.0 (", 0), 0u);
  EXPECT_EQ(settings.user_agent.back(), ')');
  settings.user_agent = "velmora-native-bootstrap 1.0 (https://x\n)";
  auto client = build_client(settings);
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error().message(), "builder error");
}

}  // namespace
}  // namespace velmora
