/*
 * Checks that libcurl loads with every function the client needs, that a second call returns the
 * same table, and that make_http_client can build a client on top of it.
 */
#include <gtest/gtest.h>

#include "os/curl_library_posix.h"
#include "os/http_client.h"

namespace velmora {
namespace {

TEST(CurlLibrary, LoadsOnceWithEveryFunction) {
  Result<const CurlLibrary*> first = curl_library();
  ASSERT_TRUE(first) << first.error().message();
  const CurlLibrary& curl = **first;
  EXPECT_NE(curl.global_init, nullptr);
  EXPECT_NE(curl.easy_init, nullptr);
  EXPECT_NE(curl.easy_setopt, nullptr);
  EXPECT_NE(curl.easy_perform, nullptr);
  EXPECT_NE(curl.easy_cleanup, nullptr);
  EXPECT_NE(curl.easy_strerror, nullptr);
  EXPECT_NE(curl.slist_append, nullptr);
  EXPECT_NE(curl.slist_free_all, nullptr);
  EXPECT_NE(curl.url, nullptr);
  EXPECT_NE(curl.url_cleanup, nullptr);
  EXPECT_NE(curl.url_set, nullptr);
  EXPECT_NE(curl.url_get, nullptr);
  EXPECT_NE(curl.url_strerror, nullptr);
  EXPECT_NE(curl.free, nullptr);
  EXPECT_NE(curl.version_info, nullptr);
  // The functions are libcurl's own, not stand-ins.
  EXPECT_STREQ(curl.easy_strerror(CURLE_OK), "No error");

  Result<const CurlLibrary*> second = curl_library();
  ASSERT_TRUE(second);
  // The same pointer shows that the load ran once and that both calls share the one static table.
  EXPECT_EQ(*second, *first);
}

TEST(CurlLibrary, ClientBuildsOnTheLoadedLibrary) {
  HttpClientSettings settings;
  settings.user_agent = "velmora-test";
  Result<std::unique_ptr<HttpClient>> client = make_http_client(settings);
  // On failure, prints the message and, when there is one, its cause, since make_http_client
  // reports a loader failure as the cause of a builder error.
  ASSERT_TRUE(client) << client.error().message()
                      << (client.error().cause() ? " | " + client.error().cause()->message() : "");
  EXPECT_NE(client->get(), nullptr);
}

}  // namespace
}  // namespace velmora
