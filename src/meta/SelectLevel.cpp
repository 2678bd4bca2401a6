/*
 * Builds the level list panel and feeds its recycling list. Create lays out the card and hands the
 * panel a row factory; Start connects the panel to the list as its delegate and loads one entry
 * per level. The list then asks for the number of rows, their height and a view for each row, and
 * each view is filled from a slice of the entries. OpenMe runs on every opening and brings the
 * rows, cash and scroll position up to date.
 */
#include "meta/SelectLevel.h"

#include <cmath>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/ManagerSlotLevel.h"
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
/// The card leaves the menu's bottom bar (about 280 units) in sight under it.
constexpr Vec2 kCardSize{1010, 1420};
constexpr float kCardY = 30;
/// The list's gaps to the card's sides and bottom, and from the card's top (under the ribbon).
constexpr float kListSide = 25, kListBottom = 30, kListTop = 130;
// Three slots fill the card's inner width: (1010 - 2 * 25) / 3 = 320 units each, 400 high.
constexpr Vec2 kSlotSize{(kCardSize.x - 2 * kListSide) / 3, 400};
constexpr Color kPlate{0.16f, 0.12f, 0.22f, 0.78f};

}  // namespace

// ---- building ----

GameObject* SelectLevel::Create(engine::Transform* parent) {
  GameObject* root = GameObject::Create("SelectLevelPanel", parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  // The room behind is dimmed and takes no taps while the list is open.
  ub::Fill(root, ub::kDim);
  auto* panel = root->AddComponent<SelectLevel>();
  // The row height reported to the list and the slot height given to the factory both come from
  // sizeSlots, so they agree.
  panel->sizeSlots = kSlotSize.y;

  GameObject* cash = ub::Box(&root->transform(), "BouderCash", {1, 1}, {-30, -30}, {300, 100});
  ub::Card(cash, kPlate, 40)->SetRaycastTarget(false);
  ub::Picture(ub::Box(&cash->transform(), "IconCash", {0, 0.5f}, {10, 0}, {80, 80}), "Sprites/UI/icon_cash");
  panel->cashText = ub::Label(cash, "0", 48, ub::kGold);

  GameObject* card = ub::Box(&root->transform(), "Card", kMiddle, {0, kCardY}, kCardSize);
  ub::Card(card, ub::kCream);
  GameObject* ribbon = ub::Box(&card->transform(), "Ribbon", kTop, {0, 70}, {720, 150});
  ub::Picture(ribbon, "Sprites/UI/popup_ribbon");
  GameObject* title = ub::Box(&ribbon->transform(), "Title", kMiddle, {0, 14}, {520, 90});
  panel->Localize(ub::Label(title, "Select Level", 58, Color::White()), "Select Level");
  ub::RoundButton(&card->transform(), "BtnBack", "Sprites/UI/icon_back", {0, 1}, {24, -22}, 120, ub::kLilac,
                  [panel] { panel->BtnBack(); });
  ub::RoundButton(&card->transform(), "BtnSetting", "Sprites/UI/icon_settings", {1, 1}, {-24, -22}, 120,
                  ub::kLilac, [panel] { panel->BtnSetting(); });

  // The list: a viewport over the card's inside, its content hung from the top.
  panel->scroller = ub::VerticalList(&card->transform(), {kListSide, kListBottom}, {-kListSide, -kListTop});

  // The factory outlives this function, so it holds the panel through a Ref and makes no row once
  // that yields null.
  engine::Ref<SelectLevel> self(panel);
  panel->cellViewPrefab = [self](engine::Transform* contentTransform) -> GameObject* {
    SelectLevel* p = self.get();
    if (!p) return nullptr;
    // The row's slot count and height are read when a row is made, so rows already made keep their
    // old values if these fields change later.
    return &ManagerSlotLevel::Create(contentTransform, p->numberOfCellsPerRow, {kSlotSize.x, p->sizeSlots})
                ->gameObject();
  };
  root->SetActive(false);
  return root;
}

void RegisterSelectLevel() {
  engine::Resources::RegisterFactory(SelectLevel::kPath,
                                     [](engine::Transform* parent) { return SelectLevel::Create(parent); });
}

// ---- opening and closing ----

void SelectLevel::Start() {
  if (!dataController) dataController = DataManager::instance;
  // The delegate must be set before LoadData, whose reload needs it to supply the rows. started_
  // turns true only after that, so OpenMe never reloads a list that has not been set up.
  if (scroller) scroller->SetDelegate(this);
  LoadData();
  started_ = true;
}

void SelectLevel::OpenMe() {
  if (!dataController) dataController = DataManager::instance;
  gameObject().SetActive(true);
  // Opened again: the slots show the record as it is now, so a lock whose opening was cut short
  // when the list closed shows open (its opening has been noted in the record).
  if (started_ && scroller) scroller->ReloadData(true);
  SetRect();
  RefreshTexts();
  if (engine::ScrollRect* scroll = scroller ? scroller->scrollRect() : nullptr)
    scroll->SetVerticalNormalizedPosition(1);
  // The cash is read only here, so the label keeps this amount until the panel is opened again.
  if (cashText && dataController) cashText->SetText(std::to_string(dataController->SaveData().totalCash));
  DataParamManager::moveCamDrag = false;
  if (dataController && dataController->SaveData().showTut == 1 && MenuUIManager::Instance)
    MenuUIManager::Instance->DisplayHandTut(nullptr, false, false);
}

void SelectLevel::BtnSetting() {
  if (MenuUIManager::Instance) {
    MenuUIManager::Instance->BtnSetting();
  } else {
    MusicManager::Click(0);
  }
}

void SelectLevel::BtnBack() {
  // With a menu present, closing goes through it. Without one the panel does the work itself: it
  // clicks, hides and gives the camera drag back, which OpenMe had stopped.
  if (MenuUIManager::Instance) {
    MenuUIManager::Instance->BtnSelectLevel(false);
    return;
  }
  MusicManager::Click(0);
  Hide();
  DataParamManager::moveCamDrag = true;
}

// ---- the list ----

void SelectLevel::LoadData() {
  // Without a data holder the table counts as empty and the list is reloaded with no rows.
  const std::size_t n = dataController ? dataController->GetLevelData().infoLevel.size() : 0;
  _data.resize(n);
  for (std::size_t k = 0; k < n; ++k) _data[k] = static_cast<int>(k);
  if (scroller) scroller->ReloadData(true);
}

// Counts rows, not levels, rounding up so that a partly filled last row is kept: 10 levels at 3 a
// row give 3.33, hence 4 rows. The division is done in floats because integer division would
// already have dropped the remainder. A row size of zero or less gives no rows instead of a
// division by zero.
int SelectLevel::GetNumberOfCells(engine::RecyclingScrollList&) {
  if (numberOfCellsPerRow <= 0) return 0;
  return static_cast<int>(std::ceil(static_cast<float>(_data.size()) / static_cast<float>(numberOfCellsPerRow)));
}

float SelectLevel::GetCellViewSize(engine::RecyclingScrollList&, int) { return sizeSlots; }

GameObject* SelectLevel::GetCellView(engine::RecyclingScrollList& list, int dataIndex, int) {
  GameObject* view = cellViewPrefab ? list.DequeueCellView(kCellKey, cellViewPrefab) : nullptr;
  if (!view) return nullptr;
  // Index of the row's first entry: row 2 at 3 a row starts at entry 6 and is named "Cell 6 to 8".
  // The last row's name may run past the entries; with 10 levels, row 3 is "Cell 9 to 11" though
  // only entry 9 exists.
  const int s = dataIndex * numberOfCellsPerRow;
  view->SetName("Cell " + std::to_string(s) + " to " + std::to_string(s + numberOfCellsPerRow - 1));
  if (auto* manager = view->GetComponent<ManagerSlotLevel>()) {
    // A dequeued view may have served another row before, so its name and data are set on each
    // request. The row receives the whole entry list and its own start index.
    manager->SetData(_data, s);
  } else if (!badCellLogged_) {
    // Logged once per panel, since the list can ask for views again and again while scrolling.
    badCellLogged_ = true;
    engine::Log::Warning("level list: its cell view has no row of slots");
  }
  return view;
}

}  // namespace makeover
