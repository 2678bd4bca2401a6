/*
 * Ties an effect object's visibility to the events of a skeleton's animation. Start adds two
 * handlers and keeps their ids and the skeleton they were added to; OnDestroy uses these to take
 * them off again.
 */
#include "meta/EffectMirror.h"

#include "platform/core/game_object.h"
#include "platform/ui/skeleton_graphic.h"

namespace makeover {

void EffectMirror::Start() {
  if (effect) effect->SetActive(false);
  engine::AnimationState* state = sg ? sg->state() : nullptr;
  if (!state) return;
  subscribed_ = sg;
  // The handlers hold a Ref, so an event that comes after the effect was destroyed does nothing.
  engine::Ref<engine::GameObject> shown(effect);
  eventHandler_ = state->onEvent.Add([shown](const engine::TrackEntry&, const engine::EventData& e) {
    if (e.name == "1" && shown) shown->SetActive(true);
  });
  completeHandler_ = state->onComplete.Add([shown](const engine::TrackEntry&) {
    if (shown) shown->SetActive(false);
  });
}

void EffectMirror::OnDestroy() {
  // The skeleton may belong to an object that went first.
  engine::SkeletonGraphic* graphic = subscribed_.get();
  engine::AnimationState* state = graphic ? graphic->state() : nullptr;
  if (!state) return;
  if (eventHandler_) state->onEvent.Remove(eventHandler_);
  if (completeHandler_) state->onComplete.Remove(completeHandler_);
}

}  // namespace makeover
