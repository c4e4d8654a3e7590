/*
 * Checks that OS errors read as the system text with the code appended, that at_path appends after
 * that suffix, and that a Result holds either a value or an error whose cause stays reachable.
 */
#include "base/error.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Error, OsErrorsReadAsTheSystemText) {
  EXPECT_EQ(Error::os("Access is denied.", 5).message(), "Access is denied. (os error 5)");
  EXPECT_EQ(Error::os("File exists", 17).at_path("/tmp/.tmpAbCdEf").message(),
            "File exists (os error 17) at path /tmp/.tmpAbCdEf");
}

TEST(Error, ResultHoldsValueOrErrorAndKeepsTheCause) {
  Result<int> good = 7;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);

  Result<int> bad = Error("outer", Error("inner"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "outer");
  ASSERT_NE(bad.error().cause(), nullptr);
  EXPECT_EQ(bad.error().cause()->message(), "inner");
}

}  // namespace
}  // namespace velmora
