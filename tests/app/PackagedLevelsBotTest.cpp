#include <gtest/gtest.h>

#include "../gameplay/play_test_support.h"
#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "platform/core/scene_manager.h"

namespace makeover::testing {
namespace {

// The bot plays every packaged level of the catalogue, each in a "Play" scene of its own, and must
// reach its take-picture button within three minutes of game time.
TEST_F(PlayTest, BotFinishesEveryPackagedLevel) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::Resources::ClearCache();
  DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
  int played = 0;
  const auto& catalogue = DataParamManager::createLevel.info;
  for (std::size_t k = 0; k < catalogue.size(); ++k) {
    if (!engine::Resources::HasTemplate(LevelController::TemplatePath(catalogue[k].prefab))) continue;
    DataParamManager::currentLevel = static_cast<int>(k);
    engine::SceneManager::LoadScene("Play");
    AutoplayBot* bot = AutoplayBot::Spawn(1);
    bot->quitWhenDone = false;
    bot->printSummaries = false;
    bot->levelTimeLimit = 180;
    for (long i = 0; i < 60L * 200 && !bot->done(); ++i) eng_->Step();
    ASSERT_EQ(bot->summaries().size(), 1u) << "level " << k + 1;
    const AutoplayBot::Summary& s = bot->summaries()[0];
    EXPECT_EQ(s.level, static_cast<int>(k) + 1) << s.Line();
    EXPECT_TRUE(s.finished) << s.Line();
    EXPECT_GT(s.steps, 0) << s.Line();
    engine::GameObject::Destroy(&bot->gameObject());
    eng_->Step();
    ++played;
  }
  if (played == 0) GTEST_SKIP() << "no packaged level";
}

}  // namespace
}  // namespace makeover::testing
