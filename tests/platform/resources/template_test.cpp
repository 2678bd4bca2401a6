/*
 * Instantiates templates from fixture files and inline JSON and checks the built objects or, for a
 * faulty template, the null result and its log line. A registered reader function copies named
 * JSON fields into a component; references are paths from the template's root and lead to an
 * object or a component on it. Registry, world and resource cache are global, so tests set them up
 * and empty them again.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"

namespace engine {
namespace {

class TestHolder : public Component {
 public:
  float speed = 0;
  int count = 0;
  std::string label;
  TestHolder* target = nullptr;
  std::vector<Vec2> points;
  std::vector<Transform*> hands;
  int awakes = 0;
  void Awake() override { ++awakes; }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().DestroyAll();
    // Runs before each test, so registering the same name again has to be accepted. The name and
    // the keys below reappear in error messages, as in "TestHolder.count".
    ComponentRegistry::Register<TestHolder>("TestHolder", [](TestHolder& h, TemplateReader& r) {
      r.Read("speed", h.speed);
      r.Read("count", h.count);
      r.Read("label", h.label);
      r.ReadRef("target", h.target);
      r.Read("points", h.points);
      r.ReadRefList("hands", h.hands);
    });
    // Joined with the macro as adjacent string literals, so MO_TEST_FIXTURES has to be a quoted
    // string.
    Resources::SetRoot(MO_TEST_FIXTURES "/templates");
  }
  void TearDown() override {
    World::Get().DestroyAll();
    Resources::ClearCache();
  }
};

TEST_F(TemplateTest, BuildsTheTreeWithFieldsAndReferences) {
  GameObject* g = Resources::Instantiate("Prefabs/Good");
  ASSERT_NE(g, nullptr);
  auto* h = g->GetComponent<TestHolder>();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(h->label, "hi");
  EXPECT_EQ(h->points, (std::vector<Vec2>{{0, 0}, {1, 0}}));
  // The path starts below the root and leaves out the root's own name.
  Transform* hand = g->transform().Find("Arm/Hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(h->target, hand->gameObject().GetComponent<TestHolder>());
  ASSERT_EQ(h->hands.size(), 2u);
  EXPECT_EQ(h->hands[0], hand);
  EXPECT_EQ(h->hands[1], &g->transform()) << "an empty path is the template root";
  EXPECT_FLOAT_EQ(g->transform().localScale().x, 2);
  EXPECT_EQ(h->awakes, 1);
  EXPECT_EQ(h->target->awakes, 0) << "the inactive hand is not woken";
  EXPECT_FALSE(hand->gameObject().activeSelf());
}

TEST_F(TemplateTest, RefusedTemplatesNameFileObjectAndField) {
  struct Case {
    const char* path;
    const char* expected;
  };
  for (const Case& c :
       {Case{"Prefabs/WrongType", "object \"Arm\": field TestHolder.count: expected an integer"},
        Case{"Prefabs/BadRef", "field TestHolder.target: no object at \"Nowhere\""},
        Case{"Prefabs/Truncated", "not valid JSON"}}) {
    LogCapture log;
    EXPECT_EQ(Resources::Instantiate(c.path), nullptr) << c.path;
    EXPECT_TRUE(log.Contains(c.expected)) << log.Text();
    // Skips the 8 characters of "Prefabs/", so "Prefabs/WrongType" is looked for as "WrongType".
    EXPECT_TRUE(log.Contains(std::string(c.path).substr(8))) << "the file is named: " << log.Text();
    EXPECT_EQ(log.Lines(), 1) << log.Text();
  }
  // A fault may be found after some objects are built, and those may still be waiting for
  // destruction. They have to be gone before the count is taken.
  World::Get().DestroyPending();
  EXPECT_EQ(World::Get().objectCount(), 0u) << "nothing of a refused template is left";
}

TEST_F(TemplateTest, MissingResourcesAreEmptyResults) {
  LogCapture log;
  EXPECT_EQ(Resources::Instantiate("Prefabs/Nothing"), nullptr);
  EXPECT_FALSE(Resources::LoadText("Texts/Nothing"));
  EXPECT_FALSE(Resources::FileFor("../etc/passwd", ".txt")) << "paths may not leave the asset folder";
  EXPECT_FALSE(Resources::FileFor("/etc/passwd", ".txt"));
  EXPECT_EQ(log.Lines(), 2);
}

TEST_F(TemplateTest, AMissingAssetFolderIsReported) {
  LogCapture log;
  // The capture starts before this call because SetRoot itself reports the folder. "Prefabs/Good"
  // exists under the earlier root, so the null below shows that the old folder is no longer
  // searched. The next SetUp puts the root back.
  Resources::SetRoot("/nonexistent/assets");
  EXPECT_TRUE(log.Contains("/nonexistent/assets"));
  EXPECT_EQ(Resources::Instantiate("Prefabs/Good"), nullptr);
}

TEST_F(TemplateTest, UnknownComponentTypeIsRefused) {
  LogCapture log;
  Json j = Json::parse(R"({"name": "x", "components": [{"type": "NoSuchThing"}]})");
  // The second argument is just a name for the log; no such file is read.
  EXPECT_EQ(InstantiateTemplate(j, "inline.json", nullptr), nullptr);
  EXPECT_TRUE(log.Contains("inline.json")) << log.Text();
  EXPECT_TRUE(log.Contains("NoSuchThing")) << log.Text();
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class Holder2 : public Component {
 public:
  Holder2* other = nullptr;
  std::vector<Holder2*> others;
};

// "Plain" exists but carries no Holder2, so the path resolves and the component lookup fails. In
// the list case the empty path is the root, which has one, so the first entry is good and the
// second alone spoils the list. There is no fixture here, so the test empties the world itself.
TEST(TemplateRefTest, AReferenceToTheWrongKindOfObjectIsRefusedWithItsField) {
  World::Get().DestroyAll();
  ComponentRegistry::Register<Holder2>("Holder2", [](Holder2& h, TemplateReader& r) {
    r.ReadRef("other", h.other);
    r.ReadRefList("others", h.others);
  });
  struct Case {
    const char* json;
    const char* field;
  };
  for (const Case& c : {Case{R"({"name": "r", "components": [{"type": "Holder2", "other": "Plain"}],
                                 "children": [{"name": "Plain"}]})",
                             "field Holder2.other: the object has no such component"},
                        Case{R"({"name": "r", "components": [{"type": "Holder2", "others": ["", "Plain"]}],
                                 "children": [{"name": "Plain"}]})",
                             "field Holder2.others: the object has no such component"}}) {
    LogCapture log;
    EXPECT_EQ(InstantiateTemplate(Json::parse(c.json), "refs.json", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(c.field)) << log.Text();
  }
  World::Get().DestroyAll();
}

}  // namespace
}  // namespace engine
