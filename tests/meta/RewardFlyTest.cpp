// The reward fly: cash icons leave a point a tenth of a second apart, jump aside, fly to the cash
// label and make it count up; the first arrival sounds, the last runs the caller's callback; a scene
// change takes a burst away whole.

#include <algorithm>
#include <string>
#include <vector>

#include "meta/EffectUnits.h"
#include "meta/SceneFlow.h"
#include "meta/SharedTemplates.h"
#include "meta/effects_test_support.h"

namespace makeover::fx_testing {
namespace {

constexpr engine::Vec2 kStart{-1, -3};
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kEps = 1e-4f;
const std::string kArrivalSound = "Sounds/sound_8";

class RewardFlyTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    WriteGameSounds(0.3);
    InstallSceneFlow();
    cam_ = MakeCamera();
    MakeHolder();
    MusicManager::Spawn();
    ObjectPoolManagerHaveScript::Spawn({{ObjectPoolManagerHaveScript::kCashIconPath, 5}});
    // The cash label at the top right: its pivot lies at screen (1020, 1840), world (2.5, 4.58).
    label_ = MakeLabel(MakeCanvas("HUD"), {1, 1}, {-60, -80});
    label_->SetText("?");
    Step();
    // A reward of 250 on a total of 100, as the result screen adds it.
    holder_->SaveData().totalCash = 100;
    holder_->AddCash(250);
    ASSERT_EQ(DataParamManager::totalCashBefore, 100);
    ASSERT_EQ(holder_->SaveData().totalCash, 350);
    engine::AudioLog::Clear();
  }

  static std::vector<UnitParent*>& Icons() {
    return ObjectPoolManagerHaveScript::Instance->listPooler[0]->PooledUnit;
  }

  /// Starts a burst of `amount` icons from kStart to the label and watches it from now on.
  void Start(int amount) {
    t0_ = engine::Time::time();
    launched_.assign(Icons().size(), -1);
    arrived_.assign(Icons().size(), -1);
    arrivedAt_.assign(Icons().size(), {});
    was_.assign(Icons().size(), false);
    maxDy_.assign(Icons().size(), 0);
    maxSettledDx_.assign(Icons().size(), 0);
    labels_.clear();
    ObjectPoolManagerHaveScript::Instance->SpawnResources(0, kStart, {1, 1}, label_, amount, false, 0.5f,
                                                          0.1f, [this] { callbacks_.push_back(Now()); });
    Observe();
  }

  float Now() const { return engine::Time::time() - t0_; }

  /// Notes what changed since the last look: launches, arrivals, the icons' paths, the label.
  void Observe() {
    const float t = Now();
    // A pool grows when every copy is in use; the new copies are watched too.
    const std::size_t n = Icons().size();
    if (launched_.size() < n) {
      launched_.resize(n, -1);
      arrived_.resize(n, -1);
      arrivedAt_.resize(n);
      was_.resize(n, false);
      maxDy_.resize(n, 0);
      maxSettledDx_.resize(n, 0);
    }
    for (std::size_t i = 0; i < n; ++i) {
      UnitParent* icon = Icons()[i];
      const bool active = icon->gameObject().activeSelf();
      if (active && !was_[i]) {
        if (launched_[i] >= 0) ++relaunches_;
        launched_[i] = t;
      }
      if (!active && was_[i]) {
        arrived_[i] = t;
        arrivedAt_[i] = icon->WorldPosition();
      }
      // Before its flight to the label (which starts 0.5 s after the jump at the earliest).
      if (active && t < launched_[i] + 0.5f - kEps) {
        const engine::Vec3 p = icon->WorldPosition();
        maxDy_[i] = std::max(maxDy_[i], std::fabs(p.y - kStart.y));
        // The jump lasts at most 0.03 s (0.3 units at 0.1 s a unit); after it the icon waits.
        if (t > launched_[i] + 0.05f)
          maxSettledDx_[i] = std::max(maxSettledDx_[i], std::fabs(p.x - kStart.x));
      }
      was_[i] = active;
    }
    labels_.push_back({t, label_->text()});
    sounds_.push_back({t, Plays(kArrivalSound, true)});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Step();
      Observe();
    }
  }
  void FramesUntil(float t) {
    while (Now() < t - kEps) Frames(1);
  }
  int Launched() const {
    return static_cast<int>(
        std::count_if(launched_.begin(), launched_.end(), [](float t) { return t >= 0; }));
  }
  int Arrived() const {
    return static_cast<int>(std::count_if(arrived_.begin(), arrived_.end(), [](float t) { return t >= 0; }));
  }
  float FirstArrival() const {
    float first = 1e9f;
    for (float t : arrived_)
      if (t >= 0) first = std::min(first, t);
    return first;
  }
  float LastArrival() const { return *std::max_element(arrived_.begin(), arrived_.end()); }
  engine::Vec3 Target() const { return EffectWorldPosition(label_->gameObject()); }

  engine::Camera* cam_ = nullptr;
  engine::Text* label_ = nullptr;
  float t0_ = 0;
  std::vector<float> launched_, arrived_, maxDy_, maxSettledDx_;
  std::vector<engine::Vec3> arrivedAt_;
  std::vector<bool> was_;
  std::vector<float> callbacks_;
  std::vector<std::pair<float, std::string>> labels_;
  std::vector<std::pair<float, int>> sounds_;
  int relaunches_ = 0;
};

TEST_F(RewardFlyTest, IconsLeaveATenthOfASecondApartAndFirstJumpOnlySideways) {
  Start(5);
  EXPECT_EQ(label_->text(), "100") << "the label shows the total before the reward at once";
  EXPECT_EQ(ActiveIn(0), 1) << "the first icon leaves at once";
  FramesUntil(0.5f);

  ASSERT_EQ(Launched(), 5);
  EXPECT_EQ(ActiveIn(0), 5);
  EXPECT_EQ(Arrived(), 0);
  EXPECT_FLOAT_EQ(launched_[0], 0);
  for (std::size_t i = 1; i < launched_.size(); ++i) {
    const float gap = launched_[i] - launched_[i - 1];
    EXPECT_GE(gap, 0.1f - kEps) << "icon " << i;
    EXPECT_LE(gap, 0.1f + kFrame + kEps) << "icon " << i;
  }
  EXPECT_GE(launched_[4], 0.4f - kEps) << "five icons are out only after 0.4 s";
  bool movedAside = false;
  for (std::size_t i = 0; i < Icons().size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "icon " << i);
    EXPECT_LE(maxDy_[i], 1e-5f) << "the jump goes only sideways";
    EXPECT_LE(maxSettledDx_[i], 0.3f + 1e-5f) << "and at most 0.3 units";
    movedAside = movedAside || maxSettledDx_[i] > 0.01f;
  }
  EXPECT_TRUE(movedAside);
}

TEST_F(RewardFlyTest, FirstArrivalSoundsAndStartsTheCountAndTheLastRunsTheCallback) {
  Start(5);
  Frames(240);  // 4 s: every icon has long arrived and the count has ended

  ASSERT_EQ(Arrived(), 5);
  EXPECT_EQ(relaunches_, 0);
  EXPECT_EQ(ActiveIn(0), 0) << "each icon goes back to its pool on arrival";
  const engine::Vec3 target = Target();
  for (std::size_t i = 0; i < arrivedAt_.size(); ++i)
    EXPECT_TRUE(Near(arrivedAt_[i].xy(), target.xy(), 1e-3f)) << "icon " << i << " arrived at the label";

  const float first = FirstArrival();
  EXPECT_GT(first, 0.5f) << "no icon skips its wait";
  // The arrival sound: once, at the first arrival.
  for (const auto& [t, plays] : sounds_) EXPECT_EQ(plays, t < first - kEps ? 0 : 1) << "at " << t;

  // The count: the total before until the first arrival, then up to the saved total over 0.5 s.
  bool between = false;
  float reachedAt = -1;
  int previous = 100;
  for (const auto& [t, text] : labels_) {
    SCOPED_TRACE(::testing::Message() << "at " << t << " the label reads " << text);
    const int value = std::stoi(text);
    if (t < first - kEps) {
      EXPECT_EQ(value, 100);
    }
    EXPECT_GE(value, previous) << "it only counts up";
    EXPECT_LE(value, 350);
    between = between || (value > 100 && value < 350);
    if (value == 350 && reachedAt < 0) reachedAt = t;
    previous = value;
  }
  EXPECT_TRUE(between) << "the label counts through values between";
  EXPECT_EQ(label_->text(), "350");
  EXPECT_GE(reachedAt, first + 0.45f);
  EXPECT_LE(reachedAt, first + 0.5f + kFrame + kEps);

  // The callback: exactly once, with the fifth arrival.
  ASSERT_EQ(callbacks_.size(), 1u);
  EXPECT_FLOAT_EQ(callbacks_[0], LastArrival());
  EXPECT_GT(LastArrival(), first);
  EXPECT_EQ(ObjectPoolManagerHaveScript::Instance->FliesInTheAir(), 0);
}

TEST_F(RewardFlyTest, ASingleIconRunsTheCallbackOnItsOnlyArrival) {
  Start(1);
  Frames(180);
  ASSERT_EQ(Launched(), 1);
  ASSERT_EQ(Arrived(), 1);
  ASSERT_EQ(callbacks_.size(), 1u);
  EXPECT_FLOAT_EQ(callbacks_[0], arrived_[0]);
  EXPECT_EQ(Plays(kArrivalSound, true), 1);
  EXPECT_EQ(label_->text(), "350");
}

// ---- a scene change during a burst ----

struct Interruption {
  const char* name;
  /// Seconds after the burst started; negative: two frames after the first arrival.
  float at;
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class RewardFlyInterruptedTest : public RewardFlyTest, public ::testing::WithParamInterface<Interruption> {
 protected:
  /// Runs the burst up to the interruption and changes the scene there.
  void RunAndInterrupt() {
    Start(5);
    if (GetParam().at >= 0) {
      FramesUntil(GetParam().at);
    } else {
      while (Arrived() == 0 && Now() < 5) Frames(1);
      Frames(2);
    }
    ASSERT_GT(ActiveIn(0), 0) << "icons are in the air";
    launchedBefore_ = Launched();
    soundsBefore_ = Plays(kArrivalSound, true);
    labelBefore_ = label_->text();
    for (UnitParent* icon : Icons()) hiddenAt_.push_back(icon->WorldPosition());
    // The data holder tidies up as the loading panel opens.
    holder_->ChangeSceneFunc();
  }
  int launchedBefore_ = 0, soundsBefore_ = 0;
  std::string labelBefore_;
  /// Where each icon was when the scene changed.
  std::vector<engine::Vec3> hiddenAt_;
};

TEST_P(RewardFlyInterruptedTest, EveryIconIsHiddenAtOnceAndNothingOfTheBurstFollows) {
  RunAndInterrupt();
  EXPECT_EQ(ActiveIn(0), 0) << "hidden at once";
  EXPECT_EQ(ObjectPoolManagerHaveScript::Instance->FliesInTheAir(), 0);

  int mostActive = 0;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    mostActive = std::max(mostActive, ActiveIn(0));
  }
  EXPECT_EQ(mostActive, 0) << "no icon comes back";
  ASSERT_EQ(Icons().size(), hiddenAt_.size()) << "no icon was asked for afterwards";
  for (std::size_t i = 0; i < Icons().size(); ++i)
    EXPECT_TRUE(Near(Icons()[i]->WorldPosition().xy(), hiddenAt_[i].xy(), 1e-6f))
        << "icon " << i << " flew on hidden";
  EXPECT_EQ(Launched(), launchedBefore_) << "no further icons leave";
  EXPECT_EQ(relaunches_, 0);
  EXPECT_TRUE(callbacks_.empty()) << "the callback never runs";
  EXPECT_EQ(Plays(kArrivalSound, true), soundsBefore_) << "no arrival sound afterwards";
  if (soundsBefore_ == 0) {
    EXPECT_EQ(label_->text(), labelBefore_) << "no count starts";
  }
}

TEST_P(RewardFlyInterruptedTest, ABurstStartedAfterwardsRunsOnItsOwn) {
  RunAndInterrupt();
  const int soundsBefore = soundsBefore_;
  std::vector<float> firstCallbacks = callbacks_;
  Start(5);
  EXPECT_EQ(label_->text(), "100");
  Frames(240);
  for (std::size_t i = 0; i < Icons().size(); ++i) {
    EXPECT_LE(maxDy_[i], 1e-5f) << "icon " << i << " is moved only by the new burst";
    EXPECT_LE(maxSettledDx_[i], 0.3f + 1e-5f) << "icon " << i;
  }
  EXPECT_TRUE(firstCallbacks.empty());
  EXPECT_EQ(Arrived(), 5);
  EXPECT_EQ(callbacks_.size(), 1u) << "only the new burst's callback, once";
  EXPECT_EQ(Plays(kArrivalSound, true), soundsBefore + 1);
  EXPECT_EQ(label_->text(), "350");
  const engine::Vec3 target = Target();
  for (std::size_t i = 0; i < arrivedAt_.size(); ++i)
    EXPECT_TRUE(Near(arrivedAt_[i].xy(), target.xy(), 1e-3f)) << "icon " << i;
}

INSTANTIATE_TEST_SUITE_P(RewardFly, RewardFlyInterruptedTest,
                         ::testing::Values(Interruption{"WhileIconsLeave", 0.25f},
                                           Interruption{"AllInTheAir", 0.7f},
                                           Interruption{"AfterTheFirstArrival", -1}),
                         [](const ::testing::TestParamInfo<Interruption>& info) { return info.param.name; });

}  // namespace
}  // namespace makeover::fx_testing
