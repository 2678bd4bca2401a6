/*
 * Builds the gallery popup in code and feeds its recycling list, whose cells are rows of slots
 * rather than single levels. Create wires the widgets and the cell factory and leaves the panel
 * inactive. Start makes the panel the list's delegate, then LoadData numbers the levels and
 * reloads the list, which takes row count, height and views from the delegate methods. Afterwards
 * Update compares the data holder's gallery revision with the last one seen and refreshes the
 * active rows when they differ.
 */
#include "gameplay/GalleryPanel.h"

#include <cmath>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/ManagerSlotGallery.h"
#include "gameplay/SlotGallery.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/UiBuild.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ub = ui_build;

constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kCardSize{1010, 1640};
/// The list's gaps to the card's sides and bottom, and from the card's top (under the ribbon).
constexpr float kListSide = 25, kListBottom = 30, kListTop = 120;
/// One slot's share of a row: a third of the list's width.
constexpr Vec2 kSlotSize{(kCardSize.x - 2 * kListSide) / 3, 420};

}  // namespace

// ---- building ----

GameObject* GalleryPanel::Create(engine::Transform* parent) {
  GameObject* root = GameObject::Create("GalleryPanel", parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  // The menu behind is dimmed and takes no taps while the gallery is open.
  ub::Fill(root, ub::kDim);
  auto* panel = root->AddComponent<GalleryPanel>();
  // The same height goes to the list through GetCellViewSize and to the slots through the cell
  // factory, so rows and slots stay in step.
  panel->sizeSlots = kSlotSize.y;

  GameObject* card = ub::Box(&root->transform(), "Card", kMiddle, {0, -40}, kCardSize);
  ub::Card(card, ub::kCream);
  GameObject* ribbon = ub::Box(&card->transform(), "Ribbon", kTop, {0, 70}, {720, 150});
  ub::Picture(ribbon, "Sprites/UI/popup_ribbon");
  GameObject* title = ub::Box(&ribbon->transform(), "Title", kMiddle, {0, 14}, {520, 90});
  panel->Localize(ub::Label(title, "Gallery", 58, Color::White()), "Gallery");
  ub::RoundButton(&card->transform(), "BtnBack", "Sprites/UI/icon_back", {0, 1}, {24, -22}, 120, ub::kLilac,
                  [panel] { panel->BtnBack(); });

  // The list: a viewport over the card's inside, its content hung from the top.
  panel->scroller = ub::VerticalList(&card->transform(), {kListSide, kListBottom}, {-kListSide, -kListTop});

  // The factory is stored for later calls, so it holds a Ref and makes nothing once the panel is
  // gone.
  engine::Ref<GalleryPanel> self(panel);
  panel->cellViewPrefab = [self](engine::Transform* contentTransform) -> GameObject* {
    GalleryPanel* p = self.get();
    if (!p) return nullptr;
    // Each slot is 320 wide: the card's 1010 less 25 on both sides, divided by 3. That divisor is
    // fixed in kSlotSize, so changing numberOfCellsPerRow alone does not resize the slots.
    return &ManagerSlotGallery::Create(contentTransform, p->numberOfCellsPerRow, {kSlotSize.x, p->sizeSlots})
                ->gameObject();
  };
  root->SetActive(false);
  return root;
}

void RegisterGalleryPanel() {
  engine::Resources::RegisterFactory(MenuUIManager::kGalleryPanelPath,
                                     [](engine::Transform* parent) { return GalleryPanel::Create(parent); });
}

// ---- opening and closing ----

void GalleryPanel::Start() {
  // OpenMe does the same lookup, so it does not matter which of the two runs first.
  if (!dataController) dataController = DataManager::instance;
  if (scroller) scroller->SetDelegate(this);
  LoadData();
}

void GalleryPanel::OpenMe() {
  if (!dataController) dataController = DataManager::instance;
  ShowOnTop();
  SetRect();
  if (engine::ScrollRect* scroll = scroller ? scroller->scrollRect() : nullptr)
    scroll->SetVerticalNormalizedPosition(1);
  // BtnBack sets this back to true; closing the panel another way must do so too, or the menu
  // camera stays held.
  DataParamManager::moveCamDrag = false;
  // While showTut is 1 the tutorial hand is hidden here, and BtnBack puts it back on the room
  // button.
  if (dataController && dataController->SaveData().showTut == 1 && MenuUIManager::Instance)
    MenuUIManager::Instance->DisplayHandTut(nullptr, false, false);
}

void GalleryPanel::BtnBack() {
  MusicManager::Click(0);
  Hide();
  DataParamManager::moveCamDrag = true;
  if (dataController && dataController->SaveData().showTut == 1 && MenuUIManager::Instance) {
    MenuUIManager* menu = MenuUIManager::Instance;
    menu->DisplayHandTut(menu->GetBtnRoom(), true, true);
  }
}

void GalleryPanel::Update() {
  // A picture decoded or taken since the slots were filled: the slots in view pick it up.
  if (!dataController || !scroller) return;
  // Comparing one number keeps the per-frame cost low; the rows are refreshed only when it has
  // changed.
  const std::uint64_t revision = dataController->GalleryRevision();
  if (revision == seenRevision_) return;
  seenRevision_ = revision;
  scroller->RefreshActiveCellViews();
}

// ---- the list ----

void GalleryPanel::LoadData() {
  // Without a data holder the list is loaded with no entries.
  const std::size_t n = dataController ? dataController->GetLevelData().infoLevel.size() : 0;
  _data.resize(n);
  for (std::size_t k = 0; k < n; ++k) _data[k] = static_cast<int>(k);
  // Taken before the reload, which fills the rows from the current pictures, so Update does not
  // refresh them again for the same revision.
  if (dataController) seenRevision_ = dataController->GalleryRevision();
  if (scroller) scroller->ReloadData(true);
}

int GalleryPanel::GetNumberOfCells(engine::RecyclingScrollList&) {
  // Guards the division below; a row size of zero or less gives an empty list.
  if (numberOfCellsPerRow <= 0) return 0;
  // Rounds up so that a partly filled last row still gets a cell: 10 levels at 3 per row give 4
  // rows, the last with one level. The division is done in floats because an integer one would
  // drop that row.
  return static_cast<int>(
      std::ceil(static_cast<float>(_data.size()) / static_cast<float>(numberOfCellsPerRow)));
}

float GalleryPanel::GetCellViewSize(engine::RecyclingScrollList&, int) { return sizeSlots; }

GameObject* GalleryPanel::GetCellView(engine::RecyclingScrollList& list, int dataIndex, int) {
  GameObject* view = cellViewPrefab ? list.DequeueCellView(kCellKey, cellViewPrefab) : nullptr;
  if (!view) return nullptr;
  // First entry of the row: row 2 at 3 per row starts at 6 and is named "Cell 6 to 8". On a partly
  // filled last row the name, and the range the slots cover, can run past the end of _data.
  const int s = dataIndex * numberOfCellsPerRow;
  view->SetName("Cell " + std::to_string(s) + " to " + std::to_string(s + numberOfCellsPerRow - 1));
  if (auto* manager = view->GetComponent<ManagerSlotGallery>()) {
    manager->SetData(_data, s);
  } else if (!badCellLogged_) {
    // Logged once per panel, since this method runs again whenever the list needs a row.
    badCellLogged_ = true;
    engine::Log::Warning("gallery: its cell view has no row of slots");
  }
  return view;
}

float GalleryPanel::ScrollNormalized() const {
  engine::ScrollRect* scroll = scroller ? scroller->scrollRect() : nullptr;
  return scroll ? scroll->verticalNormalizedPosition() : 0;
}

}  // namespace makeover
