#pragma once
// Shared pieces of the level tests: the fixture level source ("Level 9": a doll with four skin slots,
// a three-group erase step, a choice step and a three-group tap step), a small option table, a host
// that records what the steps ask of the play controller, and a fixture that bakes the source and makes
// a prepared instance inside a running engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OptionData.h"
#include "gameplay/DragObject.h"
#include "gameplay/GamePlayHost.h"
#include "gameplay/LevelBake.h"
#include "gameplay/LevelController.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/TargetHighlight.h"
#include "gameplay/TargetObject.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/loop/engine.h"
#include "platform/render/line_renderer.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"
#include "platform/store/file_io.h"

namespace makeover::testing {

inline std::string FixtureRoot() { return std::string(MO_TEST_FIXTURES) + "/gameplay"; }

inline engine::Json LevelSource() {
  auto text = engine::ReadAllText(FixtureRoot() + "/levels/Level 9.json");
  EXPECT_TRUE(text.has_value());
  return engine::Json::parse(text.value_or("{}"));
}

inline OptionData::Info Look(std::string name) {
  OptionData::Info info;
  info.nameItem = std::move(name);
  return info;
}

/// Groups 0 to 2; group 2 ("Hair") has the two looks the doll has skins for.
inline OptionData TestOptions() {
  OptionData options;
  options.infoItemSelectOption.resize(3);
  options.infoItemSelectOption[1].nameItem = "Eyelash";
  options.infoItemSelectOption[1].infoOption = {Look("Eyelash_2"), Look("Eyelash_3"), Look("Eyelash_4")};
  options.infoItemSelectOption[2].nameItem = "Hair";
  options.infoItemSelectOption[2].infoOption = {Look("Hair_Bob"), Look("Hair_Curls")};
  return options;
}

class FakeHost : public GamePlayHost {
 public:
  FakeHost() { SetCurrent(this); }
  ~FakeHost() override { SetCurrent(nullptr); }
  void ActiveHand(bool enable, engine::Vec2 posHand) override {
    handShown = enable;
    handAt = posHand;
  }
  bool IsNextButtonShown() const override { return nextShown; }
  void ShowNextButton() override {
    nextShown = true;
    ++nextShows;
  }
  void DisplayEffectForSelectOption() override { ++effects; }
  void PlaySoundOther(int index) override { sounds.push_back(index); }

  bool handShown = false;
  engine::Vec2 handAt;
  bool nextShown = false;
  int nextShows = 0;
  int effects = 0;
  std::vector<int> sounds;
};

class LevelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(FixtureRoot());
    engine::SkeletonRenderer::ClearDataCache();
    engine::LineMaterial::ClearShared();
    RegisterGameplayComponents();
  }

  /// Bakes `source` (the fixture by default), builds the result and prepares it as play does.
  LevelController* MakeLevel(engine::Json source) {
    LevelBake::Result r = LevelBake::Bake(source, "Level 9", {&options, 10, 4, -1});
    EXPECT_TRUE(r.baked.has_value()) << r.error;
    if (!r.baked) return nullptr;
    engine::GameObject* root = engine::InstantiateTemplate(*r.baked, "Level 9", nullptr);
    EXPECT_NE(root, nullptr);
    level = root ? root->GetComponent<LevelController>() : nullptr;
    if (level) level->OnAwake();
    return level;
  }
  LevelController* MakeLevel() { return MakeLevel(LevelSource()); }

  DragObject* Step(int i) { return level->dragObjs.at(static_cast<std::size_t>(i)); }
  TargetObject* Target(const std::string& path) {
    engine::Transform* t = level->transform().Find(path);
    return t ? t->gameObject().GetComponent<TargetObject>() : nullptr;
  }
  /// Runs frames until `seconds` of game time have passed (fixed 1/60 s steps).
  void Run(double seconds) { eng.StepFrames(static_cast<int>(seconds * 60 + 0.5)); }
  /// Makes step i current the way the controller begins a step and brings its tool in.
  void Begin(int i) {
    Step(i)->gameObject().SetActive(true);
    Step(i)->OnActiveMe();
  }

  engine::Engine eng;
  OptionData options = TestOptions();
  LevelController* level = nullptr;
};

}  // namespace makeover::testing
