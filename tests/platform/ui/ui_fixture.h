#pragma once
// A fixed-clock frame driver and builders for the UI tests. The frames follow the frame loop's order
// (platform/loop/engine.h) for the parts the UI takes part in: input, the UI's input pass, Update,
// LateUpdate, deferred destroys. (The UI module's tests do not link the loop module.)

#include <gtest/gtest.h>

#include <string>

#include "platform/core/event_system.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    Screen::SetSize(1080, 1920);
  }
  void TearDown() override { ResetAll(); }

  static void ResetAll() {
    World::Get().DestroyAll();
    Input::Reset();
    ScriptedInput::Clear();
    EventSystem::Reset();
    Time::Reset();
    UiSystem::Reset();
  }

  /// One frame of 1/60 s.
  static void Step() {
    Time::BeginFrame(1.0f / 60.0f);
    PointerSample sample{Input::mousePosition(), Input::GetMouseButton(0)};
    if (auto scripted = ScriptedInput::Next()) sample = *scripted;
    Input::BeginFrame(sample);
    UiSystem::ProcessInput();
    World::Get().CallUpdate();
    World::Get().CallLateUpdate();
    World::Get().DestroyPending();
  }
  static void StepFrames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  /// Steps until every scripted sample is used.
  static void RunScript() {
    while (!ScriptedInput::Empty()) Step();
  }

  /// A canvas with a scaler (reference 1080 × 1920).
  static GameObject* MakeCanvas(float match = 0, const std::string& name = "Canvas") {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Canvas>();
    g->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(match);
    return g;
  }

  /// An element of a fixed size, anchored at one point of its parent.
  static RectTransform* MakeRect(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pivot,
                                 Vec2 anchoredPosition, Vec2 size) {
    GameObject* g = GameObject::Create(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
  }

  /// An element stretched over its parent with margins (left, bottom, right, top).
  static RectTransform* MakeStretched(const std::string& name, GameObject* parent, float left = 0,
                                      float bottom = 0, float right = 0, float top = 0) {
    GameObject* g = GameObject::Create(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->StretchOverParent();
    rt->SetOffsetMin({left, bottom});
    rt->SetOffsetMax({-right, -top});
    return rt;
  }

  static Vec2 Centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
};

inline ::testing::AssertionResult RectNear(const Rect& actual, const Rect& expected,
                                           float tolerance = 0.01f) {
  auto close = [tolerance](float a, float b) { return std::fabs(a - b) <= tolerance; };
  if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.w, expected.w) &&
      close(actual.h, expected.h)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got (" << actual.x << ", " << actual.y << ", " << actual.w << ", " << actual.h << "), expected ("
         << expected.x << ", " << expected.y << ", " << expected.w << ", " << expected.h << ")";
}

}  // namespace engine::test
