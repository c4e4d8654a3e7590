#include "download/json_records.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// A record of five string fields a to e: "ok " and their values, or the failure.
std::string read_five(std::string_view text) {
  json::Reader reader(text);
  std::string a, b, c, d, e;
  const auto field = [](std::string_view name, std::string& out) {
    return RecordField{name, [&out](json::Reader& r) { return r.read_string(out); }};
  };
  const bool read =
      read_record(reader, "struct Five",
                  {field("a", a), field("b", b), field("c", c), field("d", d), field("e", e)});
  if (!read || !reader.finish()) return reader.error().message();
  return "ok " + a + b + c + d + e;
}

// The table of seen fields is as long as the field list: a fifth field is
// neither written past its end nor left unchecked.
TEST(ReadRecord, EveryFieldOfALongListIsTracked) {
  EXPECT_EQ(read_five(R"({"a":"1","b":"2","c":"3","d":"4","e":"5"})"), "ok 12345");
  EXPECT_EQ(read_five(R"({"a":"1","b":"2","c":"3","d":"4"})"),
            "missing field `e` at line 1 column 33");
  EXPECT_EQ(read_five(R"({"e":"5","a":"1","b":"2","c":"3","d":"4","e":"6"})"),
            "duplicate field `e` at line 1 column 44");
}

TEST(ReadRecord, AnOptionalFieldKeepsItsDefaultWhenAbsent) {
  const auto read = [](std::string_view text) {
    json::Reader reader(text);
    std::string name, colour = "none";
    const bool ok =
        read_record(reader, "struct Named",
                    {{"name", [&](json::Reader& r) { return r.read_string(name); }},
                     {"colour", [&](json::Reader& r) { return r.read_string(colour); }, true}});
    if (!ok || !reader.finish()) return reader.error().message();
    return name + "/" + colour;
  };
  EXPECT_EQ(read(R"({"name":"a"})"), "a/none");
  EXPECT_EQ(read(R"({"colour":"red","name":"a"})"), "a/red");
  EXPECT_EQ(read(R"({"colour":"red"})"), "missing field `name` at line 1 column 16");
  EXPECT_EQ(read(R"({"name":"a","colour":"red","colour":"blue"})"),
            "duplicate field `colour` at line 1 column 35");
}

}  // namespace
}  // namespace velmora
