/*
 * Tests check_entry_name on names that must pass and names that must be refused, and pins the
 * exact refusal message once.
 */
#include "download/entry_name.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Each name here only resembles a refused one: dots inside a component, or a device stem followed
// by more characters ("console", "com10", "nullable").
TEST(EntryName, AcceptsPlainRelativeNames) {
  for (const char* name :
       {"release", "bin/javaw.exe", "lib/security/cacerts", "legal\\java.base\\LICENSE",
        "a.b/.hidden/c..d", "lib/console.jar", "bin/com10", "nullable", "bin/COM\xE2\x81\xB4",
        "LPT\xC2\xB9\xC2\xB9"}) {  // COM⁴ and LPT¹¹ are no devices
    EXPECT_TRUE(check_entry_name(name)) << name;
  }
}

// Each case trips one rule: a leading separator, a colon, an empty or dot-and-space-only
// component, a control byte, or a device stem found after cutting at the first dot and trimming
// spaces.
TEST(EntryName, RefusesNamesThatLeaveTheRuntimeDirectory) {
  for (const char* name :
       {"", "/etc/passwd", "\\Windows\\evil.dll", "\\\\server\\share\\x", "C:\\x", "C:x", "..",
        "../x", "a/../../x", "a\\..\\..\\x", "a/..", "./x", "a//b", "bin/java.exe:stream",
        "a/.../b", "a/. ./b", "a/\x01", "bin/NUL", "bin/con.txt", "lib/Com1.dll", "lpt9",
        "aux .txt",
        // COM¹, lpt².txt, LPT³ and com¹ with a space before the dot
        "bin/COM\xC2\xB9", "lpt\xC2\xB2.txt", "a/LPT\xC2\xB3", "com\xC2\xB9 .log"}) {
    Status s = check_entry_name(name);
    ASSERT_FALSE(s) << name;
    EXPECT_NE(s.error().message().find("Refusing manifest entry"), std::string::npos);
  }
  // Only this check fixes the full text, including how quote_bytes renders the name.
  EXPECT_EQ(
      check_entry_name("../x").error().message(),
      "Refusing manifest entry \"../x\": its name would place it outside the runtime directory");
}

}  // namespace
}  // namespace velmora
