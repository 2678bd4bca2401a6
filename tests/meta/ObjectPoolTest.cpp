// The effect pools: how they are built, which copy a request gets, what a missing template gives,
// the clearing at a scene change, the one manager of the run, and where interface effects are shown.

#include <string>
#include <typeinfo>
#include <vector>

#include "meta/EffectUnits.h"
#include "meta/SharedTemplates.h"
#include "meta/effects_test_support.h"
#include "platform/render/particle_system.h"

namespace makeover::fx_testing {
namespace {

/// A pooled effect that knows which template made it.
class TaggedUnit : public UnitParent {
 public:
  std::string tag;
};

/// Test templates "Test/Fx/<tag>" whose copies are objects named after the tag.
std::string TaggedTemplate(const std::string& tag) {
  const std::string path = "Test/Fx/" + tag;
  engine::Resources::RegisterFactory(path, [tag](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(tag, parent);
    object->AddComponent<TaggedUnit>()->tag = tag;
    return object;
  });
  return path;
}

class ObjectPoolTest : public EffectsTest {
 protected:
  static ObjectPoolerHaveScript& Pool(int index) {
    return *ObjectPoolManagerHaveScript::Instance->listPooler.at(static_cast<std::size_t>(index));
  }
  static UnitParent* Copy(int pool, int index) {
    return Pool(pool).PooledUnit.at(static_cast<std::size_t>(index));
  }
  /// Takes a copy of pool `index` and puts it in use, as an effect does.
  static UnitParent* Use(int index) {
    UnitParent* unit = ObjectPoolManagerHaveScript::Instance->Take(index);
    if (unit) unit->OnStart({1, 1, 1}, {0, 0});
    return unit;
  }
};

TEST_F(ObjectPoolTest, InitBuildsOnePoolerPerEntryWithInactiveCopiesInOrder) {
  const std::vector<UnitPoolerHaveScript> entries = {
      {TaggedTemplate("Star"), 2}, {TaggedTemplate("Puff"), 3}, {TaggedTemplate("Ring"), 1}};
  ObjectPoolManagerHaveScript* manager = ObjectPoolManagerHaveScript::Spawn(entries);
  ASSERT_EQ(manager, ObjectPoolManagerHaveScript::Instance);

  ASSERT_EQ(manager->listPooler.size(), entries.size());
  EXPECT_EQ(manager->AllPool, manager->listPooler);
  for (std::size_t p = 0; p < entries.size(); ++p) {
    SCOPED_TRACE(entries[p].unit);
    ObjectPoolerHaveScript* pooler = manager->listPooler[p];
    EXPECT_EQ(pooler->unitPooledObject, entries[p].unit);
    EXPECT_EQ(&pooler->transform().parent()->gameObject(), &manager->gameObject());
    ASSERT_EQ(pooler->PooledUnit.size(), static_cast<std::size_t>(entries[p].amount));
    for (UnitParent* unit : pooler->PooledUnit) {
      auto* tagged = dynamic_cast<TaggedUnit*>(unit);
      ASSERT_NE(tagged, nullptr);
      EXPECT_EQ("Test/Fx/" + tagged->tag, entries[p].unit) << "copies of the entry's own template";
      EXPECT_FALSE(unit->gameObject().activeSelf()) << "made free";
      EXPECT_EQ(unit->transform().parent(), &pooler->transform());
    }
  }
}

TEST_F(ObjectPoolTest, TakingGivesTheFirstFreeCopyAndADryPoolGrowsByOne) {
  ObjectPoolManagerHaveScript::Spawn({{TaggedTemplate("Star"), 2}});
  const std::vector<UnitParent*> made = Pool(0).PooledUnit;

  EXPECT_EQ(ObjectPoolManagerHaveScript::Instance->Take(0), made[0]);
  EXPECT_EQ(ObjectPoolManagerHaveScript::Instance->Take(0), made[0])
      << "a copy taken but not used is still free";
  EXPECT_EQ(Use(0), made[0]);
  EXPECT_EQ(Use(0), made[1]);

  // Dry: each request adds exactly one copy at the end.
  UnitParent* third = Use(0);
  ASSERT_EQ(Pool(0).PooledUnit.size(), 3u);
  EXPECT_EQ(third, Pool(0).PooledUnit[2]);
  EXPECT_NE(dynamic_cast<TaggedUnit*>(third), nullptr) << "grown from the same template";
  UnitParent* fourth = Use(0);
  ASSERT_EQ(Pool(0).PooledUnit.size(), 4u);
  EXPECT_EQ(fourth, Pool(0).PooledUnit[3]);

  // Handed back out of order: the earliest free copy comes first.
  Copy(0, 2)->OnClose();
  Copy(0, 1)->OnClose();
  EXPECT_EQ(Use(0), Copy(0, 1));
  EXPECT_EQ(Use(0), Copy(0, 2));
  EXPECT_EQ(Pool(0).PooledUnit.size(), 4u) << "no growth while copies are free";
  EXPECT_EQ(ActiveIn(0), 4);
}

struct MissingCase {
  const char* what;
  std::string path;
};

TEST_F(ObjectPoolTest, AMissingTemplateGivesBareCopiesWithOneLogLine) {
  engine::Resources::RegisterFactory("Test/Fx/NoUnit", [](engine::Transform* parent) {
    return engine::GameObject::Create("NoUnit", parent);
  });
  const std::vector<MissingCase> cases = {
      {"no such template", "Test/Fx/NotThere"},
      {"a template without a pooled effect", "Test/Fx/NoUnit"},
      {"no template named", ""},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log;
    ObjectPoolManagerHaveScript::Spawn({{c.path, 3}});
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    ASSERT_EQ(Pool(0).PooledUnit.size(), 3u);
    for (UnitParent* unit : Pool(0).PooledUnit) {
      ASSERT_NE(unit, nullptr);
      EXPECT_EQ(typeid(*unit), typeid(UnitParent)) << "a bare pooled object";
      EXPECT_FALSE(unit->gameObject().activeSelf());
      EXPECT_EQ(unit->transform().parent(), &Pool(0).transform());
    }
    // Growing later says nothing more.
    for (int i = 0; i < 4; ++i) Use(0);
    EXPECT_EQ(Pool(0).PooledUnit.size(), 4u);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    Step();
    // The refused copies of a template without a pooled effect are gone; only the bare ones are left.
    EXPECT_EQ(Pool(0).transform().children().size(), 4u);

    engine::GameObject::Destroy(&ObjectPoolManagerHaveScript::Instance->gameObject());
    Step();
    ASSERT_EQ(ObjectPoolManagerHaveScript::Instance, nullptr);
  }
}

TEST_F(ObjectPoolTest, TakingFromAPoolThatDoesNotExistLogsAndGivesNull) {
  ObjectPoolManagerHaveScript::Spawn({{TaggedTemplate("Star"), 1}, {TaggedTemplate("Puff"), 1}});
  for (int index : {2, 3, -1, 1000}) {
    SCOPED_TRACE(index);
    engine::LogCapture log;
    EXPECT_EQ(ObjectPoolManagerHaveScript::Instance->Take(index), nullptr);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
  }
  EXPECT_EQ(Pool(0).PooledUnit.size(), 1u);
  EXPECT_EQ(Pool(1).PooledUnit.size(), 1u);
}

TEST_F(ObjectPoolTest, ClearAllPoolMakesEveryPooledObjectInactive) {
  ObjectPoolManagerHaveScript::Spawn({{TaggedTemplate("Star"), 2}, {TaggedTemplate("Puff"), 1}});
  for (int i = 0; i < 3; ++i) Use(0);  // the third grows the pool
  Use(1);
  Step();
  ASSERT_EQ(ActiveIn(0), 3);
  ASSERT_EQ(ActiveIn(1), 1);

  ObjectPoolManagerHaveScript::Instance->ClearAllPool();
  EXPECT_EQ(ActiveIn(0), 0);
  EXPECT_EQ(ActiveIn(1), 0);
  EXPECT_EQ(Pool(0).PooledUnit.size(), 3u) << "the copies stay in their pool";
  EXPECT_EQ(Use(0), Copy(0, 0)) << "and are free again";
}

TEST_F(ObjectPoolTest, ASecondManagerDestroysItselfAndTheFirstStays) {
  ObjectPoolManagerHaveScript* first = ObjectPoolManagerHaveScript::Spawn({{TaggedTemplate("Star"), 2}});
  EXPECT_EQ(ObjectPoolManagerHaveScript::Spawn({{TaggedTemplate("Puff"), 4}}), first);

  engine::GameObject* other = engine::GameObject::Create("AnotherPoolManager");
  other->AddComponent<ObjectPoolManagerHaveScript>();
  engine::Ref<engine::GameObject> otherRef(other);
  Step();

  EXPECT_FALSE(otherRef);
  EXPECT_EQ(ObjectPoolManagerHaveScript::Instance, first);
  ASSERT_EQ(first->listPooler.size(), 1u);
  EXPECT_EQ(first->listPooler[0]->unitPooledObject, "Test/Fx/Star");
  EXPECT_EQ(first->listPooler[0]->PooledUnit.size(), 2u);
}

// ---- world effects ----

TEST_F(ObjectPoolTest, AParticleBurstEmitsItsCountAndGoesBackWhenItsLastParticleIsGone) {
  RegisterSharedTemplates();
  MakeCamera();
  ObjectPoolManagerHaveScript::Spawn(ObjectPoolManagerHaveScript::DefaultPools());
  struct Case {
    int pool;
    int count;
  };
  // The sparkle over a chosen look and the puff of a spawned object; each particle lives 0.45 to 0.8 s.
  for (const Case& c :
       {Case{ObjectPoolManagerHaveScript::SPARKLE, 18}, Case{ObjectPoolManagerHaveScript::SPAWN, 14}}) {
    SCOPED_TRACE(::testing::Message() << "pool " << c.pool);
    auto* burst = dynamic_cast<ParticleBurstUnit*>(ObjectPoolManagerHaveScript::Instance->Take(c.pool));
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(burst->particles, nullptr);
    burst->OnStart({1, 1, 1}, {1.5f, -2});
    EXPECT_EQ(burst->particles->particleCount(), c.count);
    EXPECT_TRUE(Near(burst->transform().position().xy(), {1.5f, -2}, 1e-6f));
    Step(6);
    burst->OnStart({1, 1, 1}, {0, 0});  // started again while it plays: a fresh burst, not a second one
    EXPECT_EQ(burst->particles->particleCount(), c.count);

    const float started = engine::Time::time();
    Step(26);  // 0.43 s: no particle has run out yet
    EXPECT_TRUE(burst->gameObject().activeSelf());
    ASSERT_TRUE(RunUntil([burst] { return !burst->gameObject().activeSelf(); }, 60));
    EXPECT_LE(engine::Time::time() - started, 0.8f + 2.5f / 60);
    EXPECT_EQ(ActiveIn(c.pool), 0);
  }
}

// ---- interface effects ----

TEST_F(ObjectPoolTest, AnInterfaceIconIsShownWhereTheMainCameraSeesItsWorldPoint) {
  RegisterSharedTemplates();
  engine::Camera* cam = MakeCamera();
  ObjectPoolManagerHaveScript::Spawn({{ObjectPoolManagerHaveScript::kCashIconPath, 1}});
  auto* icon = dynamic_cast<CashIconUnit*>(Copy(0, 0));
  ASSERT_NE(icon, nullptr) << "the cash icon is an interface unit";
  auto* rect = icon->gameObject().GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);

  struct Case {
    engine::Vec2 camAt;
    float camSize;
    engine::Vec2 world;
  };
  for (const Case& c :
       {Case{{0, 0}, 5, {1.2f, -2.5f}}, Case{{3, 1}, 4, {4, 2}}, Case{{-2, 6}, 7.5f, {-5.5f, 0.25f}}}) {
    SCOPED_TRACE(::testing::Message()
                 << "camera at " << c.camAt.x << "," << c.camAt.y << " size " << c.camSize);
    cam->transform().SetPosition({c.camAt.x, c.camAt.y, -10});
    cam->SetOrthographicSize(c.camSize);
    icon->OnStart({1, 1, 1}, c.world);
    ASSERT_TRUE(icon->gameObject().activeInHierarchy());
    const engine::Vec2 expected = cam->WorldToScreenPoint({c.world.x, c.world.y, 0}).xy();
    EXPECT_TRUE(Near(rect->ScreenPosition(), expected, 0.05f));
    EXPECT_TRUE(Near(icon->WorldPosition().xy(), c.world, 1e-6f));
    icon->SetWorldPosition({c.world.x + 1, c.world.y - 1, 0});
    EXPECT_TRUE(
        Near(rect->ScreenPosition(), cam->WorldToScreenPoint({c.world.x + 1, c.world.y - 1, 0}).xy(), 0.05f));
    icon->OnClose();
  }

  // Placed while hidden, shown after the camera moved: it shows where the camera sees it now.
  cam->transform().SetPosition({0, 0, -10});
  cam->SetOrthographicSize(5);
  icon->SetWorldPosition({1, 1, 0});
  cam->transform().SetPosition({-1.5f, 2, -10});
  icon->gameObject().SetActive(true);
  EXPECT_TRUE(Near(rect->ScreenPosition(), cam->WorldToScreenPoint({1, 1, 0}).xy(), 0.05f));
}

TEST_F(ObjectPoolTest, TheEffectPointOfALabelIsItsPivotInTheWorld) {
  engine::Camera* cam = MakeCamera({1, -2}, 6);
  engine::GameObject* canvas = MakeCanvas();
  // The screen is the canvas reference (1080 × 1920), so a canvas unit is a pixel: the label's pivot,
  // its top-right corner, lies 60 px left and 80 px down of the screen's top-right corner.
  engine::Text* label = MakeLabel(canvas, {1, 1}, {-60, -80});
  const engine::Vec3 expected = cam->ScreenToWorldPoint({1020, 1840, 0});
  EXPECT_TRUE(Near(EffectWorldPosition(label->gameObject()).xy(), expected.xy(), 1e-3f));

  engine::GameObject* thing = engine::GameObject::Create("Thing");
  thing->transform().SetPosition({2.5f, 3.5f, 0});
  EXPECT_TRUE(Near(EffectWorldPosition(*thing).xy(), {2.5f, 3.5f}, 1e-6f)) << "a world object: its position";
}

}  // namespace
}  // namespace makeover::fx_testing
