// The JSON lines `tavdb add` reads: every member as written, in order, duplicates included, and
// the refusals with reasons that never echo the input.
#include <gtest/gtest.h>

#include "tools/json_line.h"

namespace tav::tools {
namespace {

TEST(JsonLine, MembersComeBackAsWrittenDuplicatesIncluded) {
  std::string why;
  auto m = parse_json_object(R"( {"PERSON":"Zo\u00eb","N":-12.5,"B":true,"Z":null,"PERSON":"ANN","E":"\ud83d\ude00"} )",
                             why);
  ASSERT_TRUE(m) << why;
  ASSERT_EQ(m->size(), 6u);
  EXPECT_EQ((*m)[0].name, "PERSON");
  EXPECT_EQ((*m)[0].value.kind, JsonValue::kString);
  EXPECT_EQ((*m)[0].value.text, "Zo\xc3\xab");
  EXPECT_EQ((*m)[1].value.kind, JsonValue::kNumber);
  EXPECT_EQ((*m)[1].value.number, -12.5);
  EXPECT_EQ((*m)[2].value.kind, JsonValue::kBool);
  EXPECT_TRUE((*m)[2].value.boolean);
  EXPECT_EQ((*m)[3].value.kind, JsonValue::kNull);
  EXPECT_EQ((*m)[4].name, "PERSON");  // the second PERSON is not folded into the first
  EXPECT_EQ((*m)[4].value.text, "ANN");
  EXPECT_EQ((*m)[5].value.text, "\xf0\x9f\x98\x80");  // a surrogate pair is one character

  auto empty = parse_json_object("{}", why);
  ASSERT_TRUE(empty) << why;
  EXPECT_TRUE(empty->empty());
}

TEST(JsonLine, RefusalsSayWhyWithoutRepeatingTheInput) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"not json", "expected '{'"},
      {"", "expected '{'"},
      {"[1,2]", "expected '{'"},
      {R"({"A":[1]})", "arrays and objects"},
      {R"({"A":{"B":1}})", "arrays and objects"},
      {R"({"A":1} {"B":2})", "end of input"},
      {R"({"A":1}x)", "parse error"},
      {R"({"A":"\ud83d"})", "surrogate"},
      {R"({"A":1,})", "parse error"},
      {R"({"A" 1})", "parse error"},
      {"{\"A\":\"\x1b[2J\"}", "parse error"},  // a raw control character in a string
      {R"({"A":tru})", "parse error"},
      {"{\"A\":\"\xff\"}", "parse error"},  // not UTF-8
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(parse_json_object(c.line, why)) << c.line;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.line << ": " << why;
    EXPECT_EQ(why.find('\x1b'), std::string::npos) << why;
    EXPECT_EQ(why.find("last read"), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace tav::tools
