/*
 * Exercises the object model: component hooks, deferred destruction, transform hierarchies, scene
 * changes and notifications. Recorder components append each hook call to one shared list, so
 * tests can compare the exact order across objects. The fixture empties the world first and the
 * list second, because destroying leftovers may itself record calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/notification.h"
#include "platform/core/world.h"

namespace engine {
namespace {

std::vector<std::string> g_calls;

// The tag tells apart the calls of several recorders in the shared list.
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "c") : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().DestroyAll();
    g_calls.clear();
  }
  void TearDown() override { World::Get().DestroyAll(); }
};

TEST_F(ObjectTest, HooksFollowActivationAndDestruction) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  // Deactivated before the component is added, so Awake has to wait for the first activation.
  parent->SetActive(false);
  child->AddComponent<Recorder>("child");
  EXPECT_TRUE(g_calls.empty()) << "an inactive object is not woken";
  parent->SetActive(true);
  parent->SetActive(false);
  GameObject::Destroy(parent);
  // Destroy only marks the object; this call carries it out. OnDisable appears once in the list
  // because the object was already inactive by then.
  World::Get().DestroyPending();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable", "child.OnDisable",
                                               "child.OnDestroy"}));
  EXPECT_EQ(World::Get().objectCount(), 0u);
}

TEST_F(ObjectTest, DisabledComponentAwakesButIsNotEnabled) {
  GameObject* g = GameObject::Create("g");
  // The batch holds back the hooks, giving the test time to disable the component before Awake and
  // OnEnable would run.
  World::Get().BeginBatch();
  auto* r = g->AddComponent<Recorder>();
  r->SetEnabled(false);
  World::Get().EndBatch();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake"}));
  r->SetEnabled(true);
  EXPECT_EQ(g_calls.back(), "c.OnEnable");
}

TEST_F(ObjectTest, DestroyIsDeferredAndTokensExpire) {
  GameObject* g = GameObject::Create("g");
  // The reference tracks the object's lifetime, not its destroyed mark, so it turns false only
  // after DestroyPending.
  Ref<GameObject> ref(g);
  GameObject::Destroy(g);
  EXPECT_TRUE(g->destroyed());
  EXPECT_TRUE(ref) << "the object lives until the end of the frame";
  World::Get().DestroyPending();
  EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, WorldPoseComposesThroughParents) {
  GameObject* parent = GameObject::Create("p");
  parent->transform().SetLocalPosition({10, 0, 1});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("c", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 2});
  // The parent's scale, rotation and position apply in that order: (1, 0) becomes (2, 0), then (0,
  // 2) after 90 degrees, then (10, 2). Depth adds up to 1 + 2 * 1 = 3.
  Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  EXPECT_NEAR(child->transform().rotation(), 90, 1e-5);

  // Setting a world position has to undo the parent's pose: (-6, 4) from the parent, turned back
  // to (4, 6) and halved, gives a local (2, 3).
  child->transform().SetPosition({4, 4, 0});
  Vec3 back = child->transform().position();
  EXPECT_NEAR(back.x, 4, 1e-4);
  EXPECT_NEAR(back.y, 4, 1e-4);

  // Re-parenting to the root keeps the world pose.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 4, 1e-4);
  // The parent's scale of 2 moves into the child's local scale, which was 1.
  EXPECT_NEAR(child->transform().localScale().x, 2, 1e-5);
}

TEST_F(ObjectTest, SiblingOrderAndFind) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", &root->transform());
  GameObject* b = GameObject::Create("b", &root->transform());
  GameObject* c = GameObject::Create("c", &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 0);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  EXPECT_EQ(root->transform().GetChild(1), &a->transform());
  // An index past the end is clamped: with two children, 5 means the last place, 1.
  b->transform().SetSiblingIndex(5);
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform().Find("b/c"), &c->transform());
  EXPECT_EQ(root->transform().Find("b/x"), nullptr);
  EXPECT_EQ(GameObject::Find("c"), c);
  b->SetActive(false);
  EXPECT_EQ(GameObject::Find("c"), nullptr) << "Find sees only active objects";
}

TEST_F(ObjectTest, PersistentObjectsSurviveASceneChange) {
  GameObject* keep = GameObject::Create("keep");
  GameObject::Create("child", &keep->transform())->AddComponent<Recorder>("kept");
  GameObject::DontDestroyOnLoad(keep);
  GameObject::Create("scene")->AddComponent<Recorder>("scene");
  // Drops the Awake and OnEnable calls from the setup, so the list shows only what the scene
  // change causes.
  g_calls.clear();
  World::Get().DestroyScene();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"scene.OnDisable", "scene.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("keep"), keep);
  // The child was never marked persistent itself; it survives through its parent.
  EXPECT_NE(GameObject::Find("child"), nullptr);
}

TEST(NotificationTest, RaisesInOrderAndToleratesChangesDuringARaise) {
  Notification n;
  std::vector<int> seen;
  // Captured by reference, because the id exists only after the second Add, while the first
  // handler must already refer to it.
  Notification::Id second = 0;
  n.Add([&] {
    seen.push_back(1);
    n.Remove(second);                   // removed before its turn: not called
    n.Add([&] { seen.push_back(9); });  // added during the raise: called next time
  });
  second = n.Add([&] { seen.push_back(2); });
  n.Add([&] { seen.push_back(3); });
  n.Raise();
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  seen.clear();
  n.Raise();
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 9}));
  // Each raise adds one more handler: 1 and 3 remain, plus one 9 from each of the two raises.
  EXPECT_EQ(n.Count(), 4u);
  n.Clear();
  n.Raise();
  EXPECT_EQ(n.Count(), 0u);
}

}  // namespace
}  // namespace engine
