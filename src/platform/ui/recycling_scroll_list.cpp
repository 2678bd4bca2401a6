/*
 * Shows a long list with only as many cell views as the viewport needs. ReloadData asks the
 * delegate for the count and sizes and lays out the cell starts; Refresh then compares the visible
 * range with the active cells, returns views that left it to the pools and asks the delegate for
 * the entries that came in. The delegate normally gets its views from DequeueCellView, which notes
 * the reuse key that AddCell picks up. Scroll events, LateUpdate and position changes all lead to
 * Refresh, which does nothing until data has been loaded.
 */
#include "platform/ui/recycling_scroll_list.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace engine {
namespace {
// More cells than this is taken for a broken count.
constexpr int kMaxCells = 1'000'000;
}  // namespace

void RecyclingScrollList::SetDelegate(RecyclingScrollDelegate* delegate) {
  delegate_ = delegate;
  delegateLife_.reset();
  delegateIsComponent_ = false;
  // A delegate that is a component is tracked through its object's life token, so delegate() gives
  // null once the object is gone. Another kind of delegate has no such token and must be cleared
  // by its owner before it dies.
  if (auto* component = dynamic_cast<Component*>(delegate)) {
    delegateLife_ = component->gameObject().lifeToken();
    delegateIsComponent_ = true;
  }
}

RecyclingScrollDelegate* RecyclingScrollList::delegate() const {
  if (delegateIsComponent_ && delegateLife_.expired()) return nullptr;
  return delegate_;
}

ScrollRect* RecyclingScrollList::scrollRect() const {
  auto* scroll = gameObject().GetComponent<ScrollRect>();
  if (!scroll && !missingScrollLogged_) {
    Log::Error("RecyclingScrollList \"" + gameObject().name() + "\": no ScrollRect on its object");
    missingScrollLogged_ = true;
  }
  return scroll;
}

void RecyclingScrollList::OnEnable() {
  EnsureListening();
  // Scroll events were not heard while the list was disabled, so the visible range may have moved.
  if (loaded_) Refresh();
}

void RecyclingScrollList::OnDisable() { StopListening(); }

void RecyclingScrollList::EnsureListening() {
  ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
  // Makes repeated calls harmless, and a replaced ScrollRect is noticed here: the listener moves
  // from the old one to the new.
  if (listening_.get() == scroll) return;
  StopListening();
  if (!scroll) return;
  listenId_ = scroll->onValueChanged().Add([this](Vec2) { Refresh(); });
  listening_ = scroll;
}

void RecyclingScrollList::StopListening() {
  if (ScrollRect* scroll = listening_.get()) scroll->onValueChanged().Remove(listenId_);
  listening_ = nullptr;
}

float RecyclingScrollList::viewLength() const {
  ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
  if (!scroll) return 0;
  Vec2 size = scroll->ViewportSize();
  return direction_ == Direction::Vertical ? size.y : size.x;
}

float RecyclingScrollList::ScrollSize() const { return std::max(0.0f, contentLength_ - viewLength()); }

float RecyclingScrollList::scrollPosition() const {
  ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
  if (!scroll || !scroll->content()) return 0;
  Rect content = scroll->ContentBoundsInViewport();
  Rect view = scroll->ViewportBounds();
  // Distance scrolled from the start, growing as the content moves up or left. With the viewport's
  // top at 150 and the content's top at 350, the list is scrolled by 200.
  return direction_ == Direction::Vertical ? (content.y + content.h) - (view.y + view.h) : view.x - content.x;
}

void RecyclingScrollList::SetScrollPosition(float position) {
  ScrollRect* scroll = scrollRect();
  if (!scroll || !scroll->content()) return;
  if (!std::isfinite(position)) position = 0;
  position = Clamp(position, 0, ScrollSize());
  scroll->StopMovement();
  float by = position - scrollPosition();
  // Scrolling forward moves vertical content up (+y) but horizontal content left (-x), hence the
  // opposite signs.
  scroll->MoveContent(direction_ == Direction::Vertical ? Vec2{0, by} : Vec2{-by, 0});
  // Run directly, so the right cells are in place on return whether or not the move raised an
  // event.
  Refresh();
}

float RecyclingScrollList::CellStart(int dataIndex) const {
  if (dataIndex < 0 || dataIndex >= numberOfCells()) return 0;
  return starts_[dataIndex];
}

void RecyclingScrollList::JumpToDataIndex(int dataIndex) {
  if (numberOfCells() == 0) return;
  dataIndex = std::clamp(dataIndex, 0, numberOfCells() - 1);
  SetScrollPosition(starts_[dataIndex]);
}

GameObject* RecyclingScrollList::DequeueCellView(std::string_view reuseKey, const CellFactory& make) {
  std::string key(reuseKey);
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->content() : nullptr;
  GameObject* view = nullptr;
  auto& pool = pool_[key];
  // A pooled view may have been destroyed meanwhile; its reference then reads null and the next
  // one is tried.
  while (!view && !pool.empty()) {
    view = pool.back().get();
    pool.pop_back();
  }
  if (view) {
    view->SetActive(true);
  } else {
    view = make ? make(content ? &content->transform() : nullptr) : nullptr;
    if (!view) {
      Log::Error("RecyclingScrollList \"" + gameObject().name() + "\": no cell view made for \"" + key +
                 "\"");
      return nullptr;
    }
    ++created_;
    if (content && view->transform().parent() != &content->transform()) {
      view->transform().SetParent(&content->transform(), false);
    }
  }
  // Remembered until AddCell knows which view the delegate returned, so that the view can later go
  // back to the pool it came from.
  handedOut_.emplace_back(view, std::move(key));
  return view;
}

GameObject* RecyclingScrollList::DequeueCellView(std::string_view templatePath) {
  // The template path doubles as the reuse key, so views of one template share a pool.
  return DequeueCellView(templatePath, [path = std::string(templatePath)](Transform* content) {
    return Resources::Instantiate(path, content);
  });
}

void RecyclingScrollList::ShapeContent(float keepPosition) {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  scroll->SetVertical(direction_ == Direction::Vertical);
  scroll->SetHorizontal(direction_ == Direction::Horizontal);
  if (direction_ == Direction::Vertical) {
    // Hung from the top of the viewport, as wide as it, moved up by the distance scrolled.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    // For a content length of 1000 scrolled by 200, the offsets are -800 and 200: the height is
    // still 1000 and the top lies 200 above the viewport's.
    content->SetOffsetMin({0, keepPosition - contentLength_});
    content->SetOffsetMax({0, keepPosition});
  } else {
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 0.5f});
    content->SetOffsetMin({-keepPosition, 0});
    content->SetOffsetMax({contentLength_ - keepPosition, 0});
  }
}

void RecyclingScrollList::ReloadData(bool resetToStart) {
  loaded_ = true;
  EnsureListening();
  // The old views go to the pools first, so the Refresh at the end can hand them out again for the
  // new data.
  for (Active& cell : active_) Recycle(cell);
  active_.clear();
  sizes_.clear();
  starts_.clear();
  contentLength_ = 0;

  RecyclingScrollDelegate* d = delegate();
  int count = d ? d->GetNumberOfCells(*this) : 0;
  if (count < 0 || count > kMaxCells) {
    Log::Error("RecyclingScrollList \"" + gameObject().name() + "\": " + std::to_string(count) +
               " cells refused; showing none");
    count = 0;
  }
  sizes_.reserve(count);
  starts_.reserve(count);
  for (int i = 0; i < count; ++i) {
    float size = d->GetCellViewSize(*this, i);
    if (!std::isfinite(size) || size < 0) {
      if (!badCellLogged_) {
        Log::Error("RecyclingScrollList \"" + gameObject().name() + "\": cell " + std::to_string(i) +
                   " has size " + std::to_string(size) + "; using 0");
        badCellLogged_ = true;
      }
      size = 0;
    }
    // Spacing goes between cells only. Sizes 100 and 50 with spacing 10 give starts 0 and 110 and
    // a content length of 160.
    starts_.push_back(contentLength_ + (i > 0 ? spacing_ : 0));
    contentLength_ = starts_.back() + size;
    sizes_.push_back(size);
  }

  // Must come after the new length is known, which sets the upper bound, and before ShapeContent
  // overwrites the offsets that the current position is read from.
  float keep = resetToStart ? 0 : Clamp(scrollPosition(), 0, ScrollSize());
  ShapeContent(keep);
  if (ScrollRect* scroll = scrollRect()) {
    if (resetToStart) scroll->StopMovement();
    scroll->Clamp();
  }
  Refresh();
}

void RecyclingScrollList::Recycle(Active& cell) {
  GameObject* view = cell.view.get();
  // A view destroyed from outside is dropped and not pooled.
  if (!view) return;
  view->SetActive(false);
  pool_[cell.key].push_back(view);
}

void RecyclingScrollList::Place(GameObject& view, int dataIndex) const {
  auto* rt = view.GetComponent<RectTransform>();
  if (!rt) rt = view.AddComponent<RectTransform>();
  float start = starts_[dataIndex], size = sizes_[dataIndex];
  if (direction_ == Direction::Vertical) {
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 1});
    // Starts count downwards from the content's top while y points up, hence the minus signs:
    // start 110 and size 50 give offsets -160 and -110.
    rt->SetOffsetMin({0, -(start + size)});
    rt->SetOffsetMax({0, -start});
  } else {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetOffsetMin({start, 0});
    rt->SetOffsetMax({start + size, 0});
  }
  // The local position is added on top of the anchored place, so a leftover from an earlier use
  // would shift the cell. Depth is kept.
  Vec3 p = view.transform().localPosition();
  view.transform().SetLocalPosition({0, 0, p.z});
}

void RecyclingScrollList::AddCell(int dataIndex) {
  RecyclingScrollDelegate* d = delegate();
  if (!d) return;
  // Emptied so that the list holds only what this one call to the delegate dequeues.
  handedOut_.clear();
  // The data index is passed for both index arguments, as there is one cell per entry.
  GameObject* view = d->GetCellView(*this, dataIndex, dataIndex);
  std::string key;
  for (auto& [given, givenKey] : handedOut_) {
    if (given == view) key = givenKey;
  }
  // Views handed out but not returned go back to their pools.
  for (auto& [given, givenKey] : handedOut_) {
    if (given != view) {
      given->SetActive(false);
      pool_[givenKey].push_back(given);
    }
  }
  handedOut_.clear();
  if (!view) {
    if (!badCellLogged_) {
      Log::Error("RecyclingScrollList \"" + gameObject().name() + "\": no cell view for entry " +
                 std::to_string(dataIndex));
      badCellLogged_ = true;
    }
    return;
  }
  // A view can stand in only one place, so a second entry given the same view is refused. That
  // entry stays unshown, and later calls of Refresh ask for it again while it is in sight.
  for (const Active& a : active_) {
    if (a.view.get() == view) {
      Log::Error("RecyclingScrollList \"" + gameObject().name() + "\": entry " + std::to_string(dataIndex) +
                 " was given the view of entry " + std::to_string(a.dataIndex));
      return;
    }
  }
  ScrollRect* scroll = scrollRect();
  if (RectTransform* content = scroll ? scroll->content() : nullptr;
      content && view->transform().parent() != &content->transform()) {
    view->transform().SetParent(&content->transform(), false);
  }
  Place(*view, dataIndex);
  if (!view->activeSelf()) view->SetActive(true);
  if (auto* cv = view->GetComponent<CellView>()) {
    cv->dataIndex_ = dataIndex;
    cv->cellIndex_ = dataIndex;
  }
  active_.push_back({dataIndex, view, std::move(key)});
}

void RecyclingScrollList::Refresh() {
  // Delegate code run from AddCell may scroll the list or otherwise cause a refresh. The nested
  // call returns at once, so `active_` is not changed by it while the outer call is at work.
  if (refreshing_ || !loaded_) return;
  refreshing_ = true;
  int n = numberOfCells();
  float length = viewLength();
  float from = Clamp(scrollPosition(), 0, ScrollSize());
  float to = from + length;
  // The cells overlapping [from, to): the first that ends after `from`, the last that starts before `to`.
  int first = n, last = -1;
  if (n > 0 && length > 0) {
    // Finds the last cell that starts at or before `from`, then skips it if it has already ended.
    // With starts 0, 110, 220, sizes of 100 and `from` at 105, the search gives cell 0, which
    // ended at 100, so the first visible cell is 1.
    auto firstIt = std::upper_bound(starts_.begin(), starts_.end(), from);
    first = static_cast<int>(firstIt - starts_.begin()) - 1;
    if (first < 0) first = 0;
    while (first < n && starts_[first] + sizes_[first] <= from) ++first;
    // A cell that starts exactly at `to` is left out. In the same example a view length of 110
    // puts `to` at 215, so the last visible cell is also 1.
    last = static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), to) - starts_.begin()) - 1;
  }
  auto inSight = [&](int i) { return i >= first && i <= last; };
  // Out of sight (or gone) first, so the views freed are there for the cells coming in.
  std::vector<Active> keep;
  for (Active& cell : active_) {
    // An active cell whose view was destroyed is not kept, so the loop below asks for its entry
    // anew.
    if (cell.view.get() && inSight(cell.dataIndex)) {
      keep.push_back(std::move(cell));
    } else {
      Recycle(cell);
    }
  }
  active_ = std::move(keep);
  for (int i = first; i <= last && i < n; ++i) {
    bool shown =
        std::any_of(active_.begin(), active_.end(), [i](const Active& c) { return c.dataIndex == i; });
    if (!shown) AddCell(i);
  }
  // New cells are appended, so after scrolling back a lower index would come last; sorting keeps
  // the active cells in data order.
  std::sort(active_.begin(), active_.end(),
            [](const Active& a, const Active& b) { return a.dataIndex < b.dataIndex; });
  refreshing_ = false;
}

// Updates the views already on show without asking the delegate for cells or sizes, so it suits
// changed contents but not a changed count or size.
void RecyclingScrollList::RefreshActiveCellViews() {
  for (const Active& cell : active_) {
    if (GameObject* view = cell.view.get()) {
      if (auto* cv = view->GetComponent<CellView>()) cv->RefreshCellView();
    }
  }
}

GameObject* RecyclingScrollList::GetCellViewAtDataIndex(int dataIndex) const {
  for (const Active& cell : active_) {
    if (cell.dataIndex == dataIndex) return cell.view.get();
  }
  return nullptr;
}

std::vector<std::pair<int, GameObject*>> RecyclingScrollList::ActiveCellViews() const {
  // The result is a copy, so the caller may walk it while the list recycles cells.
  std::vector<std::pair<int, GameObject*>> out;
  for (const Active& cell : active_) {
    if (GameObject* view = cell.view.get()) out.emplace_back(cell.dataIndex, view);
  }
  return out;
}

void RecyclingScrollList::LateUpdate() {
  // Picks up changes that need not raise a scroll event, such as a resized viewport or a destroyed
  // cell view.
  if (loaded_) Refresh();
}

}  // namespace engine
