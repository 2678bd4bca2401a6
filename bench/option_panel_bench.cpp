// The option panel's costs: a scroll step of its row of slots (cells recycled and redrawn from the
// record as they come into view), and the redraw of every visible slot after a look is taken.

#include <benchmark/benchmark.h>

#include <string>

#include "core/ContentTables.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/ManagerSlotOption.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/SlotSelectOption.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"

namespace {

using makeover::DataManager;
using makeover::DataParamManager;
using makeover::OptionData;
using makeover::OptionPanel;

/// A canvas with the panel open over a group of `looks` looks of every kind.
OptionPanel* OpenPanel(engine::Engine& eng, int looks) {
  engine::Resources::SetRoot(MO_DEFAULT_ASSETS);
  engine::Screen::SetSize(1080, 1920);
  makeover::ContentTables tables;
  tables.levelData.infoLevel.push_back({"Level 1", ""});
  OptionData::InfoItemSelectOption group;
  for (int i = 0; i < looks; ++i) {
    OptionData::Info look;
    look.nameItem = "Look" + std::to_string(i);
    look.typeUnlock = static_cast<DataParamManager::TYPERESOURCE>(i % 5);
    look.price = static_cast<float>(50 * i);
    look.level = i % 4;
    look.sprite = "Sprites/Options/Nail/Nail_French";
    group.infoOption.push_back(look);
  }
  tables.optionData.infoItemSelectOption.push_back(group);
  auto* holder = engine::GameObject::Create("DataManager")
                     ->AddComponent<DataManager>(tables, makeover::DataManagerSettings{});
  eng.Step();  // the holder's first frame fits the record to the tables
  holder->CalculateInfoForSelectOption(0);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  engine::GameObject* panelObject = OptionPanel::Create(&canvas->transform());
  auto* panel = panelObject->GetComponent<OptionPanel>();
  panel->BeginCreate();
  panel->OpenMe();
  eng.StepFrames(40);  // the sheet, and with it the slots, comes up half a second after opening
  return panel;
}

void BM_OptionPanel_ScrollStep(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine eng;
  DataParamManager::ResetToStartValues();
  OptionPanel* panel = OpenPanel(eng, 60);
  engine::RecyclingScrollList* list = panel->scroller;
  if (panel->_data.size() != 60) state.SkipWithError("the panel shows no looks");
  float p = 0;
  for (auto _ : state) {
    p += 45;  // a quarter of a slot a frame: a cell comes into view every 12 frames
    if (p > list->ScrollSize()) p = 0;
    list->SetScrollPosition(p);
  }
  state.counters["cellViews"] = list->createdCellViewCount();
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_OptionPanel_ScrollStep);

void BM_OptionPanel_RedrawVisibleSlots(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine eng;
  DataParamManager::ResetToStartValues();
  OpenPanel(eng, 60);
  if (DataParamManager::displayBouderSelectOption.Count() == 0) state.SkipWithError("no slot listens");
  for (auto _ : state) DataParamManager::displayBouderSelectOption.Raise();
  state.counters["slots"] = static_cast<double>(DataParamManager::displayBouderSelectOption.Count());
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_OptionPanel_RedrawVisibleSlots);

}  // namespace
