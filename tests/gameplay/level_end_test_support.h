#pragma once
// The end of a level in the "Play" test scene: a catalogue of several levels (each one the test
// level), the level played at any position of it, the data holder made with chosen switches, the way
// through the level's one scratch step to the take-picture button, and what the screen says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_test_support.h"
#include "core/DataManagerSettings.h"
#include "meta/PopUpMess.h"
#include "play_test_support.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/png/png_writer.h"
#include "platform/ui/text.h"

namespace makeover::testing {

/// One scratch step: its area right of the character, its hit area under it.
inline void OneScratchStep(LevelBuilder& b) {
  DragObject* step = b.AddStep(TYPE::ERASE, MOVE::LEFT);
  b.AddTarget(b.AddGroup(step), {2, 3}, {0, -2});
}

class LevelEndTest : public PlayTest {
 protected:
  void TearDown() override {
    // A picture still being written belongs to this test's folder and controller.
    engine::PngWriter::Default().WaitIdle();
    engine::PngWriter::Default().DeliverCompleted();
    PlayTest::TearDown();
  }

  /// Names the scene "Play", as in the game (its builder stays empty: the tests build the scene
  /// themselves): messages then open under the HUD, the settings are the in-game ones and a video
  /// that ends without its reward frees the result panel.
  void EnterPlayScene() {
    engine::SceneManager::Register("Play", [] {});
    engine::SceneManager::LoadScene("Play");
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Play"; }, 10));
  }

  /// The holder with `levels` levels in its level table and these switches.
  void MakeHolderWith(int levels, DataManagerSettings settings) {
    ContentTables tables;
    for (int i = 1; i <= levels; ++i) tables.levelData.infoLevel.push_back({"Level " + std::to_string(i), ""});
    OptionData::InfoItemSelectOption looks;
    looks.nameItem = "Nails";
    for (const char* name : {"Nail_Red", "Nail_Blue"}) {
      OptionData::Info look;
      look.nameItem = name;
      looks.infoOption.push_back(look);
    }
    tables.optionData.infoItemSelectOption.push_back(looks);
    holder = engine::GameObject::Create("DataManager")->AddComponent<DataManager>(tables, settings);
    ::makeover::testing::StartAnalyticsReceivers();  // the analytics manager: its receivers are what the tests read
  }

  /// The scene playing catalogue position `level` of a catalogue of `levels` (every entry the level
  /// `build` makes), with the holder made with `settings`; runs its first frame.
  void StartAt(int levels, int level, DataManagerSettings settings = {},
               std::function<void(LevelBuilder&)> build = OneScratchStep, SceneValues values = {}) {
    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    cam = camObject->AddComponent<engine::Camera>();
    cam->SetOrthographicSize(values.cameraSize);
    MakeHolderWith(levels, settings);
    UseQuickAds(adMode);
    AdsManager::Spawn();
    MusicManager::Spawn();
    MakeRecordingPools();
    engine::Resources::RegisterFactory(kTemplate, [build](engine::Transform* parent) {
      LevelBuilder b;
      if (parent) b.root->transform().SetParent(parent, false);
      build(b);
      b.Bake();
      return b.root;
    });
    DataParamManager::createLevel.info.clear();
    for (int i = 1; i <= levels; ++i) DataParamManager::createLevel.info.push_back({i, 901});
    DataParamManager::currentLevel = level;
    hud = GamePlayUIManager::Create(3);
    engine::GameObject* object = engine::GameObject::Create("GamePlayManager");
    object->SetActive(false);
    gm = object->AddComponent<GamePlayManager>();
    gm->lm = 1u << kHitLayer;
    gm->rewardStage = values.rewardStage;
    gm->nameSubStep = values.nameSubStep;
    object->SetActive(true);
    eng_->Step();
  }

  /// Scratches the current step's areas clean with its tool (as a finger would) until it is over.
  void FinishScratchStep(engine::Vec2 hit = {0, -2}) {
    ASSERT_TRUE(RunUntilPlay());
    DragObject* step = gm->GetDragObj();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(RunUntil([&] { return step->GetMaxTotalProcessCalculate() > 0; }));
    FillMasks(step, 0, static_cast<int>(step->infoLstTargetObjects[0].infoTargetObj.size()));
    DragWorld(step->GetMyPos(), hit, 8, 2);
    ReleaseWorld(hit);
    ASSERT_TRUE(RunUntil([&] { return gm->GetDragObj() != step || step->GetIndexTarget() != 0; }));
  }

  /// Plays the one-step level to its end: the take-picture button is shown.
  void PlayToTheCamera() {
    ASSERT_NO_FATAL_FAILURE(FinishScratchStep());
    ASSERT_TRUE(RunUntil([&] { return Shown(hud->btnTakePicture); }, 10 * 60)) << "the level's end";
  }

  /// A descendant of `root` by its path of names, or null.
  static engine::GameObject* Child(engine::GameObject* root, std::string_view path) {
    engine::Transform* t = root ? root->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }

  /// The text of the message popup on screen, or "" when none is shown.
  static std::string ShownMessage() {
    engine::GameObject* popup = engine::GameObject::Find("MessPopUp");
    auto* mess = popup ? popup->GetComponent<PopUpMess>() : nullptr;
    return mess && mess->desText ? mess->desText->text() : std::string();
  }

  /// The scene the loading panel of the HUD is loading, or "" while it is closed.
  std::string Loading() const {
    LoadingPanel* panel = hud ? hud->loadingPanel.get() : nullptr;
    if (!panel || !panel->IsOpen()) return "";
    EXPECT_EQ(LoadingPanel::loadingPanel, panel) << "the HUD's panel is the one that started last";
    return LoadingPanel::loadingPanel ? LoadingPanel::loadingPanel->scenes : std::string();
  }

  int Cash() const { return holder->SaveData().totalCash; }

  /// How the house ads end their videos in the scene StartAt makes.
  engine::AdMode adMode = engine::AdMode::Fill;
};

}  // namespace makeover::testing
