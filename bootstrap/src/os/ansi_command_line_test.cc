#include "os/ansi_command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace velmora {
namespace {

// A code page without "ë" and "Ż", and the short forms a volume keeps.
bool fits(std::string_view text) {
  return text.find("\xC3\xAB") == std::string_view::npos &&
         text.find("\xC5\xBB") == std::string_view::npos;
}

TEST(AnsiCommandLine, APathOutsideTheCodePageGoesAsItsShortFormWhereThereIsOne) {
  const std::map<std::string, std::string> short_forms = {
      {"C:\\Users\\Zo\xC3\xAB\\Temp\\.tmpAbC123\\abcdefginstaller.jar",
       "C:\\Users\\ZO~1\\Temp\\TMPABC~1\\ABCDEF~1.JAR"},
      {"C:\\Users\\Bob\\Temp\\x.jar", "C:\\Users\\Bob\\Temp\\x.jar"},
      // A volume without short names answers with the long form.
      {"D:\\Zo\xC3\xAB\\x.jar", "D:\\Zo\xC3\xAB\\x.jar"},
      // A short name that still holds the character is of no use either.
      {"E:\\\xC5\xBB\\x.jar", "E:\\\xC5\xBB~1\\X~1.JAR"},
  };
  int lookups = 0;
  const auto short_form = [&](std::string_view path) -> std::optional<std::string> {
    ++lookups;
    const auto found = short_forms.find(std::string(path));
    if (found == short_forms.end()) return std::nullopt;
    return found->second;
  };
  struct Case {
    std::string path, handed_over;
  };
  for (const Case& c : {
           Case{"C:\\Users\\Zo\xC3\xAB\\Temp\\.tmpAbC123\\abcdefginstaller.jar",
                "C:\\Users\\ZO~1\\Temp\\TMPABC~1\\ABCDEF~1.JAR"},
           Case{"C:\\Users\\Bob\\Temp\\x.jar", "C:\\Users\\Bob\\Temp\\x.jar"},
           Case{"D:\\Zo\xC3\xAB\\x.jar", "D:\\Zo\xC3\xAB\\x.jar"},
           Case{"E:\\\xC5\xBB\\x.jar", "E:\\\xC5\xBB\\x.jar"},
           Case{"F:\\Zo\xC3\xAB\\gone.jar", "F:\\Zo\xC3\xAB\\gone.jar"},  // no short form at all
       }) {
    EXPECT_EQ(path_for_ansi_command_line(c.path, fits, short_form), c.handed_over) << c.path;
  }
  EXPECT_EQ(lookups, 4) << "a path that fits is handed over without a lookup";
}

}  // namespace
}  // namespace velmora
