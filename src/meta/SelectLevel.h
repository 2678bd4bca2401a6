#pragma once
// The level list: every level of the level table in a vertical list, three a row, each with its icon,
// its number and its lock or play badge; a tap on an open level plays it. It is the data delegate of
// its recycling list (entries 0..n−1, one per level), and lives in the menu in place of the home
// view: the menu makes it from "PrefabManager/PanelManager/SelectLevelPanel" (built in code by
// RegisterSelectLevel) on first use, opens it and closes it.

#include <vector>

#include "meta/MenuPanel.h"
#include "meta/UIProperties.h"
#include "platform/core/game_object.h"
#include "platform/ui/recycling_scroll_list.h"

namespace engine {
class Text;
}  // namespace engine

namespace makeover {

class DataManager;

class SelectLevel : public UIProperties, public MenuPanel, public engine::RecyclingScrollDelegate {
 public:
  static constexpr const char* kPath = "PrefabManager/PanelManager/SelectLevelPanel";
  /// Reuse key of the panel's cell views in its list.
  static constexpr const char* kCellKey = "ManagerSlotLevel";

  /// Builds the panel, hidden, under `parent`: the factory behind kPath.
  static engine::GameObject* Create(engine::Transform* parent);

  // ---- scene values ----
  /// Entry i stands for catalogue position i; one per entry of the level table.
  std::vector<int> _data;
  engine::RecyclingScrollList* scroller = nullptr;
  /// Makes a new row (a ManagerSlotLevel) under the list's content.
  engine::RecyclingScrollList::CellFactory cellViewPrefab;
  int numberOfCellsPerRow = 3;
  /// Height of one row.
  float sizeSlots = 400;
  engine::Text* cashText = nullptr;
  DataManager* dataController = nullptr;

  /// Shows the list from its top with the player's cash, and holds the menu's camera still.
  void OpenMe() override;
  /// The list's settings button: what the menu's settings button does.
  void BtnSetting();
  /// The list's back button: the menu's home view again.
  void BtnBack();
  /// Rebuilds the entries from the level table and reloads the list.
  void LoadData();

  // ---- RecyclingScrollDelegate ----
  int GetNumberOfCells(engine::RecyclingScrollList& list) override;
  float GetCellViewSize(engine::RecyclingScrollList& list, int dataIndex) override;
  engine::GameObject* GetCellView(engine::RecyclingScrollList& list, int dataIndex, int cellIndex) override;

  void Start() override;

 private:
  bool badCellLogged_ = false;
  bool started_ = false;
};

/// Registers the panel's factory under SelectLevel::kPath.
void RegisterSelectLevel();

}  // namespace makeover
