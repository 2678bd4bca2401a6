#include "platform/ui/skeleton_graphic.h"

#include "platform/core/time.h"
#include "platform/render/skeleton_renderer.h"

namespace engine {

bool SkeletonGraphic::SetSkeletonPath(std::string_view resourcePath) {
  auto data = SkeletonRenderer::LoadData(resourcePath);
  SetSkeletonData(data);
  return data != nullptr;
}

void SkeletonGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  skeleton_.reset();
  state_.reset();
  if (!data) return;
  skeleton_.emplace(data);
  state_ = std::make_shared<AnimationState>(data);
  skeleton_->UpdateWorldTransform();
}

bool SkeletonGraphic::SetSkin(std::string_view name) { return skeleton_ && skeleton_->SetSkin(name); }

std::shared_ptr<TrackEntry> SkeletonGraphic::SetAnimation(int track, std::string_view name, bool loop) {
  if (!state_) return nullptr;
  auto entry = state_->SetAnimation(track, name, loop);
  if (entry) Pose();
  return entry;
}

void SkeletonGraphic::Advance(float dt) {
  if (!state_) return;
  std::shared_ptr<AnimationState> state = state_;
  state->Update(dt);
  // A listener may have loaded other data (or none): that skeleton is already in its first pose.
  if (state == state_) Pose();
}

void SkeletonGraphic::Pose() {
  state_->Apply(*skeleton_);
  // Posed in skeleton units about the pivot; the layout places and scales it when drawn.
  skeleton_->UpdateWorldTransform();
}

void SkeletonGraphic::Update() { Advance(unscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void SkeletonGraphic::Draw(DrawContext& context, const UiLayout& layout) {
  Color c = drawColor();
  if (!skeleton_ || c.a <= 0 || unitsPerSkeletonUnit_ <= 0) return;
  float u = unitsPerSkeletonUnit_;
  DrawSkeleton(context, layout.toScreen * Affine2{u, 0, 0, u, 0, 0}, *skeleton_, c);
}

}  // namespace engine
