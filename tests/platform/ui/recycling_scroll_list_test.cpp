/*
 * Checks a list that shows many entries through a few reused cell views. Entries plays the data
 * source: it reports count and size and fills a view when the list asks for one, and Row remembers
 * which entry it was given. The tests move the list by position, drag, wheel, jump or normalised
 * position, then compare the active views with the entries that should meet the viewport. A
 * changed count, size or spacing is followed by ReloadData before the result is checked. With
 * 100-unit cells in a 500-unit view, five entries show at a cell edge and six in between.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/recycling_scroll_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// Shows which entry a cell view carries, the way the game's row views do.
class Row : public CellView {
 public:
  int entry = -1;
  int refreshed = 0;
  void RefreshCellView() override { ++refreshed; }
};

// A panel with entries 0..count−1, each cell `size` long.
class Entries : public Component, public RecyclingScrollDelegate {
 public:
  int count = 100;
  float size = 100;
  int asked = 0;
  // Makes GetCellView return null, to test how the list treats a delegate that supplies no view.
  bool giveNothing = false;

  int GetNumberOfCells(RecyclingScrollList&) override { return count; }
  float GetCellViewSize(RecyclingScrollList&, int) override { return size; }
  GameObject* GetCellView(RecyclingScrollList& list, int dataIndex, int) override {
    ++asked;
    if (giveNothing) return nullptr;
    // The lambda builds a row for when the list has no spare one to hand back. It parents the row
    // to the content it is given, which is where LiveRows looks.
    GameObject* view = list.DequeueCellView("Row", [](Transform* content) {
      GameObject* g = GameObject::Create("Row", content);
      g->AddComponent<RectTransform>();
      g->AddComponent<UiImage>();
      g->AddComponent<Row>();
      return g;
    });
    // A reused view still carries its former entry, so the name and the entry are set on every
    // request and not in the builder.
    view->SetName("Cell " + std::to_string(dataIndex));
    view->GetComponent<Row>()->entry = dataIndex;
    return view;
  }
};

class RecyclingListTest : public test::UiTest {
 protected:
  void Build(RecyclingScrollList::Direction direction, Vec2 viewSize) {
    GameObject* canvas = MakeCanvas();
    view_ = MakeRect("Scroller", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, viewSize);
    view_->gameObject().AddComponent<UiImage>();
    scroll_ = view_->gameObject().AddComponent<ScrollRect>();
    content_ = MakeStretched("Content", &view_->gameObject());
    scroll_->SetContent(content_);
    list_ = view_->gameObject().AddComponent<RecyclingScrollList>();
    list_->SetDirection(direction);
    // The delegate sits on the canvas object and not on the list's own, so a test can destroy it
    // while the list lives on under another canvas.
    entries_ = canvas->AddComponent<Entries>();
    list_->SetDelegate(entries_);
  }
  void SetUp() override {
    UiTest::SetUp();
    Build(RecyclingScrollList::Direction::Vertical, {400, 500});
  }

  /// The entries shown, in data order, checked against what each view carries.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (auto [index, view] : list_->ActiveCellViews()) {
      EXPECT_EQ(view->GetComponent<Row>()->entry, index);
      EXPECT_TRUE(view->activeInHierarchy());
      shown.push_back(index);
    }
    return shown;
  }
  // Both ends are included: Range(0, 4) has five numbers.
  static std::vector<int> Range(int first, int last) {
    std::vector<int> r;
    for (int i = first; i <= last; ++i) r.push_back(i);
    return r;
  }
  int LiveRows() const {
    int n = 0;
    // Hidden rows count too, since only the Row component is looked for. That is how the tests see
    // spare views being kept.
    for (Transform* t : content_->transform().children()) n += t->gameObject().GetComponent<Row>() ? 1 : 0;
    return n;
  }

  // Build sets all of these again, which the tests that call ResetAll rely on.
  RectTransform* view_ = nullptr;
  RectTransform* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  RecyclingScrollList* list_ = nullptr;
  Entries* entries_ = nullptr;
};

TEST_F(RecyclingListTest, MakesOnlyTheViewsThatFitPlusOneAndReusesThem) {
  list_->ReloadData(true);
  EXPECT_EQ(Shown(), Range(0, 4)) << "500 units show five 100-unit cells";
  std::set<const GameObject*> distinct;
  auto note = [&] {
    for (auto [index, view] : list_->ActiveCellViews()) distinct.insert(view);
  };
  note();
  // Scroll the whole list in uneven steps, as a drag would.
  for (float p = 0; p <= list_->ScrollSize(); p += 37) {
    // Steps of 37 land at uneven places within the cells. At 37 the view spans 37..537 and meets
    // entries 0..5, six of them; at 3700 it starts on an edge and meets only 37..41.
    list_->SetScrollPosition(p);
    note();
    EXPECT_LE(list_->ActiveCellViews().size(), 6u) << "at " << p;
  }
  EXPECT_EQ(distinct.size(), 6u) << "5 that fit, and 1 for the cell coming in at an edge";
  EXPECT_EQ(list_->createdCellViewCount(), 6);
  EXPECT_EQ(LiveRows(), 6);

  // The view now spans 1234..1734, so entry 12 (1200..1300) is the first to meet it and entry 17
  // (1700..1800) the last.
  list_->SetScrollPosition(1234);
  EXPECT_EQ(Shown(), Range(12, 17));
  // Each view sits where its entry is: entry 12 begins 1200 units down the content, 34 above the top.
  Rect top = view_->ScreenRect();
  Rect cell = list_->GetCellViewAtDataIndex(12)->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(cell.y + cell.h, top.y + top.h + 34, 0.01);
  EXPECT_NEAR(cell.w, 400, 0.01);

  // 100 entries make 10000 units, less the 500 of the view: the position stops at 9500, where
  // entry 95 begins.
  list_->SetScrollPosition(1e9f);
  EXPECT_EQ(Shown(), Range(95, 99)) << "clamped at the end";
}

TEST_F(RecyclingListTest, DraggingTheListRecyclesTheViewsThatLeave) {
  list_->ReloadData(true);
  Vec2 centre = Centre(view_->ScreenRect());
  for (int i = 0; i < 4; ++i) {
    // Moving the finger up by 400 scrolls toward later entries. Both ends of the drag lie within
    // the 500-unit view.
    ScriptedInput::Drag(centre - Vec2{0, 200}, centre + Vec2{0, 200}, 10);
    RunScript();
    StepFrames(120);
  }
  EXPECT_GT(list_->scrollPosition(), 1600) << "four drags of 400 units and their glides";
  EXPECT_EQ(list_->createdCellViewCount(), 6);
  // With no spacing, cell i begins at i × 100, so the whole part of position / 100 is the first
  // entry in sight.
  int first = static_cast<int>(list_->scrollPosition() / 100);
  std::vector<int> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), first);
}

TEST_F(RecyclingListTest, CellsFollowTheWheel) {
  list_->ReloadData(true);
  auto wheel = [this](float notches) {
    ScriptedInput::Wheel(Centre(view_->ScreenRect()), {0, notches});
    Step();
  };
  wheel(-3);  // three notches down, 150 units each
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 450);
  EXPECT_EQ(Shown(), Range(4, 9));
  Rect top = view_->ScreenRect();
  Rect cell = list_->GetCellViewAtDataIndex(4)->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(cell.y + cell.h, top.y + top.h + 50, 0.01) << "entry 4 begins 400 down, 50 above the top";
  wheel(1);
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 300);
  // At 300 the view ends at 800, just where entry 8 begins; a cell that only touches the edge is
  // not shown.
  EXPECT_EQ(Shown(), Range(3, 7));
  wheel(-100);
  EXPECT_EQ(Shown(), Range(95, 99)) << "clamped at the end";
  EXPECT_EQ(list_->createdCellViewCount(), 6) << "the views are reused as for a drag";

  // A sideways list takes the vertical wheel sideways: down goes toward its right end.
  ResetAll();
  Build(RecyclingScrollList::Direction::Horizontal, {450, 226});
  entries_->count = 10;
  entries_->size = 150;
  list_->SetSpacing(10);
  list_->ReloadData(true);
  // The lambda reads view_ on each call, so it points at the rebuilt list and not at the one that
  // was reset.
  wheel(-2);
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 300);
  EXPECT_EQ(Shown(), Range(1, 4)) << "cells at 160, 320, 480, 640 meet the view's 300..750";
}

TEST_F(RecyclingListTest, ReloadToStartGoesBackToTheFirstEntry) {
  list_->ReloadData(true);
  // 3050 lies inside a cell, so six views exist before the reload, and the count checked below
  // must not grow past them.
  list_->SetScrollPosition(3050);
  entries_->count = 60;
  list_->ReloadData(true);
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 0);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1);
  EXPECT_EQ(Shown(), Range(0, 4));
  EXPECT_EQ(list_->createdCellViewCount(), 6) << "the reload reuses the views it had";
}

TEST_F(RecyclingListTest, ReloadInPlaceKeepsThePositionWithinTheNewLength) {
  list_->ReloadData(true);
  list_->SetScrollPosition(3000);
  list_->ReloadData(false);
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 3000);
  EXPECT_EQ(Shown(), Range(30, 34));
  entries_->count = 20;  // 2000 units, so it scrolls 1500 at most
  list_->ReloadData(false);
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 1500);
  EXPECT_EQ(Shown(), Range(15, 19));
}

TEST_F(RecyclingListTest, FewEntriesThatFitDoNotScroll) {
  entries_->count = 3;
  list_->ReloadData(true);
  EXPECT_EQ(Shown(), Range(0, 2));
  // Three cells fill 300 of the 500 units. The scroll range is held at 0 instead of going to -200,
  // so a requested position of 200 ends at 0.
  EXPECT_FLOAT_EQ(list_->ScrollSize(), 0);
  list_->SetScrollPosition(200);
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 0);
  entries_->count = 0;
  list_->ReloadData(true);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(LiveRows(), 3) << "kept for later, hidden";
  for (Transform* t : content_->transform().children()) EXPECT_FALSE(t->gameObject().activeSelf());
}

TEST_F(RecyclingListTest, HorizontalListWithSpacingJumpsToAnEntry) {
  ResetAll();
  Build(RecyclingScrollList::Direction::Horizontal, {450, 226});
  entries_->count = 10;
  entries_->size = 150;
  list_->SetSpacing(10);
  list_->ReloadData(true);
  // Cells at 0, 160, 320, ...; 1590 long; a 450-unit view shows 0..2.
  EXPECT_EQ(Shown(), Range(0, 2));
  EXPECT_FLOAT_EQ(list_->CellStart(3), 480);
  // Ten cells of 150 and nine gaps of 10 make 1590; less the 450 of the view, 1140 is left to
  // scroll.
  EXPECT_FLOAT_EQ(list_->ScrollSize(), 1140);
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0);
  list_->JumpToDataIndex(4);
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 640);
  EXPECT_EQ(Shown(), Range(4, 6));
  Rect cell = list_->GetCellViewAtDataIndex(4)->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(cell.x, view_->ScreenRect().x, 0.01);
  EXPECT_NEAR(cell.w, 150, 0.01);
  // Entry 9 begins at 1440, beyond the range of 1140, so the jump stops at the end.
  list_->JumpToDataIndex(9);
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 1);
  // The option panel's auto-scroll sets the normalised position; the cells follow.
  scroll_->SetHorizontalNormalizedPosition(0.5f);
  // Half of 1140 is 570. The view spans 570..1020 and meets entry 3 (480..630) through entry 6
  // (960..1110).
  EXPECT_FLOAT_EQ(list_->scrollPosition(), 570);
  EXPECT_EQ(Shown(), Range(3, 6));
}

TEST_F(RecyclingListTest, RefreshActiveCellViewsReachesOnlyTheViewsInSight) {
  list_->ReloadData(true);
  list_->SetScrollPosition(250);  // entries 2..7
  list_->RefreshActiveCellViews();
  int refreshed = 0;
  for (Transform* t : content_->transform().children()) {
    auto* row = t->gameObject().GetComponent<Row>();
    // Exactly 1 for an active view: being filled or scrolled into sight does not count as a
    // refresh.
    EXPECT_EQ(row->refreshed, t->gameObject().activeSelf() ? 1 : 0);
    refreshed += row->refreshed;
    if (t->gameObject().activeSelf()) {
      EXPECT_EQ(row->dataIndex(), row->entry);
    }
  }
  EXPECT_EQ(refreshed, 6);
}

TEST_F(RecyclingListTest, BadDelegatesAreReportedNotFollowed) {
  LogCapture log;
  entries_->giveNothing = true;
  list_->ReloadData(true);
  EXPECT_TRUE(Shown().empty());
  // One line in the log, though the view has room for five cells.
  EXPECT_EQ(log.Lines(), 1);
  entries_->giveNothing = false;
  entries_->count = -5;
  list_->ReloadData(true);
  EXPECT_TRUE(log.Contains("-5 cells refused"));
  // A negative count is taken as an empty list after it is logged.
  EXPECT_EQ(list_->numberOfCells(), 0);
}

TEST_F(RecyclingListTest, ListLetsGoOfADelegateThatWasDestroyed) {
  list_->ReloadData(true);
  GameObject* host = &entries_->gameObject();
  // Keep the list: move it out from under the delegate's object first.
  GameObject* other = MakeCanvas(0, "Other");
  view_->transform().SetParent(&other->transform(), false);
  // The delegate goes with this object, so entries_ must not be used from here on.
  GameObject::Destroy(host);
  Step();
  EXPECT_EQ(list_->delegate(), nullptr);
  list_->ReloadData(true);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace engine
