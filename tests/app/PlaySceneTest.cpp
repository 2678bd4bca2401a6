#include <gtest/gtest.h>

#include "../gameplay/play_test_support.h"
#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "platform/render/particle_system.h"

namespace makeover::testing {
namespace {

class PlaySceneTest : public PlayTest {
 protected:
  /// Serves `build`'s level as the first level of the catalogue and builds the scene around it.
  void Build(std::function<void(LevelBuilder&)> build) {
    engine::Resources::RegisterFactory("PrefabManager/LevelManager/Level 1", [build](engine::Transform*) {
      LevelBuilder b;
      build(b);
      b.Bake();
      return b.root;
    });
    DataParamManager::createLevel.info = {{1, 1}};
    DataParamManager::currentLevel = 0;
    MakeHolder();
    BuildPlayScene();
    gm = GamePlayManager::Instance;
    hud = GamePlayUIManager::Instance;
    cam = engine::Camera::main();
    eng_->Step();
  }
};

// An erase step whose hit area is on the target-area layer, then a tap step.
void EraseThenTap(LevelBuilder& b) {
  DragObject* erase = b.AddStep(TYPE::ERASE, MOVE::RIGHT);
  erase->radius = 0.5f;
  erase->endStage = true;
  b.AddTarget(b.AddGroup(erase), {0, 1}, {0, 1});
  DragObject* tap = b.AddStep(TYPE::TAPANDSELECTOPTION, MOVE::NONE);
  b.AddPicture(b.AddTarget(b.AddGroup(tap), {1, -1}, {1, -1}, false));
}

TEST_F(PlaySceneTest, SceneValuesAreInPlaceWhenTheControllerWakes) {
  Build(EraseThenTap);
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(gm->GetLevelManager(), nullptr) << "the level was made when the controller woke";
  EXPECT_FLOAT_EQ(gm->GetMaxOrthor(), kPlayCameraSize);
  EXPECT_EQ(gm->lm, kTargetAreaMask);
  EXPECT_GE(gm->particleEffect.size(), 4u) << "levels may use four tool effects";
  for (engine::ParticleSystem* fx : gm->particleEffect) EXPECT_FALSE(fx->gameObject().activeSelf());
  ASSERT_NE(gm->hand, nullptr);
  EXPECT_FALSE(gm->hand->activeSelf());
  EXPECT_FALSE(gm->rewardStage.empty());
  EXPECT_NE(AdsManager::instance, nullptr);
  EXPECT_NE(DataManager::instance, nullptr);
}

TEST_F(PlaySceneTest, BotFinishesALevelOfTheBuiltScene) {
  Build(EraseThenTap);
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->printSummaries = false;
  bool handSeen = false;
  for (int i = 0; i < 60 * 60 && !bot->done(); ++i) {
    eng_->Step();
    handSeen = handSeen || gm->hand->activeSelf();
  }
  ASSERT_EQ(bot->summaries().size(), 1u);
  EXPECT_TRUE(bot->summaries()[0].finished) << bot->summaries()[0].Line();
  EXPECT_EQ(bot->summaries()[0].stages, 1);
  EXPECT_EQ(bot->summaries()[0].cash, gm->rewardStage[0]);
  EXPECT_TRUE(handSeen) << "the hand showed where to tap";
  EXPECT_FALSE(gm->hand->activeSelf()) << "and went away with the tap";
}

}  // namespace
}  // namespace makeover::testing
