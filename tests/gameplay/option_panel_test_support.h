#pragma once
// A "Play" scene whose first step is a tap-and-choose step over option group 0, with a data holder
// whose option table is given by the test, and the real option panel made by the holder.

#include <string>
#include <vector>

#include "ads/ads_test_support.h"
#include "core/MessPopUpApi.h"
#include "gameplay/ManagerSlotOption.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/SlotSelectOption.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "play_test_support.h"

namespace makeover::testing {

using TYPERESOURCE = DataParamManager::TYPERESOURCE;

/// Keeps every message the holder asks to show.
class RecordingPopup : public engine::Component, public MessPopUpApi {
 public:
  static inline std::vector<std::string> shown;
  void OpenMe(std::string_view value) override { shown.emplace_back(value); }
};

inline OptionData::Info Look(std::string name, TYPERESOURCE type, float price, int level) {
  OptionData::Info look;
  look.nameItem = std::move(name);
  look.typeUnlock = type;
  look.price = price;
  look.level = level;
  return look;
}

class OptionPanelTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    RecordingPopup::shown.clear();
    RegisterOptionPanel();
    engine::Resources::RegisterFactory(DataManager::kMessPopUpPath, [](engine::Transform* parent) {
      engine::GameObject* g = engine::GameObject::Create("MessPopUp", parent);
      g->AddComponent<RecordingPopup>();
      return g;
    });
  }
  void TearDown() override {
    engine::Resources::UnregisterFactory(DataManager::kMessPopUpPath);
    PlayTest::TearDown();
  }

  /// Starts the scene with `looks` as option group 0 and `levels` levels in the level table, then runs
  /// until the step's panel is open and the game is in PLAY.
  void StartWithLooks(std::vector<OptionData::Info> looks, int levels = 4) {
    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    cam = camObject->AddComponent<engine::Camera>();
    cam->SetOrthographicSize(5);
    ContentTables tables;
    for (int i = 0; i < levels; ++i)
      tables.levelData.infoLevel.push_back({"Level " + std::to_string(i + 1), ""});
    OptionData::InfoItemSelectOption group;
    group.nameItem = "Nails";
    group.infoOption = std::move(looks);
    tables.optionData.infoItemSelectOption.push_back(group);
    holder =
        engine::GameObject::Create("DataManager")->AddComponent<DataManager>(tables, DataManagerSettings{});
    ::makeover::testing::StartAnalyticsReceivers();  // the analytics manager: its receivers are what the tests read
    UseQuickAds();
    AdsManager::Spawn();
    MusicManager::Spawn();
    ServeAndPlay([](LevelBuilder& b) {
      DragObject* step = b.AddStep(TYPE::TAPANDSELECTOPTION);
      step->indexItemSelectOption = 0;
      auto& group = b.AddGroup(step);
      TargetObject* t = b.AddTarget(group, {0, 1}, {0, 1}, false);
      b.AddPicture(t);
    });
    ASSERT_TRUE(RunUntilPlay());
    panelObject = holder->GetOptionPanel();
    ASSERT_NE(panelObject, nullptr);
    panel = panelObject->GetComponent<OptionPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panelObject->activeInHierarchy()) << "the step opened the panel";
    eng_->StepFrames(40);  // the sheet is up
  }

  /// Sets the record: level progress, cash and the looks' saved states; then redraws the slots.
  void SetRecord(std::vector<int> unlockLevel, int cash, std::vector<int> states) {
    holder->SaveData().unlockLevel = std::move(unlockLevel);
    holder->SaveData().totalCash = cash;
    holder->SaveData().optionSave.at(0).unlock = std::move(states);
    DataParamManager::displayBouderSelectOption.Raise();
  }

  /// The visible slot showing list position `k`, or null.
  SlotSelectOption* SlotAt(int k) const {
    for (const auto& [cell, view] : panel->scroller->ActiveCellViews()) {
      auto* row = view->GetComponent<ManagerSlotOption>();
      if (!row) continue;
      for (SlotSelectOption* slot : row->slotOption)
        if (slot->GetIndex() == k && slot->container->gameObject().activeInHierarchy()) return slot;
    }
    return nullptr;
  }

  /// The slot of list position `k`, the list jumping to its cell first when it is out of view. Fails
  /// the test when there is none.
  SlotSelectOption* ShowSlot(int k) {
    if (!SlotAt(k)) panel->scroller->JumpToDataIndex(k / panel->numberOfCellsPerRow);
    SlotSelectOption* slot = SlotAt(k);
    EXPECT_NE(slot, nullptr) << "no slot shows list position " << k;
    return slot;
  }

  int State(int lookIndex) const { return holder->SaveData().optionSave.at(0).unlock.at(lookIndex); }
  int Worn() const { return gm->GetDragObj()->GetIndexSkinSelectOption(); }
  int Clicks() const { return PlayTest::Clicks(0); }

  engine::GameObject* panelObject = nullptr;
  OptionPanel* panel = nullptr;
};

}  // namespace makeover::testing
