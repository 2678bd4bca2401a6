#include <gtest/gtest.h>

#include "../gameplay/play_test_support.h"
#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "platform/core/scene_manager.h"

namespace makeover::testing {
namespace {

// The bot plays every level of the packaged catalogue, each in a "Play" scene of its own, and must
// reach its take-picture button within three minutes of game time. Every entry has its own template: one
// without would fall back to the first level.
TEST_F(PlayTest, BotFinishesEveryPackagedLevel) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::Resources::ClearCache();
  DataManager::Spawn();
  DataParamManager::LoadInfoLevelFunc();
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
  int played = 0;
  const auto& catalogue = DataParamManager::createLevel.info;
  // The catalogue is written from the level table: one entry per level.
  ASSERT_NE(DataManager::instance, nullptr);
  EXPECT_EQ(catalogue.size(), DataManager::instance->GetLevelData().infoLevel.size())
      << "TextAssetManager/Level.txt is not what makeover-levels create writes from Data/LevelData.json";
  for (std::size_t k = 0; k < catalogue.size(); ++k) {
    if (!engine::Resources::HasTemplate(LevelController::TemplatePath(catalogue[k].prefab))) {
      ADD_FAILURE() << "catalogue entry " << k + 1 << " names " << LevelController::TemplatePath(catalogue[k].prefab)
                    << ", which is not packaged";
      continue;
    }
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
  EXPECT_GT(played, 0) << "the packaged catalogue lists no level";
}

}  // namespace
}  // namespace makeover::testing
