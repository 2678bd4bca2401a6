// Skeleton files come with the packaged resources and may be damaged: parsing must refuse or accept,
// never crash; accepted data must then play and draw safely.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/log.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

// Replaces the log sink with one that drops its input, so the warnings that damaged skeletons
// cause do not slow the run or flood its output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::string error;
  auto parsed = engine::SkeletonData::Parse(text, "fuzz.json", &error);
  if (!parsed) return 0;
  // The skeleton and the animation state share this one const copy, so neither can change what the
  // other reads.
  auto data = std::make_shared<const engine::SkeletonData>(std::move(*parsed));

  engine::Skeleton skeleton(data);
  engine::Skin look("default");
  // Every skin is merged into one look, so attachments that belong to a single skin get drawn too.
  for (const engine::Skin& skin : data->Skins()) look.AddSkin(skin);
  skeleton.SetSkin(look);
  skeleton.SetSlotsToSetupPose();

  engine::AnimationState state(data);
  bool loop = false;
  for (const engine::Animation& animation : data->Animations()) {
    // The flag flips with each animation: the first one loops on track 0 while its queued copy on
    // track 1 does not, and the second does the reverse.
    state.SetAnimation(0, animation.name, loop = !loop);
    state.AddAnimation(1, animation.name, !loop);
    for (float dt : {0.0f, 1.0f / 60, 0.5f, 3.0f}) {
      state.Update(dt);
      state.Apply(skeleton);
      skeleton.UpdateWorldTransform(engine::Affine2::TRS({1, 2}, 30, {2, -1}));
      std::vector<engine::DrawItem> items;
      skeleton.CollectDrawList(items);
    }
  }
  return 0;
}
