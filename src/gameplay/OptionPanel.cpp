/*
 * Builds the option sheet, shows and hides it, and feeds its recycling list with cells. OpenMe
 * makes the panel the list's delegate and loads the entries at once, while DelayShowSC reveals the
 * sheet after a wait. The list asks back through GetNumberOfCells, GetCellViewSize and
 * GetCellView, and the last hands a run of _data to a row of slots. The routine and the tweens
 * outlast the calls that start them, so CloseMe stops them before it hides the panel.
 */
#include "gameplay/OptionPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/ManagerSlotOption.h"
#include "gameplay/OptionPanelArt.h"
#include "meta/MusicManager.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace option_panel_art;

/// Effect clip of the sheet coming up.
constexpr int kOpenSound = 9;
/// Seconds of the sheet's slide up once it shows.
constexpr float kSlideUp = 0.22f;

}  // namespace

// ---- building ----

GameObject* OptionPanel::Create(engine::Transform* parent) {
  GameObject* root = GameObject::Create("SelectOptionPanel_New", parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  auto* panel = root->AddComponent<OptionPanel>();
  panel->scaleSlot = kSlotSize;
  // 3 slots of 150 make a cell 450 long. GetCellViewSize reports this stored value, so a later
  // change to the slot count or slot width must update it too.
  panel->sizeSlots = static_cast<float>(panel->numberOfCellsPerRow) * panel->scaleSlot.x;

  // The sheet: along the bottom edge, its lower corners below the screen. It takes the taps that
  // land on it, so a press between two slots never reaches the level behind.
  GameObject* sheet = GameObject::Create("AnimObj", &root->transform());
  auto* sheetRect = sheet->AddComponent<engine::RectTransform>();
  sheetRect->SetAnchorMin({0, 0});
  sheetRect->SetAnchorMax({1, 0});
  sheetRect->SetPivot({0.5f, 0});
  sheetRect->SetOffsetMin({0, 0});
  sheetRect->SetOffsetMax({0, kSheetHeight});
  panel->AnimObj = sheet;
  GameObject* body = Stretched(&sheet->transform(), "Sheet");
  auto* bodyRect = body->GetComponent<engine::RectTransform>();
  // The background reaches 8 units past the sheet on each side and 70 below it, which puts its
  // lower corners out of view.
  bodyRect->SetOffsetMin({-8, -70});
  bodyRect->SetOffsetMax({8, 0});
  auto* bodyImage = body->AddComponent<engine::UiImage>();
  bodyImage->SetSprite(Sliced("Sprites/UI/panel_bg", 56, 56));
  bodyImage->SetType(engine::UiImage::Type::Sliced);
  bodyImage->SetColor({1, 0.97f, 0.99f, 0.97f});
  GameObject* grip = Pill(&sheet->transform(), "Grip", {0, 0}, {120, 12}, {0.93f, 0.80f, 0.90f, 1});
  auto* gripRect = grip->GetComponent<engine::RectTransform>();
  gripRect->SetAnchorMin({0.5f, 1});
  gripRect->SetAnchorMax({0.5f, 1});
  gripRect->SetAnchoredPosition({0, -14});

  // The scrolling row of slots.
  GameObject* view = GameObject::Create("Scroller", &sheet->transform());
  auto* viewRect = view->AddComponent<engine::RectTransform>();
  viewRect->SetAnchorMin({0, 0});
  viewRect->SetAnchorMax({1, 0});
  viewRect->SetPivot({0.5f, 0});
  viewRect->SetOffsetMin({kSheetInset, 6});
  viewRect->SetOffsetMax({-kSheetInset, kSheetHeight - 16});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->SetHorizontal(true);
  scroll->SetVertical(false);
  GameObject* content = GameObject::Create("Content", &view->transform());
  scroll->SetContent(content->AddComponent<engine::RectTransform>());
  view->AddComponent<engine::RectMask>();
  panel->scroller = view->AddComponent<engine::RecyclingScrollList>();
  panel->scroller->SetDirection(engine::RecyclingScrollList::Direction::Horizontal);
  panel->scroller->SetSpacing(0);

  // The factory runs whenever the list needs a new cell, so it goes through a Ref and returns null
  // once that no longer resolves. Slot count and size are read at each call, not fixed here.
  engine::Ref<OptionPanel> self(panel);
  panel->cellViewPrefab = [self](engine::Transform* contentTransform) -> GameObject* {
    OptionPanel* p = self.get();
    if (!p) return nullptr;
    return &ManagerSlotOption::Create(contentTransform, p->numberOfCellsPerRow, p->scaleSlot)->gameObject();
  };
  return root;
}

void RegisterOptionPanel() {
  engine::Resources::RegisterFactory(DataManager::kOptionPanelPath,
                                     [](engine::Transform* parent) { return OptionPanel::Create(parent); });
}

// ---- opening and closing ----

void OptionPanel::BeginCreate() {
  SetScrollNormalized(0);
  if (AnimObj) AnimObj->SetActive(false);
  gameObject().SetActive(false);
}

void OptionPanel::OpenMe() {
  dataController = DataManager::instance;
  gameController = GamePlayManager::Instance;
  gameObject().SetActive(true);
  if (AnimObj) AnimObj->SetActive(false);
  // AutoScroll computes slot positions from these two; the zero spacing matches the list spacing
  // set in Create.
  cellSize = scaleSlot;
  spacing = {0, 0};
  if (scroller) scroller->SetDelegate(this);
  // Needs dataController and the delegate set above: it sizes _data from the first, and the reload
  // has the list query the second.
  LoadData();
  // A show still pending from an earlier opening is dropped, so the sheet comes up once, timed
  // from the latest call.
  if (showRoutine_) StopRoutine(showRoutine_);
  showRoutine_ = {};
  // Under an inactive parent no routine starts, and the sheet stays hidden until a later OpenMe
  // finds the hierarchy active.
  if (gameObject().activeInHierarchy()) showRoutine_ = StartRoutine(DelayShowSC());
}

engine::Routine OptionPanel::DelayShowSC() {
  co_await DataParamManager::GETTIME0_5S;
  // Cleared as soon as the wait is over, so that OpenMe and CloseMe hold a handle only while the
  // show is pending.
  showRoutine_ = {};
  if (AnimObj) {
    AnimObj->SetActive(true);
    // A short slide up from below the screen's edge; the sheet's rest place stays its anchors'.
    engine::Transform& t = AnimObj->transform();
    // A slide left from before would write the same y as the new one.
    engine::Tweens::Get().KillTarget(&t);
    t.SetLocalPosition({0, -kSheetHeight, 0});
    engine::Tweens::Get()
        .To([&t] { return t.localPosition().y; },
            [&t](float y) {
              t.SetLocalPosition({0, y, 0});
            },
            0, kSlideUp)
        .SetTarget(&t);
  }
  SetScrollNormalized(0);
  if (MusicManager::instance) MusicManager::instance->PlaySoundOther(true, kOpenSound);
}

void OptionPanel::CloseMe() {
  StopAutoScroll();
  if (showRoutine_) StopRoutine(showRoutine_);
  showRoutine_ = {};
  SetScrollNormalized(0);
  if (AnimObj) {
    // The slide may be killed halfway, so the sheet is put back to its rest position by hand
    // before it is hidden.
    engine::Tweens::Get().KillTarget(&AnimObj->transform());
    AnimObj->transform().SetLocalPosition({0, 0, 0});
    AnimObj->SetActive(false);
  }
  gameObject().SetActive(false);
}

void OptionPanel::SetRect() { UIProperties::SetRect(); }

void OptionPanel::OnDestroy() {
  // Both tweens call back into this panel or its sheet's transform through plain pointers and
  // references, so they must end before those objects go.
  StopAutoScroll();
  if (AnimObj) engine::Tweens::Get().KillTarget(&AnimObj->transform());
}

// ---- the list ----

void OptionPanel::LoadData() {
  // Without a data holder the list is simply empty. Entries are positions, not looks: 4 looks give
  // 0, 1, 2, 3.
  const std::size_t n = dataController ? dataController->GetInfoSelectOption().size() : 0;
  _data.resize(n);
  for (std::size_t k = 0; k < n; ++k) _data[k] = static_cast<int>(k);
  if (scroller) scroller->ReloadData(true);
  SetScrollNormalized(0);
}

int OptionPanel::GetNumberOfCells(engine::RecyclingScrollList&) {
  if (numberOfCellsPerRow <= 0) return 0;
  // Rounds up so that a part-filled last row gets its cell: 7 entries at 3 per row give 3 cells,
  // and none give 0.
  return static_cast<int>(
      std::ceil(static_cast<float>(_data.size()) / static_cast<float>(numberOfCellsPerRow)));
}

float OptionPanel::GetCellViewSize(engine::RecyclingScrollList&, int) { return sizeSlots; }

GameObject* OptionPanel::GetCellView(engine::RecyclingScrollList& list, int dataIndex, int) {
  GameObject* view = cellViewPrefab ? list.DequeueCellView(kCellKey, cellViewPrefab) : nullptr;
  if (!view) return nullptr;
  // Cell 2 at 3 slots per row starts at entry 6 and is named "Cell 6 to 8", even if the entries
  // end sooner.
  const int s = dataIndex * numberOfCellsPerRow;
  view->SetName("Cell " + std::to_string(s) + " to " + std::to_string(s + numberOfCellsPerRow - 1));
  auto* manager = view->GetComponent<ManagerSlotOption>();
  if (!manager) {
    if (!badCellLogged_) engine::Log::Warning("option panel: its cell view has no slot row");
    badCellLogged_ = true;
  } else {
    // A wrong slot count is logged but the row is still filled. With 4 slots, the last would
    // repeat the next cell's first entry. The flag is shared with the warning above, so a panel
    // logs one of them, once.
    if (static_cast<int>(manager->slotOption.size()) != numberOfCellsPerRow && !badCellLogged_) {
      badCellLogged_ = true;
      engine::Log::Warning("option panel: a cell carries " + std::to_string(manager->slotOption.size()) +
                           " slots, not " + std::to_string(numberOfCellsPerRow));
    }
    manager->SetData(_data, s);
  }
  cellView = view;
  return view;
}

// ---- scrolling ----

float OptionPanel::ScrollNormalized() const {
  engine::ScrollRect* scroll = scroller ? scroller->scrollRect() : nullptr;
  return scroll ? scroll->horizontalNormalizedPosition() : 0;
}

void OptionPanel::SetScrollNormalized(float x) {
  if (engine::ScrollRect* scroll = scroller ? scroller->scrollRect() : nullptr)
    scroll->SetHorizontalNormalizedPosition(x);
}

void OptionPanel::StopAutoScroll() {
  if (mySequence.IsActive()) mySequence.Kill();
  mySequence = {};
}

void OptionPanel::AutoScroll(int index) {
  engine::ScrollRect* scroll = scroller ? scroller->scrollRect() : nullptr;
  if (!scroll) return;
  const float viewWidth = scroll->ViewportSize().x;
  // The distance the content can travel; zero or less means that it fits the viewport, and the
  // division below would be invalid.
  const float m = scroll->ContentSize().x - viewWidth;
  StopAutoScroll();
  if (m <= 0) {
    // Every slot is in view already and the row cannot move: it stays at its left end.
    targetSc = 0;
    speed = 0;
    SetScrollNormalized(0);
    return;
  }
  // The slot's centre minus half the viewport. With 150-wide slots, a 900 viewport and 1800 of
  // content, index 5 gives 75 + 750 - 450 = 375, and 375 / 900 is about 0.42. Index 0 gives -375,
  // which the clamp turns into 0, so slots near the ends stop short of the middle.
  float t = cellSize.x * 0.5f + ((cellSize.x + spacing.x) * static_cast<float>(index) - viewWidth * 0.5f);
  t = std::clamp(t, 0.0f, m);
  targetSc = t / m;
  currentSc = ScrollNormalized();
  // Used as the tween's duration, so longer trips take less time: a distance of 0.2 takes 0.8 s,
  // while 0.7 would give 0.3 and is held at 0.5 s.
  speed = std::clamp(1 - std::fabs(targetSc - currentSc), 0.5f, 1.0f);
  // Starts from the list's actual position, read just above, so replacing a scroll halfway causes
  // no jump. The completion step sets the exact target.
  mySequence = engine::Tweens::Get()
                   .To([this] { return currentSc; },
                       [this](float v) {
                         currentSc = v;
                         SetScrollNormalized(currentSc);
                       },
                       targetSc, speed)
                   .SetTarget(this)
                   .OnComplete([this] { SetScrollNormalized(targetSc); });
}

}  // namespace makeover
