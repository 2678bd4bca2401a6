/*
 * Derives a single touch and its phase by comparing each pointer sample with the one before, and
 * queues scripted samples for taps and drags. BeginFrame must run once a frame: repeating it with
 * the same pressed sample would turn Began into Stationary.
 */
#include "platform/core/input.h"

namespace engine {

Touch Input::GetTouch(int) { return touch_; }

void Input::BeginFrame(PointerSample sample) {
  previous_ = current_;
  current_ = sample;
  if (sample.down && !previous_.down) {
    touching_ = true;
    touch_ = {0, sample.position, {}, TouchPhase::Began};
  } else if (sample.down) {
    // touch_ still holds last frame's position, so the delta is taken before it is overwritten.
    Vec2 delta = sample.position - touch_.position;
    touch_.phase = (delta.x != 0 || delta.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    touch_.deltaPosition = delta;
    touch_.position = sample.position;
  } else if (previous_.down) {
    // The release is reported for one frame as an Ended touch.
    touching_ = true;
    touch_.deltaPosition = sample.position - touch_.position;
    touch_.position = sample.position;
    touch_.phase = TouchPhase::Ended;
  } else {
    touching_ = false;
  }
}

void Input::Reset() {
  current_ = previous_ = {};
  touch_ = {};
  touching_ = false;
}

void ScriptedInput::Drag(Vec2 from, Vec2 to, int frames) {
  if (frames < 1) frames = 1;
  // Both ends are included: 4 frames queue five pressed samples, at t = 0, 0.25, 0.5, 0.75 and 1,
  // before the release.
  for (int i = 0; i <= frames; ++i) {
    float t = static_cast<float>(i) / frames;
    Push({from + (to - from) * t, true});
  }
  Push({to, false});
}

void ScriptedInput::Tap(Vec2 at) {
  Push({at, true});
  Push({at, false});
}

std::optional<PointerSample> ScriptedInput::Next() {
  if (queue_.empty()) return std::nullopt;
  PointerSample s = queue_.front();
  queue_.pop_front();
  return s;
}

}  // namespace engine
