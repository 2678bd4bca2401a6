// The UI's per-frame costs: hit tests over a screen of panels, a recycling list following a scroll,
// drawing a screen of images, and a label drawn from its cached run against one rasterised each time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/loop/engine.h"
#include "platform/render/draw.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/recycling_scroll_list.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace {
using namespace engine;

// Builds canvas scenes in code and times hit testing, list scrolling, full-screen drawing and
// label drawing on them. Each benchmark constructs an Engine before it creates objects, then makes
// a canvas and hangs its elements below it with fixed corner-based rectangles. The raycast and
// drawing runs share one grid of panels, while the list and label runs place a single element.
// Scene building stays outside the timed loops.
GameObject* MakeCanvas() {
  GameObject* g = GameObject::Create("Canvas");
  g->AddComponent<Canvas>();
  g->AddComponent<CanvasScaler>();
  return g;
}

// With both anchors and the pivot at (0, 0), the size delta is the full size and the position is
// the offset between matching corners of parent and child, whatever the parent's size.
RectTransform* Place(GameObject* parent, Vec2 at, Vec2 size) {
  GameObject* g = GameObject::Create("e", &parent->transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

// 20 panels of 15 buttons with images and labels (300 controls, 900 objects), hit at one point.
void BuildScreen(GameObject* canvas) {
  // Four columns of 270 and five rows of 380 fill 1080 by 1900. Panel 7, for example, lands in
  // column 3, row 1, at (810, 380).
  for (int p = 0; p < 20; ++p) {
    RectTransform* panel =
        Place(canvas, {static_cast<float>(p % 4) * 270, static_cast<float>(p / 4) * 380}, {270, 380});
    panel->gameObject().AddComponent<UiImage>()->SetColor({0.2f, 0.2f, 0.3f, 1});
    // Three columns of 90 and five rows of 76 fill the panel exactly; the 80 by 66 buttons leave
    // gaps of 10. Button 7 sits at (90, 152) within its panel.
    for (int b = 0; b < 15; ++b) {
      RectTransform* button = Place(
          &panel->gameObject(), {static_cast<float>(b % 3) * 90, static_cast<float>(b / 3) * 76}, {80, 66});
      button->gameObject().AddComponent<UiImage>();
      button->gameObject().AddComponent<Button>();
      RectTransform* label = Place(&button->gameObject(), {0, 0}, {80, 66});
      std::string caption = "B";
      caption += std::to_string(b);  // (not "B" + ...: GCC 12 warns falsely about that)
      label->gameObject().AddComponent<Text>()->SetText(caption);
    }
  }
}

void BM_UiRaycast_300Controls(benchmark::State& state) {
  Engine eng;
  BuildScreen(MakeCanvas());
  Vec2 point{500, 700};
  for (auto _ : state) benchmark::DoNotOptimize(UiSystem::Raycast(point));
}
BENCHMARK(BM_UiRaycast_300Controls);

// A row gets the same plain image whatever its index, so no per-row content filling is mixed into
// the list's own cost.
class Rows : public Component, public RecyclingScrollDelegate {
 public:
  int GetNumberOfCells(RecyclingScrollList&) override { return 1000; }
  float GetCellViewSize(RecyclingScrollList&, int) override { return 226; }
  GameObject* GetCellView(RecyclingScrollList& list, int, int) override {
    return list.DequeueCellView("Row", [](Transform* content) {
      GameObject* g = GameObject::Create("Row", content);
      g->AddComponent<RectTransform>();
      g->AddComponent<UiImage>();
      return g;
    });
  }
};

// The list following a scroll of 7 units a frame through 1000 rows of a 1920-unit viewport.
void BM_RecyclingList_ScrollStep(benchmark::State& state) {
  Engine eng;
  GameObject* canvas = MakeCanvas();
  RectTransform* view = Place(canvas, {0, 0}, {1080, 1920});
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", &view->transform());
  scroll->SetContent(content->AddComponent<RectTransform>());
  auto* list = view->gameObject().AddComponent<RecyclingScrollList>();
  auto* rows = canvas->AddComponent<Rows>();
  list->SetDelegate(rows);
  // The content and delegate are both set by now, so the reload can ask for the row count and
  // sizes.
  list->ReloadData(true);
  float p = 0;
  for (auto _ : state) {
    // Rows are 226 units tall, so a row edge passes a given point about once in 32 steps; most
    // steps only move rows already in view.
    p += 7;
    // Wrapping to the start keeps the position in range however many iterations run.
    if (p > list->ScrollSize()) p = 0;
    list->SetScrollPosition(p);
  }
  state.counters["views"] = list->createdCellViewCount();
}
BENCHMARK(BM_RecyclingList_ScrollStep);

void BM_UiDraw_300Controls_1080x1920(benchmark::State& state) {
  Engine eng;
  Screen::SetSize(1080, 1920);
  auto target = OffscreenTarget::Create(1080, 1920);
  BuildScreen(MakeCanvas());
  for (auto _ : state) {
    // The clear is inside the loop, so its cost counts towards each frame.
    target->context().Clear(Color::Black());
    UiSystem::Draw(target->context());
  }
}
BENCHMARK(BM_UiDraw_300Controls_1080x1920)->Unit(benchmark::kMillisecond);

// One label drawn: from its cached run (the usual frame), against rasterising it anew each time.
void DrawLabel(benchmark::State& state, bool changeEachFrame) {
  Engine eng;
  Screen::SetSize(1080, 1920);
  auto target = OffscreenTarget::Create(1080, 1920);
  GameObject* canvas = MakeCanvas();
  Text* text = Place(canvas, {100, 100}, {800, 120})->gameObject().AddComponent<Text>();
  text->SetFontSize(64);
  long n = 0;
  for (auto _ : state) {
    // Both variants build a string and call SetText, so they differ in whether the text changes.
    // The counter gives "Cash 0", "Cash 1" and so on, never the same text twice running.
    text->SetText(changeEachFrame ? "Cash " + std::to_string(n++) : std::string("Cash 1250"));
    UiSystem::Draw(target->context());
  }
}
void BM_TextDraw_Cached(benchmark::State& state) { DrawLabel(state, false); }
void BM_TextDraw_Rasterised(benchmark::State& state) { DrawLabel(state, true); }
BENCHMARK(BM_TextDraw_Cached);
BENCHMARK(BM_TextDraw_Rasterised);

}  // namespace
