// The touch ripple (a ripple from pool 3 where each touch begins, back in its pool when its animation
// ends) and the mirror effect that a skeleton's animation events switch on and off.

#include <string>
#include <vector>

#include "meta/EffectMirror.h"
#include "meta/EffectTouch.h"
#include "meta/SharedTemplates.h"
#include "meta/effects_test_support.h"
#include "platform/core/input.h"
#include "platform/ui/skeleton_graphic.h"

namespace makeover::fx_testing {
namespace {

/// A ripple that counts how often it was handed back.
class CountingRipple : public EffectTouchUnit {
 public:
  int closes = 0;
  void OnClose() override {
    ++closes;
    EffectTouchUnit::OnClose();
  }
};

class EffectTouchTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    RegisterSharedTemplates();
    cam_ = MakeCamera({1, -2}, 5);
  }

  /// The game's pools and the game's touch object, switched on.
  void MakeGameTouch() {
    ObjectPoolManagerHaveScript::Spawn(ObjectPoolManagerHaveScript::DefaultPools());
    touch_ = engine::Resources::Instantiate(DataManager::kEffectTouchPath);
    ASSERT_NE(touch_, nullptr);
    ASSERT_NE(touch_->GetComponent<EffectTouch>(), nullptr);
  }

  static ObjectPoolerHaveScript& Ripples() {
    return *ObjectPoolManagerHaveScript::Instance->listPooler.at(ObjectPoolManagerHaveScript::TOUCH);
  }
  static EffectTouchUnit* Ripple(int index) {
    return dynamic_cast<EffectTouchUnit*>(Ripples().PooledUnit.at(static_cast<std::size_t>(index)));
  }
  static bool InUse(int index) {
    return Ripples().PooledUnit.at(static_cast<std::size_t>(index))->gameObject().activeSelf();
  }

  /// One frame with the pointer at `at`, pressed or not.
  void Pointer(engine::Vec2 at, bool down) {
    engine::ScriptedInput::Push({at, down});
    Step();
  }

  /// The ripple plays "tab" once and stands where the camera sees the touch point.
  void ExpectPlayingAt(int index, engine::Vec2 screen) {
    SCOPED_TRACE(::testing::Message() << "ripple " << index);
    EffectTouchUnit* ripple = Ripple(index);
    ASSERT_NE(ripple, nullptr);
    ASSERT_TRUE(InUse(index));
    const engine::Vec2 world = cam_->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    EXPECT_TRUE(Near(ripple->WorldPosition().xy(), world, 1e-4f)) << "in world units";
    auto* rect = ripple->gameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(Near(rect->ScreenPosition(), screen, 0.05f)) << "drawn at the touch";
    ASSERT_NE(ripple->sa, nullptr);
    ASSERT_NE(ripple->sa->state(), nullptr);
    auto entry = ripple->sa->state()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetAnimation().name, "tab");
    EXPECT_FALSE(entry->Loop());
  }

  engine::Camera* cam_ = nullptr;
  engine::GameObject* touch_ = nullptr;
};

TEST_F(EffectTouchTest, ATouchStartsOneRippleWhereItBeginsAndANewTouchAnother) {
  MakeGameTouch();
  ASSERT_EQ(ActiveIn(ObjectPoolManagerHaveScript::TOUCH), 0);
  const engine::Vec2 p{300, 700}, q{820, 1500};

  Pointer(p, true);
  EXPECT_EQ(ActiveIn(ObjectPoolManagerHaveScript::TOUCH), 1);
  ExpectPlayingAt(0, p);

  // Holding (still or moving) starts nothing more.
  for (int i = 0; i < 4; ++i) Pointer(p, true);
  Pointer(p + engine::Vec2{40, 25}, true);
  EXPECT_EQ(ActiveIn(ObjectPoolManagerHaveScript::TOUCH), 1);
  Pointer(p, false);
  Pointer(p, false);
  EXPECT_EQ(ActiveIn(ObjectPoolManagerHaveScript::TOUCH), 1);

  // A new touch while the first ripple still plays takes another copy.
  Pointer(q, true);
  EXPECT_EQ(ActiveIn(ObjectPoolManagerHaveScript::TOUCH), 2);
  ExpectPlayingAt(1, q);
  EXPECT_TRUE(InUse(0));
  EXPECT_TRUE(Near(Ripple(0)->WorldPosition().xy(), cam_->ScreenToWorldPoint({p.x, p.y, 0}).xy(), 1e-4f))
      << "the first ripple stays where it began";
  Pointer(q, false);

  ASSERT_TRUE(RunUntil([] { return ActiveIn(ObjectPoolManagerHaveScript::TOUCH) == 0; }, 120));
  EXPECT_EQ(Ripples().PooledUnit.size(), 3u) << "the pool did not grow";
}

TEST_F(EffectTouchTest, ASwitchedOffTouchObjectStartsNoRipple) {
  MakeGameTouch();
  touch_->SetActive(false);
  Pointer({300, 700}, true);
  Pointer({300, 700}, false);
  EXPECT_EQ(ActiveIn(ObjectPoolManagerHaveScript::TOUCH), 0);
}

TEST_F(EffectTouchTest, ARippleGoesBackToItsPoolWhenItsAnimationCompletes) {
  // "tab" lasts 0.4 s; the ripple plays on while a popup has stopped game time.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(::testing::Message() << "time scale " << timeScale);
    MakeGameTouch();
    engine::Time::SetTimeScale(timeScale);
    Pointer({500, 900}, true);
    ASSERT_TRUE(InUse(0));
    const float started = engine::Time::unscaledTime();
    while (engine::Time::unscaledTime() - started < 0.4f - 2.5f / 60) {
      ASSERT_TRUE(InUse(0)) << "gone early, at " << engine::Time::unscaledTime() - started;
      Pointer({500, 900}, true);
    }
    ASSERT_TRUE(RunUntil([] { return !InUse(0); }, 3));
    EXPECT_LE(engine::Time::unscaledTime() - started, 0.4f + 1.5f / 60);
    Pointer({500, 900}, false);

    engine::Time::SetTimeScale(1);
    engine::GameObject::Destroy(touch_);
    engine::GameObject::Destroy(&ObjectPoolManagerHaveScript::Instance->gameObject());
    Step();
  }
}

TEST_F(EffectTouchTest, AReusedRippleCompletesOncePerPlay) {
  engine::Resources::RegisterFactory("Test/Fx/CountingRipple", [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create("CountingRipple", parent);
    object->AddComponent<engine::RectTransform>();
    auto* ripple = object->AddComponent<CountingRipple>();
    ripple->sa = object->AddComponent<engine::SkeletonGraphic>();
    ripple->sa->SetSkeletonPath(kRippleSkeleton);
    return object;
  });
  engine::Resources::RegisterFactory("Test/Fx/Plain", [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create("Plain", parent);
    object->AddComponent<UnitParent>();
    return object;
  });
  ObjectPoolManagerHaveScript::Spawn(
      {{"Test/Fx/Plain", 1}, {"Test/Fx/Plain", 1}, {"Test/Fx/Plain", 1}, {"Test/Fx/CountingRipple", 1}});
  engine::GameObject::Create("Touch")->AddComponent<EffectTouch>();
  auto* ripple = dynamic_cast<CountingRipple*>(Ripples().PooledUnit.at(0));
  ASSERT_NE(ripple, nullptr);

  for (int play = 1; play <= 3; ++play) {
    SCOPED_TRACE(::testing::Message() << "play " << play);
    Pointer({200.0f * play, 600}, true);
    Pointer({200.0f * play, 600}, false);
    ASSERT_TRUE(InUse(0));
    ASSERT_TRUE(RunUntil([] { return !InUse(0); }, 60));
    Step(5);
    EXPECT_EQ(ripple->closes, play) << "handed back once per play";
    EXPECT_EQ(Ripples().PooledUnit.size(), 1u) << "the same copy is reused";
  }
}

// ---- the mirror effect ----

class EffectMirrorTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    canvas_ = MakeCanvas();
    engine::GameObject* skeleton = engine::GameObject::Create("Mirror", &canvas_->transform());
    skeleton->AddComponent<engine::RectTransform>();
    sg_ = skeleton->AddComponent<engine::SkeletonGraphic>();
    ASSERT_TRUE(sg_->SetSkeletonPath(kEventSkeleton));
    effect_ = engine::GameObject::Create("Glow", &canvas_->transform());
    mirrorObject_ = engine::GameObject::Create("MirrorEffect", &canvas_->transform());
    mirror_ = mirrorObject_->AddComponent<EffectMirror>();
    mirror_->sg = sg_;
    mirror_->effect = effect_;
  }

  /// Track time of the animation on track 0.
  double TrackTime() const {
    auto entry = sg_->state()->GetCurrent(0);
    return entry ? entry->TrackTime() : -1;
  }

  engine::GameObject* canvas_ = nullptr;
  engine::SkeletonGraphic* sg_ = nullptr;
  engine::GameObject* effect_ = nullptr;
  engine::GameObject* mirrorObject_ = nullptr;
  EffectMirror* mirror_ = nullptr;
};

TEST_F(EffectMirrorTest, EventOneShowsTheEffectAndTheEndOfAnAnimationHidesIt) {
  ASSERT_TRUE(effect_->activeSelf());
  Step();
  EXPECT_FALSE(effect_->activeSelf()) << "hidden on the mirror's first frame";

  // "wave": "start" at 0 (shows nothing), "1" at 0.25, the end at 0.5.
  sg_->SetAnimation(0, "wave", false);
  ASSERT_TRUE(RunUntil([this] { return effect_->activeSelf(); }, 60));
  EXPECT_GE(TrackTime(), 0.25 - 1e-6);
  EXPECT_LE(TrackTime(), 0.25 + 1.5 / 60);
  ASSERT_TRUE(RunUntil([this] { return !effect_->activeSelf(); }, 60));
  EXPECT_GE(TrackTime(), 0.5 - 1e-6);
  EXPECT_EQ(sg_->state()->GetCurrent(0)->CompletedLoops(), 1);
  Step(30);
  EXPECT_FALSE(effect_->activeSelf());

  // A looping "idle": "1" at 0.5 of every loop shows it, every loop's end hides it.
  sg_->SetAnimation(0, "idle", true);
  for (int loop = 0; loop < 2; ++loop) {
    SCOPED_TRACE(::testing::Message() << "loop " << loop);
    ASSERT_TRUE(RunUntil([this] { return effect_->activeSelf(); }, 90));
    EXPECT_NEAR(TrackTime(), loop + 0.5, 1.5 / 60);
    ASSERT_TRUE(RunUntil([this] { return !effect_->activeSelf(); }, 90));
    EXPECT_NEAR(TrackTime(), loop + 1.0, 1.5 / 60);
  }
}

// The skeleton's object goes first (in the same frame as the mirror's, or a frame before): the
// mirror's own end must not reach into it (the sanitizer build tells a stale read).
TEST_F(EffectMirrorTest, DestroyingTheSkeletonFirstInTheSameFrameLeavesTheMirrorSafe) {
  Step();
  sg_->SetAnimation(0, "idle", true);
  Step(3);
  engine::Ref<engine::GameObject> mirror(mirrorObject_);
  engine::GameObject::Destroy(&sg_->gameObject());
  engine::GameObject::Destroy(mirrorObject_);
  Step();
  EXPECT_FALSE(mirror);
  Step(40);
  EXPECT_FALSE(effect_->activeSelf()) << "nothing switches the effect any more";
}

TEST_F(EffectMirrorTest, DestroyingTheSkeletonAFrameEarlierLeavesTheMirrorSafe) {
  Step();
  sg_->SetAnimation(0, "idle", true);
  Step(3);
  engine::Ref<engine::GameObject> mirror(mirrorObject_);
  engine::GameObject::Destroy(&sg_->gameObject());
  Step();
  // The mirror lives on without its skeleton.
  Step(40);
  EXPECT_FALSE(effect_->activeSelf());
  engine::GameObject::Destroy(mirrorObject_);
  Step();
  EXPECT_FALSE(mirror);
}

TEST_F(EffectMirrorTest, AMirrorThatIsGoneNoLongerSwitchesTheEffect) {
  Step();
  engine::GameObject::Destroy(mirrorObject_);
  Step();
  sg_->SetAnimation(0, "wave", false);
  Step(20);  // past event "1"
  EXPECT_FALSE(effect_->activeSelf());
  effect_->SetActive(true);
  Step(20);  // past the end
  EXPECT_TRUE(effect_->activeSelf());
}

}  // namespace
}  // namespace makeover::fx_testing
