#pragma once
// The gallery: the pictures of the finished levels in a vertical list, three to a row, each with its
// like count and a share button, over the menu. It is the data delegate of its recycling list: its
// entries are the level table's positions 0..n−1, and each cell view carries a fixed row of
// `numberOfCellsPerRow` slots. The menu makes it from "PrefabManager/PanelManager/GalleryPanel" (a
// factory registered by RegisterGalleryPanel) on first use and opens it; a picture that the holder
// hands over while the gallery is open shows at once in the slots that show its level.

#include <cstdint>
#include <vector>

#include "meta/MenuPanel.h"
#include "meta/UIProperties.h"
#include "platform/core/game_object.h"
#include "platform/ui/recycling_scroll_list.h"

namespace makeover {

class DataManager;

class GalleryPanel : public UIProperties, public MenuPanel, public engine::RecyclingScrollDelegate {
 public:
  /// Reuse key of the panel's cell views in its list.
  static constexpr const char* kCellKey = "ManagerSlotGallery";

  /// Builds the panel (its card, title, back button and list), hidden, under `parent`; the factory
  /// behind the panel's template path.
  static engine::GameObject* Create(engine::Transform* parent);

  // ---- scene values ----
  /// One entry per level of the level table: entry k holds k.
  std::vector<int> _data;
  engine::RecyclingScrollList* scroller = nullptr;
  /// Makes a new cell view (a ManagerSlotGallery) under the list's content.
  engine::RecyclingScrollList::CellFactory cellViewPrefab;
  int numberOfCellsPerRow = 3;
  /// Height of one row of the list.
  float sizeSlots = 420;
  DataManager* dataController = nullptr;

  // ---- MenuPanel ----
  /// Shows the gallery from its top, and holds the menu's camera still while it is open.
  void OpenMe() override;

  /// Closes the gallery and gives the menu back its camera (and its tutorial hand).
  void BtnBack();
  /// Rebuilds the entries from the level table and reloads the list.
  void LoadData();

  // ---- RecyclingScrollDelegate ----
  int GetNumberOfCells(engine::RecyclingScrollList& list) override;
  float GetCellViewSize(engine::RecyclingScrollList& list, int dataIndex) override;
  engine::GameObject* GetCellView(engine::RecyclingScrollList& list, int dataIndex, int cellIndex) override;

  /// The list's vertical normalised position (1 top, 0 bottom); 0 without a list.
  float ScrollNormalized() const;

  void Start() override;
  void Update() override;

 private:
  /// The holder's gallery revision the visible slots were last checked against.
  std::uint64_t seenRevision_ = 0;
  bool badCellLogged_ = false;
};

/// Registers the panel's factory under MenuUIManager::kGalleryPanelPath.
void RegisterGalleryPanel();

}  // namespace makeover
