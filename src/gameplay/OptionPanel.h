#pragma once
// The horizontally scrolling panel of looks that a select-option step opens. It is the data delegate
// of its recycling list: its entries are the positions 0..n−1 of DataManager's option list, and each
// cell view carries a fixed row of `numberOfCellsPerRow` slots. The data holder makes it once from
// "PrefabManager/PanelManager/SelectOptionPanel_New" (a factory registered by RegisterOptionPanel),
// keeps it across scenes and opens and closes it for the steps.

#include <vector>

#include "core/OptionPanelApi.h"
#include "meta/UIProperties.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/recycling_scroll_list.h"

namespace makeover {

class DataManager;
class GamePlayManager;
class ManagerSlotOption;

class OptionPanel : public UIProperties, public OptionPanelApi, public engine::RecyclingScrollDelegate {
 public:
  /// Reuse key of the panel's cell views in its list.
  static constexpr const char* kCellKey = "ManagerSlotOption";

  /// Builds the panel (its sheet, list, viewport and content) with no parent; the factory behind the
  /// panel's template path.
  static engine::GameObject* Create(engine::Transform* parent);

  // ---- scene values ----
  /// One entry per look of the option list: entry k holds k.
  std::vector<int> _data;
  engine::RecyclingScrollList* scroller = nullptr;
  /// Makes a new cell view (a ManagerSlotOption) under the list's content.
  engine::RecyclingScrollList::CellFactory cellViewPrefab;
  int numberOfCellsPerRow = 3;
  /// Length of one cell along the list.
  float sizeSlots = 450;
  /// The sheet; shown half a second after the panel opens.
  engine::GameObject* AnimObj = nullptr;
  engine::Vec2 scaleSlot{150, 226};

  // ---- OptionPanelApi ----
  void BeginCreate() override;
  void OpenMe() override;
  void CloseMe() override;
  void SetRect() override;

  /// Rebuilds the entries from the option list and shows the list from its start.
  void LoadData();
  /// Scrolls (animated) so that slot `index` comes to the middle of the viewport.
  void AutoScroll(int index);

  // ---- RecyclingScrollDelegate ----
  int GetNumberOfCells(engine::RecyclingScrollList& list) override;
  float GetCellViewSize(engine::RecyclingScrollList& list, int dataIndex) override;
  engine::GameObject* GetCellView(engine::RecyclingScrollList& list, int dataIndex, int cellIndex) override;

  // ---- accessors ----
  /// The list's horizontal normalised position (0 left end, 1 right end); 0 without a list.
  float ScrollNormalized() const;
  /// Where the running (or last) auto-scroll goes.
  float GetTargetSc() const { return targetSc; }
  /// Seconds the last auto-scroll takes.
  float GetSpeed() const { return speed; }
  bool AutoScrolling() const { return mySequence.IsActive(); }
  engine::Vec2 GetCellSize() const { return cellSize; }
  engine::GameObject* GetLastCellView() const { return cellView; }

  void OnDestroy() override;

 private:
  engine::Routine DelayShowSC();
  void SetScrollNormalized(float x);
  void StopAutoScroll();

  DataManager* dataController = nullptr;
  GamePlayManager* gameController = nullptr;
  engine::Tween mySequence;
  float currentSc = 0;
  float targetSc = 0;
  float speed = 1;
  engine::Vec2 cellSize;
  engine::Vec2 spacing;
  engine::GameObject* cellView = nullptr;
  engine::RoutineHandle showRoutine_;
  bool badCellLogged_ = false;
};

/// Registers the panel's factory under DataManager::kOptionPanelPath.
void RegisterOptionPanel();

}  // namespace makeover
