#include <gtest/gtest.h>

#include <cmath>

#include "../gameplay/gameplay_test_support.h"
#include "../gameplay/play_test_support.h"
#include "app/AutoplayBot.h"
#include "app/PlayScene.h"
#include "gameplay/OptionPanel.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"

namespace makeover::testing {
namespace {

class PlaySceneTest : public PlayTest {
 protected:
  void TearDown() override {
    for (const char* level : {"PrefabManager/LevelManager/Level 1", "PrefabManager/LevelManager/Level 2",
                              "PrefabManager/LevelManager/Level 9"})
      engine::Resources::UnregisterFactory(level);
    PlayTest::TearDown();
  }
  /// Serves `build`'s level as the first level of the catalogue and builds the scene around it, with
  /// `levels` levels in the level table.
  void Build(std::function<void(LevelBuilder&)> build, int levels = 1) {
    engine::Resources::RegisterFactory("PrefabManager/LevelManager/Level 1", [build](engine::Transform*) {
      LevelBuilder b;
      build(b);
      b.Bake();
      return b.root;
    });
    DataParamManager::createLevel.info = {{1, 1}};
    DataParamManager::currentLevel = 0;
    MakeHolder(levels);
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

TEST_F(PlaySceneTest, ChoiceAndSpawnEffectsBurstFromTheirPoolsAndGoBackWhenDone) {
  Build(EraseThenTap);
  ObjectPoolManagerHaveScript* pools = ObjectPoolManagerHaveScript::Instance;
  ASSERT_NE(pools, nullptr) << "the scene makes the run's effect pools";
  auto particlesOf = [](UnitParent* unit) {
    auto* ps = unit ? unit->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
    return ps ? ps->particleCount() : -1;
  };
  UnitParent* left = pools->Take(GamePlayManager::kChoiceEffectPool);
  left->OnStart({1, 1, 1}, {-1, 2});
  UnitParent* right = pools->Take(GamePlayManager::kChoiceEffectPool);
  ASSERT_NE(left, right) << "a second sparkle while the first plays is another copy";
  right->OnStart({1, 1, 1}, {1, 2});
  EXPECT_GT(particlesOf(left), 0);
  EXPECT_GT(particlesOf(right), 0);
  // Each burst starts where it was asked for.
  for (const auto& p : left->gameObject().GetComponent<engine::ParticleSystem>()->particles())
    EXPECT_LT(p.position.x, 0);
  UnitParent* puff = pools->Take(GamePlayManager::kSpawnEffectPool);
  puff->OnStart({2, 2, 2}, {0, -1});
  EXPECT_GT(particlesOf(puff), 0);
  EXPECT_EQ(puff->transform().localScale(), (engine::Vec3{2, 2, 2}));
  // A burst dies out by itself and hands its object back.
  for (int i = 0; i < 90; ++i) eng_->Step();
  EXPECT_FALSE(left->gameObject().activeSelf());
  EXPECT_FALSE(right->gameObject().activeSelf());
  EXPECT_FALSE(puff->gameObject().activeSelf());
  EXPECT_EQ(pools->Take(GamePlayManager::kChoiceEffectPool), left) << "the earliest free copy comes first";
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

TEST_F(PlaySceneTest, BotTakesLooksByTappingTheOptionPanelsSlots) {
  RegisterOptionPanel();
  Build([](LevelBuilder& b) {
    DragObject* tap = b.AddStep(TYPE::TAPANDSELECTOPTION, MOVE::NONE);
    TargetObject* t = b.AddTarget(b.AddGroup(tap), {1, -1}, {1, -1}, false);
    b.AddPicture(t);
    b.AddPicture(t);
  });
  ASSERT_NE(holder->GetOptionPanel(), nullptr);
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->printSummaries = false;
  for (int i = 0; i < 60 * 60 && !bot->done(); ++i) eng_->Step();
  ASSERT_EQ(bot->summaries().size(), 1u);
  EXPECT_TRUE(bot->summaries()[0].finished) << bot->summaries()[0].Line();
  // The slot's own click, next, the picture, the way on after it and the result panel's decline: a
  // look handed over without the panel makes no click.
  EXPECT_EQ(Clicks(), 5);
  EXPECT_EQ(level()->GetLstDragObjs()[0]->GetIndexSkinSelectOption() >= 0, true);
}

TEST_F(PlaySceneTest, BotGoesOnToTheNextLevelOnceItsSceneHasLoadedAndQuitsAfterTheLast) {
  engine::Resources::RegisterFactory("PrefabManager/LevelManager/Level 2", [](engine::Transform*) {
    LevelBuilder b;
    DragObject* only = b.AddStep(TYPE::ERASE, MOVE::TOP);
    b.AddTarget(b.AddGroup(only), {0, 0}, {0, 0});
    b.Bake();
    return b.root;
  });
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
  Build(EraseThenTap, 2);
  DataParamManager::createLevel.info = {{1, 1}, {2, 2}};
  AutoplayBot* bot = AutoplayBot::Spawn(2);
  bot->printSummaries = false;
  bool loadingSeen = false;
  for (int i = 0; i < 400 * 60 && !engine::Engine::Current()->quitting(); ++i) {
    eng_->Step();
    loadingSeen = loadingSeen || (LoadingPanel::loadingPanel && LoadingPanel::loadingPanel->IsOpen());
  }
  EXPECT_TRUE(loadingSeen) << "the next level came through the loading panel";
  ASSERT_EQ(bot->summaries().size(), 2u);
  EXPECT_EQ(bot->summaries()[0].level, 1);
  EXPECT_EQ(bot->summaries()[0].steps, 2);
  EXPECT_EQ(bot->summaries()[1].level, 2);
  EXPECT_EQ(bot->summaries()[1].steps, 1) << "the second level was played in its own scene";
  EXPECT_TRUE(bot->allFinished());
  EXPECT_TRUE(engine::Engine::Current()->quitting());
}

TEST_F(PlaySceneTest, TakingThePictureFinishesTheLevelSavesItAndStartsTheNext) {
  engine::Resources::RegisterFactory("PrefabManager/LevelManager/Level 1", [](engine::Transform*) {
    LevelBuilder b;
    EraseThenTap(b);
    b.Bake();
    return b.root;
  });
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
  DataParamManager::createLevel.info = {{1, 1}, {2, 1}};
  DataParamManager::currentLevel = 0;
  std::string error;
  std::unique_ptr<engine::KeyValueStore> store =
      engine::KeyValueStore::Open(dir_ / engine::KeyValueStore::kFileName, &error);
  ASSERT_TRUE(store) << error;
  engine::Prefs::Use(store.get());
  struct Detach {
    ~Detach() { engine::Prefs::Use(nullptr); }
  } detach;  // before the store goes, however the test ends
  MakeHolder(2);
  BuildPlayScene();
  eng_->Step();
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->printSummaries = false;
  bot->quitWhenDone = false;
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  ASSERT_TRUE(RunUntil([&] { return Shown(ui->btnTakePicture); }, 60 * 60));
  // The first level's controller by reference: the next one may be made where it was freed.
  const engine::Ref<GamePlayManager> first(GamePlayManager::Instance);
  ASSERT_TRUE(first);
  EXPECT_EQ(holder->SaveData().unlockLevel, (std::vector<int>{1, 0}));

  // The bot presses it: the effect runs for 2 s, then the flash goes off with its sound.
  ASSERT_TRUE(RunUntil([&] { return CountOther(1) == 1; }, 10)) << "the effect's sound";
  EXPECT_FALSE(Shown(ui->btnTakePicture)) << "one press";
  ASSERT_TRUE(RunUntil([&] { return CountOther(7) == 1; }, 3 * 60)) << "the flash";
  EXPECT_EQ(holder->SaveData().unlockLevel, (std::vector<int>{1, 0})) << "not before the picture is taken";
  // The picture is kept, the level finished and saved; then the result panel pays and the game goes on.
  ASSERT_TRUE(RunUntil([&] { return holder->SaveData().unlockLevel == std::vector<int>{2, 1}; }, 2 * 60));
  EXPECT_TRUE(Shown(ui->btnNoShare)) << "the share buttons are offered";
  ASSERT_TRUE(RunUntil([&] { return bot->done(); }, 10 * 60));
  EXPECT_TRUE(bot->allFinished());
  EXPECT_EQ(bot->summaries()[0].resultCash, 250) << "the first level declines the video";
  ASSERT_NE(LoadingPanel::loadingPanel, nullptr);
  EXPECT_TRUE(LoadingPanel::loadingPanel->IsOpen()) << "the next level comes through the loading panel";
  ASSERT_TRUE(first) << "the level stays on screen under the bar";
  EXPECT_EQ(GamePlayManager::Instance, first.get());
  // The record on disk already holds it: a crash now keeps the progress.
  EXPECT_FALSE(store->HasPendingWrites());
  std::unique_ptr<engine::KeyValueStore> reopened =
      engine::KeyValueStore::Open(dir_ / engine::KeyValueStore::kFileName, &error);
  ASSERT_TRUE(reopened) << error;
  std::optional<SaveData> stored = SaveData::FromJsonText(reopened->GetString(DataParamManager::SAVEDATA));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->unlockLevel, (std::vector<int>{2, 1}));
  EXPECT_EQ(DataParamManager::currentLevel, 1);
  EXPECT_EQ(EventArgs("WIN_LEVEL_EVENT"), (std::vector<nlohmann::json>{{1}}));
  // The old controller's address may be reused by the new one: only its reference knows it went.
  ASSERT_TRUE(RunUntil([&] { return !first && GamePlayManager::Instance; }, 4 * 60));
}

// A level whose template cannot be made, with no other level to fall back on, leaves its scene empty:
// the bot gives it up at once with the reason, and the run ends unfinished.
TEST_F(PlaySceneTest, BotGivesUpAtOnceOnALevelThatCouldNotBeMade) {
  DataParamManager::createLevel.info = {{1, 77}};
  DataParamManager::currentLevel = 0;
  MakeHolder(1);
  AutoplayBot* bot = AutoplayBot::Spawn(3);
  bot->printSummaries = false;
  BuildPlayScene();
  ASSERT_NE(GamePlayManager::Instance, nullptr);
  ASSERT_EQ(GamePlayManager::Instance->GetLevelManager(), nullptr);
  const double start = engine::Time::time();
  for (int i = 0; i < 60 * 10 && !bot->done(); ++i) eng_->Step();
  ASSERT_TRUE(bot->done()) << "the bot did not wait for a level that cannot come";
  EXPECT_LT(engine::Time::time() - start, 0.1);
  ASSERT_EQ(bot->summaries().size(), 1u);
  const AutoplayBot::Summary& s = bot->summaries()[0];
  EXPECT_EQ(s.level, 1);
  EXPECT_FALSE(s.finished);
  EXPECT_EQ(s.why, "the level is empty: its template could not be made") << s.Line();
  EXPECT_FALSE(bot->allFinished());
  EXPECT_TRUE(engine::Engine::Current()->quitting());
}

// A level that fell back to the first is not the level asked for: the bot prints so and ends the run.
TEST_F(PlaySceneTest, BotReportsALevelThatFellBackToTheFirstAndEndsTheRun) {
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
  Build(EraseThenTap, 2);
  AutoplayBot* bot = AutoplayBot::Spawn(2);
  DataParamManager::createLevel.info = {{1, 1}, {2, 77}};
  DataParamManager::currentLevel = 1;
  ::testing::internal::CaptureStdout();
  engine::SceneManager::LoadScene("Play");
  for (int i = 0; i < 60 * 10 && !bot->done(); ++i) eng_->Step();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(bot->done());
  EXPECT_EQ(printed, "level 2 fell back to level 1\n");
  ASSERT_EQ(bot->summaries().size(), 1u);
  EXPECT_EQ(bot->summaries()[0].level, 2);
  EXPECT_FALSE(bot->summaries()[0].finished);
  EXPECT_FALSE(bot->allFinished());
  EXPECT_TRUE(engine::Engine::Current()->quitting());
  EXPECT_EQ(DataParamManager::currentLevel, 0) << "the game itself went on with the first level";
}

// With no level to play the bot waits its time limit of game time, then gives up with where it stood.
TEST_F(PlaySceneTest, BotGivesUpWhenNoLevelBecomesPlayableInItsTimeLimit) {
  engine::SceneManager::Register("Nothing", [] { engine::GameObject::Create("Empty"); });
  engine::SceneManager::LoadScene("Nothing");
  eng_->Step();
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->printSummaries = false;
  bot->levelTimeLimit = 5;
  const double start = engine::Time::time();
  while (engine::Time::time() - start < 4.9) eng_->Step();
  EXPECT_FALSE(bot->done()) << "it waits out its limit";
  while (engine::Time::time() - start < 6 && !bot->done()) eng_->Step();
  ASSERT_TRUE(bot->done());
  ASSERT_EQ(bot->summaries().size(), 1u);
  EXPECT_EQ(bot->summaries()[0].why, "no playable level in scene \"Nothing\" after 5 s of game time");
  EXPECT_FALSE(bot->allFinished());
}

// A level spoiled while it plays (scaled past any use, so the tool and its sweep work at numbers that
// round to nothing) cannot be finished: the bot gives it up in its time, and the next level's scene
// starts from nothing of it and is finished.
TEST_F(PlaySceneTest, NothingOfAnUnfinishableLevelSurvivesIntoTheNextLevelsScene) {
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
  Build(EraseThenTap);
  engine::Ref<GamePlayManager> spoiled;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      engine::SceneManager::LoadScene("Play");
      ASSERT_TRUE(RunUntil([&] { return !spoiled && GamePlayManager::Instance; }, 60));
      eng_->Step();
      // Nothing kept across the change (the option panel, the touch effect, the pools, the bot) was
      // left somewhere no number can say.
      engine::World::Get().ForEachObject([](const engine::GameObject& object) {
        const engine::Vec3 p = object.transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << object.name();
      });
    }
    GamePlayManager* game = GamePlayManager::Instance;
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetLevelManager(), nullptr);
    if (round == 0) {
      spoiled = game;
      game->GetLevelManager()->transform().SetLocalScale({1e30f, 1e30f, 1});
    }
    AutoplayBot* bot = AutoplayBot::Spawn(1);
    bot->printSummaries = false;
    bot->quitWhenDone = false;
    bot->levelTimeLimit = 30;
    for (int i = 0; i < 60 * 60 && !bot->done(); ++i) eng_->Step();
    ASSERT_TRUE(bot->done()) << "round " << round;
    ASSERT_EQ(bot->summaries().size(), 1u);
    const AutoplayBot::Summary& s = bot->summaries()[0];
    EXPECT_EQ(s.finished, round == 1) << "round " << round << ": " << s.Line();
    if (round == 1) {
      EXPECT_EQ(s.steps, 2) << "the new level's own steps, each once: " << s.Line();
    }
    engine::GameObject::Destroy(&bot->gameObject());
    eng_->Step();
  }
}

// The level tests' fixture source: a three-group erase step, a choice step and a three-group tap
// step, over masked surface pictures, as the level tool bakes it.
TEST_F(PlaySceneTest, BotFinishesTheBakedFixtureLevel) {
  MusicManager::Spawn();  // with the test's sounds, before the fixture's resources (which have none)
  engine::Resources::SetRoot(FixtureRoot());
  RegisterGameplayComponents();
  OptionData options = TestOptions();
  LevelBake::Result baked = LevelBake::Bake(LevelSource(), "Level 9", {&options, 10, 4, -1});
  ASSERT_TRUE(baked.baked.has_value()) << baked.error;
  engine::Json level = *baked.baked;
  engine::Resources::RegisterFactory(
      "PrefabManager/LevelManager/Level 9",
      [level](engine::Transform* parent) { return engine::InstantiateTemplate(level, "Level 9", parent); });
  DataParamManager::createLevel.info = {{1, 9}};
  DataParamManager::currentLevel = 0;
  ContentTables tables;
  tables.levelData.infoLevel.push_back({"Level 1", ""});
  tables.optionData = options;
  holder =
      engine::GameObject::Create("DataManager")->AddComponent<DataManager>(tables, DataManagerSettings{});
  ::makeover::testing::StartAnalyticsReceivers();
  BuildPlayScene();
  gm = GamePlayManager::Instance;
  ASSERT_NE(gm->GetLevelManager(), nullptr);
  // Looks are handed over directly here (no slot clicks), so every click below is a press of next or
  // of the buttons at the level's end.
  eng_->Step();
  if (engine::GameObject* panel = holder->GetOptionPanel()) engine::GameObject::Destroy(panel);
  AutoplayBot* bot = AutoplayBot::Spawn(1);
  bot->printSummaries = false;
  for (int i = 0; i < 180 * 60 && !bot->done(); ++i) eng_->Step();
  ASSERT_EQ(bot->summaries().size(), 1u);
  const AutoplayBot::Summary& s = bot->summaries()[0];
  EXPECT_TRUE(s.finished) << s.Line();
  EXPECT_EQ(s.steps, static_cast<int>(gm->GetLevelManager()->GetLstDragObjs().size()));
  // The erase step's three groups were completed by scratching, each reported once: the only
  // presses of next were the two choice steps'.
  int scratchReports = 0;
  for (const auto& args : EventArgs("DONE_PLAY_STEP")) scratchReports += args[2] == "" ? 1 : 0;
  EXPECT_EQ(scratchReports, 3);
  EXPECT_EQ(Clicks(), 2 + 3) << "the two presses of next, the picture, the way on after it and the decline";
}

}  // namespace
}  // namespace makeover::testing
