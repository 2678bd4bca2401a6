/*
 * Loads skeleton data and turns posed skeletons into sprite draws. Parsed data is kept per
 * resource path and shared until the cache is cleared. A renderer builds a skeleton and an
 * animation state from one data object; each Update advances the state, applies it to the skeleton
 * and recomputes the world transforms. Both renderer classes end in the same drawing function,
 * which reads those transforms, so posing must come before drawing.
 */
#include "platform/render/skeleton_renderer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {
// The std::less<> comparator lets find take a string_view without building a std::string first.
std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& DataCache() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> cache;
  return cache;
}
}  // namespace

void DrawSkeleton(DrawContext& context, const Affine2& worldToScreen, const Skeleton& skeleton, Color tint) {
  // Kept between calls so its capacity is reused, one list per thread.
  static thread_local std::vector<DrawItem> items;
  items.clear();
  skeleton.CollectDrawList(items);
  for (const DrawItem& item : items) {
    SpritePtr sprite = Sprites::Load(item.image);
    if (!sprite) continue;
    // Channels multiply, so an item alpha of 0.5 under a tint alpha of 0.5 draws at 0.25.
    Color c{item.color.r * tint.r, item.color.g * tint.g, item.color.b * tint.b, item.color.a * tint.a};
    // The rectangle is a unit square centred on the origin; the item's transform acts on it first,
    // then worldToScreen.
    context.DrawSpriteInRect(*sprite, {-0.5f, -0.5f, 1, 1}, worldToScreen * item.QuadTransform(), c);
  }
}

std::shared_ptr<const SkeletonData> SkeletonRenderer::LoadData(std::string_view resourcePath) {
  auto& cache = DataCache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  std::shared_ptr<const SkeletonData> result;
  auto file = Resources::FileFor(resourcePath, ".json");
  if (!file || !std::filesystem::exists(*file)) {
    Log::Error("Skeleton \"" + std::string(resourcePath) + "\": no such resource");
  } else {
    std::ifstream in(*file, std::ios::binary);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Parse names the file and the fault when it refuses one.
    if (auto parsed = SkeletonData::Parse(json, file->string())) {
      result = std::make_shared<const SkeletonData>(std::move(*parsed));
    }
  }
  // A refused file is cached as null too, so asking again does not repeat its log line.
  cache.emplace(std::string(resourcePath), result);
  return result;
}

// Forgets failures too: the next request for a missing file looks on disk and logs again.
void SkeletonRenderer::ClearDataCache() { DataCache().clear(); }

bool SkeletonRenderer::SetSkeletonPath(std::string_view resourcePath) {
  auto data = LoadData(resourcePath);
  SetSkeletonData(data);
  return data != nullptr;
}

// Replaces skeleton and state together, so pointers got earlier from skeleton() or state() no
// longer hold. Null data leaves both empty, and the other methods then do nothing or return false
// or null.
void SkeletonRenderer::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  skeleton_.reset();
  state_.reset();
  if (!data) return;
  skeleton_.emplace(data);
  state_.emplace(data);
  skeleton_->UpdateWorldTransform(transform().LocalToWorld());
}

bool SkeletonRenderer::SetSkin(std::string_view name) { return skeleton_ && skeleton_->SetSkin(name); }

std::shared_ptr<TrackEntry> SkeletonRenderer::SetAnimation(int track, std::string_view name, bool loop) {
  return state_ ? state_->SetAnimation(track, name, loop) : nullptr;
}

void SkeletonRenderer::Advance(float dt) {
  if (!skeleton_ || !state_) return;
  // Order matters: the new time must be in the state before it is applied, and world transforms
  // are derived from the pose just applied.
  state_->Update(dt);
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform(transform().LocalToWorld());
}

void SkeletonRenderer::Update() { Advance(Time::deltaTime()); }

void SkeletonRenderer::Draw(DrawContext& context, const Affine2& worldToScreen) {
  // A fully transparent skeleton skips drawing only; Update still moves its animation on.
  if (!skeleton_ || color_.a <= 0) return;
  // The object may have moved after Update (LateUpdate, tweens): draw where it is now.
  skeleton_->UpdateWorldTransform(transform().LocalToWorld());
  DrawSkeleton(context, worldToScreen, *skeleton_, color_);
}

void SkeletonView::Draw(DrawContext& context, const Affine2& worldToScreen) {
  if (!source_ || color_.a <= 0) return;
  if (const Skeleton* skeleton = source_()) DrawSkeleton(context, worldToScreen, *skeleton, color_);
}

}  // namespace engine
