#include <gtest/gtest.h>

#include <cstdlib>

#include "drawn_test_support.h"
#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/render/capture.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace makeover::testing {
namespace {

// The first packaged level drawn headless at 540 × 960, stopped when its first choice step has its
// tool in and the option panel open. Each of the character, the tool and the panel must be what
// draws its part of the screen: hiding it for a frame changes that region.
class PlaySceneScreenshotTest : public DrawnPlayTest {
 protected:
  /// The screen box of a world object, clipped to the screen; empty when it is off screen.
  engine::Rect ScreenBox(engine::Vec2 world, float halfSize) const {
    const engine::Camera* c = engine::Camera::main();
    const engine::Vec2 p = c->WorldToScreenPoint({world.x, world.y, 0}).xy();
    const float h = halfSize * c->PixelsPerUnit();
    const float x0 = std::max(0.0f, p.x - h), y0 = std::max(0.0f, p.y - h);
    const float x1 = std::min<float>(kWidth, p.x + h), y1 = std::min<float>(kHeight, p.y + h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {std::floor(x0), std::floor(y0), std::floor(x1 - x0), std::floor(y1 - y0)};
  }
};

TEST_F(PlaySceneScreenshotTest, MidLevelShowsTheCharacterTheToolAndTheOptionPanel) {
  DataManager* data = DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  if (DataParamManager::createLevel.info.empty() ||
      !engine::Resources::HasTemplate(
          LevelController::TemplatePath(DataParamManager::createLevel.info[0].prefab))) {
    GTEST_SKIP() << "no packaged first level";
  }
  DataParamManager::currentLevel = 0;
  eng_->Step();  // the holder's first frame makes the option panel
  BuildPlayScene();
  GamePlayManager* play = GamePlayManager::Instance;
  ASSERT_NE(play->GetLevelManager(), nullptr);
  // The bot plays up to a step and is taken away before it touches it.
  auto playUntil = [&](auto&& reached) {
    AutoplayBot* bot = AutoplayBot::Spawn(1);
    bot->quitWhenDone = false;
    bot->printSummaries = false;
    for (int i = 0; i < 60 * 120 && !reached() && !bot->done(); ++i) eng_->Step();
    engine::GameObject::Destroy(&bot->gameObject());
    engine::ScriptedInput::Push({{0, 0}, false});
    eng_->Step();
    return reached() && RunUntilPlay();
  };
  auto currentIs = [&](bool select) {
    DragObject* step = play->GetDragObj();
    return step && DragObject::IsSelect(step->GetType()) == select;
  };
  const engine::Rect whole{0, 0, 540, 960};

  // A scratch step: the character and the tool.
  ASSERT_TRUE(playUntil([&] { return currentIs(false); })) << "the first level has a scratch step";
  engine::GameObject* character = &play->GetLevelManager()->sa->gameObject();
  EXPECT_GT(ChangedShare(whole, character), 0.05) << "the character fills a good part of the view";
  DragObject* tool = play->GetDragObj();
  const engine::Rect toolBox = ScreenBox(tool->GetMyPos(), 0.6f);
  ASSERT_GT(toolBox.w * toolBox.h, 0) << "the tool is on screen";
  EXPECT_GT(ChangedShare(toolBox, &tool->gameObject()), 0.2) << "the tool is drawn where it stands";

  // A choice step: the option panel over the level.
  ASSERT_TRUE(playUntil([&] { return currentIs(true); })) << "the first level has a choice step";
  eng_->StepFrames(45);  // the panel's sheet has slid up
  engine::GameObject* panel = data->GetOptionPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->activeInHierarchy());
  const engine::Rect bottom{0, 0, 540, 160};
  EXPECT_GT(ChangedShare(bottom, panel), 0.3) << "the option panel is drawn along the bottom";
  EXPECT_GT(ChangedShare(whole, character), 0.05) << "the character is still in view";
}

}  // namespace
}  // namespace makeover::testing
