// The character swaying in the real game loop, drawn by every faster way of filling a frame (reused
// unchanged quads, eight-pixel turned loops, turned rows narrowed to their visible texels, copies
// blending rows of texels) and again by the plain four-pixel loops: frame after frame the two must be
// the same to the byte.

#include <gtest/gtest.h>

#include <optional>

#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "drawn_test_support.h"
#include "gameplay/DragObject.h"
#include "platform/render/capture.h"
#include "platform/render/raster.h"

namespace makeover::testing {
namespace {

class SwayingFrameTest : public DrawnPlayTest {
 protected:
  void TearDown() override {
    UseFasterWays(true);
    DrawnPlayTest::TearDown();
  }

  static void UseFasterWays(bool on) {
    engine::raster::SetReuseUnchangedQuads(on);
    engine::raster::SetAvx2Spans(on);
    engine::raster::SetNarrowTurnedRows(on);
    engine::raster::SetCopyRows(on);
  }
};

TEST_F(SwayingFrameTest, FasterWaysDrawTheSameFramesWhileTheCharacterSways) {
  DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.empty() ||
      !engine::Resources::HasTemplate(
          LevelController::TemplatePath(DataParamManager::createLevel.info[0].prefab))) {
    GTEST_SKIP() << "no packaged first level";
  }
  DataParamManager::currentLevel = 0;
  eng_->Step();
  BuildPlayScene();
  GamePlayManager* play = GamePlayManager::Instance;
  ASSERT_NE(play->GetLevelManager(), nullptr);
  // The bot paints the blush (the character plays "idle" meanwhile, its head turning a little) and
  // goes on painting through the frames compared, so the painted picture changes too.
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->quitWhenDone = false;
  bot->printSummaries = false;
  auto painting = [&] {
    DragObject* step = play->GetDragObj();
    return step && step->gameObject().name() == "Blush" && DataParamManager::state == STATE::PLAY &&
           play->GetInCollider();
  };
  for (int i = 0; i < 60 * 120 && !painting(); ++i) eng_->Step();
  ASSERT_TRUE(painting()) << "the bot paints the blush";

  const engine::Rect whole{0, 0, kWidth, kHeight};
  const uint64_t reusedBefore = engine::raster::ReuseStats().reused;
  std::optional<engine::Image> previous;
  int moved = 0;
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    UseFasterWays(true);
    eng_->Step();  // the frame drawn the faster ways, as the game draws it
    std::optional<engine::Image> faster = engine::CaptureRect(whole);
    UseFasterWays(false);
    eng_->backend()->Draw();  // the same frame with the four-pixel loops only
    std::optional<engine::Image> plain = engine::CaptureRect(whole);
    ASSERT_TRUE(faster && plain);
    EXPECT_TRUE(faster->rgba == plain->rgba);
    if (previous && previous->rgba != faster->rgba) ++moved;
    previous = std::move(faster);
  }
  // It means something only if the frames changed and still parts were reused meanwhile.
  EXPECT_GE(moved, 8) << "the character sways from frame to frame";
  EXPECT_GT(engine::raster::ReuseStats().reused, reusedBefore) << "the parts that stand still are reused";
}

}  // namespace
}  // namespace makeover::testing
