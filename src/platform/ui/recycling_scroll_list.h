#pragma once
// A virtualised scroll list. A data delegate says how many cells there are, how long each is along the
// scrolling axis and what the cell view of a data index shows; the list keeps cell views only for the
// cells in view (as many as fit, plus the one coming in at an edge) and hands views that scroll out to
// the next cells that scroll in. The delegate gets a view from DequeueCellView (a recycled one, or a new
// one from its factory), fills it and returns it.
//
// The list sits on a ScrollRect's object and drives that scroll view's content: cell 0 is at the top of
// a vertical list and at the left of a horizontal one, the cells follow one another with `spacing`
// between them, and the content is exactly as long as the cells. Its content should be a direct child
// of the viewport; the list sets the content's anchors and size.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {

class RecyclingScrollList;
class ScrollRect;
class TemplateReader;

/// What the list asks of the game (the panel that shows entries 0..n−1).
class RecyclingScrollDelegate {
 public:
  virtual ~RecyclingScrollDelegate() = default;
  virtual int GetNumberOfCells(RecyclingScrollList& list) = 0;
  /// The cell's length along the scrolling axis, in content units.
  virtual float GetCellViewSize(RecyclingScrollList& list, int dataIndex) = 0;
  /// A filled cell view for the data index, normally from list.DequeueCellView. `cellIndex` is the
  /// cell's place in the list, the same as the data index (the list does not loop).
  virtual GameObject* GetCellView(RecyclingScrollList& list, int dataIndex, int cellIndex) = 0;
};

/// Optional on a cell view's object: tells the view which cell it shows and lets the list refresh it.
class CellView : public Component {
 public:
  int dataIndex() const { return dataIndex_; }
  int cellIndex() const { return cellIndex_; }
  /// Called by RecyclingScrollList::RefreshActiveCellViews.
  virtual void RefreshCellView() {}

 private:
  friend class RecyclingScrollList;
  int dataIndex_ = -1;
  int cellIndex_ = -1;
};

class RecyclingScrollList : public Component {
 public:
  enum class Direction { Vertical = 0, Horizontal = 1 };
  /// Makes a new cell view under the list's content (the argument).
  using CellFactory = std::function<GameObject*(Transform* content)>;

  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; }
  /// Gap between two cells, in content units.
  float spacing() const { return spacing_; }
  void SetSpacing(float spacing) { spacing_ = spacing > 0 ? spacing : 0; }

  /// The delegate is borrowed; if it is a component, the list stops using it when its object goes.
  void SetDelegate(RecyclingScrollDelegate* delegate);
  RecyclingScrollDelegate* delegate() const;
  /// The scroll view on this object (null if there is none, logged once).
  ScrollRect* scrollRect() const;

  /// A cell view for the delegate to fill: a recycled one made under the same key, or a new one from
  /// `make` (placed under the content). Null (logged) if the factory gives none.
  GameObject* DequeueCellView(std::string_view reuseKey, const CellFactory& make);
  /// The same, with views made from a template (the template path is the key).
  GameObject* DequeueCellView(std::string_view templatePath);

  /// Asks the delegate again for the count and the sizes and rebuilds the views in sight. With
  /// resetToStart the list goes back to its first cell; otherwise it keeps its place (clamped).
  void ReloadData(bool resetToStart = false);
  /// Calls RefreshCellView on the CellView of each view in sight.
  void RefreshActiveCellViews();
  /// Scrolls so that the cell begins at the start of the viewport (as far as the list can scroll).
  void JumpToDataIndex(int dataIndex);

  int numberOfCells() const { return static_cast<int>(sizes_.size()); }
  /// The distance scrolled from the start (top or left), in content units.
  float scrollPosition() const;
  void SetScrollPosition(float position);
  /// How far the list can scroll: the content's length minus the viewport's (0 when all fits).
  float ScrollSize() const;
  /// Where a cell begins, measured from the start of the content.
  float CellStart(int dataIndex) const;

  /// The view showing a data index, if it is in sight.
  GameObject* GetCellViewAtDataIndex(int dataIndex) const;
  /// The views in sight with their data indices, in data order.
  std::vector<std::pair<int, GameObject*>> ActiveCellViews() const;
  /// Cell views made by factories since the list was created (recycled ones are not counted again).
  int createdCellViewCount() const { return created_; }

  void OnEnable() override;
  void OnDisable() override;
  /// Follows a viewport that changed size (a new screen shape).
  void LateUpdate() override;

  /// Template fields: direction, spacing.
  void ReadTemplate(TemplateReader& r);

 private:
  struct Active {
    int dataIndex;
    Ref<GameObject> view;
    std::string key;  // the reuse key it was made under
  };
  void EnsureListening();
  void StopListening();
  /// Recycles the views out of sight and asks for the cells that came into sight.
  void Refresh();
  void AddCell(int dataIndex);
  void Recycle(Active& cell);
  void Place(GameObject& view, int dataIndex) const;
  void ShapeContent(float keepPosition);
  float viewLength() const;

  Direction direction_ = Direction::Vertical;
  float spacing_ = 0;
  RecyclingScrollDelegate* delegate_ = nullptr;
  std::weak_ptr<void> delegateLife_;
  bool delegateIsComponent_ = false;
  std::vector<float> sizes_;
  std::vector<float> starts_;
  float contentLength_ = 0;
  std::vector<Active> active_;
  std::unordered_map<std::string, std::vector<Ref<GameObject>>> pool_;
  // Views handed out by DequeueCellView during the current GetCellView call, with their keys.
  std::vector<std::pair<GameObject*, std::string>> handedOut_;
  Ref<ScrollRect> listening_;
  std::uint64_t listenId_ = 0;
  int created_ = 0;
  bool refreshing_ = false;
  bool loaded_ = false;
  mutable bool missingScrollLogged_ = false;
  bool badCellLogged_ = false;
};

}  // namespace engine
