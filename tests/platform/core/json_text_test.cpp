#include <gtest/gtest.h>

#include <string>

#include "platform/core/json_text.h"

namespace engine {
namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
  return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonNestingTest, CountsArraysAndObjectsOutsideStrings) {
  struct Case {
    std::string text;
    bool refused;
  };
  const std::string objects128 = [] {
    std::string t;
    for (int i = 0; i < 127; ++i) t += "{\"a\":";
    t += "{}";
    for (int i = 0; i < 127; ++i) t += "}";
    return t;
  }();
  for (const Case& c : {
           Case{Nested(128), false},
           Case{Nested(129), true},
           Case{objects128, false},
           Case{"[" + objects128 + "]", true},
           Case{"{\"a\":[1,2,{\"b\":[]}],\"c\":{}}", false},
           // Brackets in strings are text, escaped quotes do not end a string.
           Case{"[\"" + std::string(500, '[') + "\"]", false},
           Case{"[\"\\\"" + std::string(500, '{') + "\"]", false},
           Case{"[\"\\\\\"" + Nested(200), true},
           // Closing brackets never make the count negative: later opening ones still count.
           Case{std::string(300, ']') + Nested(129), true},
           Case{"", false},
       }) {
    EXPECT_EQ(JsonNestingFault(c.text).has_value(), c.refused) << c.text.substr(0, 80);
  }
  EXPECT_EQ(JsonNestingFault(Nested(129)), "nested deeper than 128 levels");
  EXPECT_EQ(JsonNestingFault(Nested(5), 4), "nested deeper than 4 levels");
}

TEST(JsonNestingTest, ParsingRefusesDeepTextBeforeParsing) {
  std::string why;
  // A hundred thousand levels: the parser would take it, and the first walk over it would overflow.
  nlohmann::json deep = ParseJsonText(Nested(100000), &why);
  EXPECT_TRUE(deep.is_discarded());
  EXPECT_EQ(why, "nested deeper than 128 levels");

  why.clear();
  EXPECT_TRUE(ParseJsonText("{\"a\":", &why).is_discarded());
  EXPECT_EQ(why, "not valid JSON");

  why = "untouched";
  nlohmann::ordered_json fine = ParseJsonText<nlohmann::ordered_json>(Nested(128), &why);
  EXPECT_FALSE(fine.is_discarded());
  EXPECT_EQ(why, "untouched");
  EXPECT_TRUE(fine.is_array());
}

TEST(JsonNestingTest, AParsedValueIsMeasuredTheSameWayWithoutRecursion) {
  for (int depth : {1, 127, 128, 129}) {
    const nlohmann::json value = nlohmann::json::parse(Nested(depth));
    EXPECT_EQ(JsonTreeNestingFault(value).has_value(), depth > 128) << depth;
  }
  EXPECT_FALSE(JsonTreeNestingFault(nlohmann::json(5)));
  EXPECT_FALSE(JsonTreeNestingFault(nlohmann::json::parse(R"({"a":[1,{"b":"[[[["}]})"), 3));
  EXPECT_TRUE(JsonTreeNestingFault(nlohmann::json::parse(R"({"a":[1,{"b":[]}]})"), 3));
  // Far deeper than any stack would survive a recursive walk of.
  nlohmann::json deep = nlohmann::json::array();
  for (int i = 0; i < 200000; ++i) {
    nlohmann::json outer = nlohmann::json::array();
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  EXPECT_EQ(JsonTreeNestingFault(deep), "nested deeper than 128 levels");
}

}  // namespace
}  // namespace engine
