#pragma once
// Animation data: keyed bone and slot timelines plus named events, as loaded from a skeleton file.
// Sampling is linear between keys; a key marked stepped holds its value until the next key.
// Before its first key a timeline leaves the value alone; after its last key it holds the last value.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct FloatKey {
  float time = 0;
  float value = 0;
  bool stepped = false;
};

struct Vec2Key {
  float time = 0;
  Vec2 value;
  bool stepped = false;
};

struct ColorKey {
  float time = 0;
  Color color;
  bool stepped = false;
};

struct AttachmentKey {
  float time = 0;
  std::string name;  ///< empty: the slot shows nothing
};

/// Keys of one bone, relative to its setup pose: rotation is added (degrees), translation is added,
/// scale multiplies.
struct BoneTimeline {
  int bone = 0;
  std::vector<FloatKey> rotate;
  std::vector<Vec2Key> translate;
  std::vector<Vec2Key> scale;
};

struct SlotTimeline {
  int slot = 0;
  std::vector<AttachmentKey> attachment;
  std::vector<ColorKey> color;
};

/// A named moment of an animation, raised by the animation state each time playback passes it.
struct EventData {
  float time = 0;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<EventData> events;  ///< in time order
};

/// The keyed value at `time`; nullopt before the first key (the timeline does not apply yet).
std::optional<float> SampleFloat(const std::vector<FloatKey>& keys, float time);
std::optional<Vec2> SampleVec2(const std::vector<Vec2Key>& keys, float time);
std::optional<Color> SampleColor(const std::vector<ColorKey>& keys, float time);
/// The attachment key in effect at `time`, or nullptr before the first key.
const AttachmentKey* SampleAttachment(const std::vector<AttachmentKey>& keys, float time);

}  // namespace engine
