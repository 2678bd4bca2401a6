/*
 * Feeds very deep templates and oversized numbers to the template loader and checks that they are
 * refused with a message, not a crash or an infinite value. Depth is tested on JSON values built
 * by Chain, on the check TemplateDepthFault alone, and on a file read through Resources. World and
 * the resource cache are global, so the fixture empties them around its tests.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

// A chain of `depth` objects, each the only child of the one before; built by moving, so making it
// recurses nowhere.
Json Chain(int depth) {
  // Works from the deepest object outwards: Chain(3) starts with o3, wraps it in o2 and that in
  // o1. Chain(1) skips the loop and has no "children" at all.
  Json node = {{"name", "o" + std::to_string(depth)}};
  for (int level = depth - 1; level >= 1; --level) {
    Json parent = {{"name", "o" + std::to_string(level)}, {"children", Json::array()}};
    parent["children"].push_back(std::move(node));
    node = std::move(parent);
  }
  return node;
}

class TemplateDepthTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().DestroyAll(); }
  void TearDown() override {
    World::Get().DestroyAll();
    Resources::ClearCache();
  }
};

TEST_F(TemplateDepthTest, ChainsUpToTheBoundBuildAndDeeperOnesAreRefusedWithOneLine) {
  struct Case {
    int depth;
    bool built;
  };
  // 15 000 overflowed the stack of a release build; 1 000 that of a sanitizer build.
  for (const Case& c : {Case{1, true}, Case{kMaxTemplateDepth, true}, Case{kMaxTemplateDepth + 1, false},
                        Case{1000, false}, Case{15000, false}}) {
    const Json chain = Chain(c.depth);
    LogCapture log;
    GameObject* root = InstantiateTemplate(chain, "chain.json", nullptr);
    EXPECT_EQ(root != nullptr, c.built) << c.depth;
    if (c.built) {
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(log.Lines(), 0) << log.Text();
      const Transform* t = &root->transform();
      int levels = 1;
      while (!t->children().empty()) t = t->children()[0], ++levels;
      EXPECT_EQ(levels, c.depth);
    } else {
      EXPECT_EQ(log.Lines(), 1) << log.Text();
      EXPECT_TRUE(log.Contains("template chain.json: objects nested deeper than 64 levels")) << log.Text();
      // Counted without calling DestroyPending first, so even objects built and then marked for
      // destruction would show up here.
      EXPECT_EQ(World::Get().objectCount(), 0u) << "refused before anything is built";
    }
    World::Get().DestroyAll();
  }
}

TEST_F(TemplateDepthTest, DepthCountsObjectsThroughChildrenOnly) {
  EXPECT_FALSE(TemplateDepthFault(Chain(kMaxTemplateDepth)));
  EXPECT_EQ(TemplateDepthFault(Chain(3), 2), "objects nested deeper than 2 levels");
  // Deep data inside a component is no object depth; a wide tree is not deep.
  Json wide = {{"name", "root"}, {"children", Json::array()}};
  // The root and three levels below it make a depth of 4, however many of the 1501 objects stand
  // side by side.
  for (int i = 0; i < 500; ++i) wide["children"].push_back(Chain(3));
  EXPECT_FALSE(TemplateDepthFault(wide, 4));
  Json data = {{"name", "r"}, {"components", Json::array({{{"type", "X"}, {"v", Json::array({Json::array()})}}})}};
  EXPECT_FALSE(TemplateDepthFault(data, 1));
}

TEST_F(TemplateDepthTest, ADeepTemplateFileIsRefusedBeforeParsingWithALineNamingIt) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder / "Prefabs");
  {
    std::ofstream out(folder / "Prefabs" / "Deep.json");
    // Each round opens an object and an array, 40 000 levels in all, and nothing is closed. The
    // text is not valid JSON either, so the message about nesting shows that depth is checked
    // first.
    for (int i = 0; i < 20000; ++i) out << "{\"name\":\"o\",\"children\":[";
  }
  Resources::SetRoot(folder.Path());
  LogCapture log;
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Deep"), nullptr);
  EXPECT_EQ(Resources::Instantiate("Prefabs/Deep"), nullptr);
  EXPECT_TRUE(log.Contains("Prefabs/Deep.json: nested deeper than 128 levels")) << log.Text();
}

TEST(FloatFieldTest, ANumberPastAFloatsRangeIsRefusedNotMadeInfinite) {
  struct Case {
    const char* json;
    bool read;
  };
  // A float ends near 3.403e38, so -3.4e38 still fits. 1e308 is a finite double, and a plain cast
  // would make it infinite.
  for (const Case& c : {Case{"3.5", true}, Case{"-3.4e38", true}, Case{"1e308", false}, Case{"-1e39", false}}) {
    float out = 7;
    std::string why;
    EXPECT_EQ(FieldCodec<float>::Read(Json::parse(c.json), out, why), c.read) << c.json;
    if (!c.read) {
      EXPECT_EQ(why, "out of range for a float") << c.json;
      EXPECT_EQ(out, 7) << "the field keeps its value";
    }
  }
  Vec3 scale{1, 1, 1};
  std::string why;
  EXPECT_FALSE(FieldCodec<Vec3>::Read(Json::parse("[1e308, 1e308, 1]"), scale, why));
}

}  // namespace
}  // namespace engine
