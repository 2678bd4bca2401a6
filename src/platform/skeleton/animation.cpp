/*
 * Finds the value of a keyed timeline at a given time. The number, vector and colour samplers
 * share Locate, a binary search giving a key index and a blend factor, and mix that key with its
 * successor; attachment names cannot be blended, so their sampler only picks a key. Keys must be
 * in ascending time order, which nothing here checks.
 */
#include "platform/skeleton/animation.h"

#include <algorithm>

namespace engine {

namespace {

// The last key at or before `time` and the blend towards the one after it; nullopt before the first.
template <typename Key>
std::optional<std::pair<size_t, float>> Locate(const std::vector<Key>& keys, float time) {
  // Finds the first key strictly later than the time, so a key exactly at it is already in effect,
  // and of several keys at one time the last wins.
  auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  if (after == keys.begin()) return std::nullopt;
  size_t i = static_cast<size_t>(after - keys.begin()) - 1;
  // A blend of 0 makes the samplers return this key alone, which keeps them from reading keys[i +
  // 1] past the last key.
  if (after == keys.end() || keys[i].stepped) return std::make_pair(i, 0.0f);
  float span = after->time - keys[i].time;
  // With keys at 1 and 3, a time of 1.5 gives 0.5 / 2 = 0.25.
  float t = span > 0 ? Clamp01((time - keys[i].time) / span) : 1.0f;
  return std::make_pair(i, t);
}

}  // namespace

std::optional<float> SampleFloat(const std::vector<FloatKey>& keys, float time) {
  auto at = Locate(keys, time);
  if (!at) return std::nullopt;
  auto [i, t] = *at;
  if (t == 0) return keys[i].value;
  return Lerp(keys[i].value, keys[i + 1].value, t);
}

std::optional<Vec2> SampleVec2(const std::vector<Vec2Key>& keys, float time) {
  auto at = Locate(keys, time);
  if (!at) return std::nullopt;
  auto [i, t] = *at;
  if (t == 0) return keys[i].value;
  Vec2 a = keys[i].value, b = keys[i + 1].value;
  return Vec2{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}

std::optional<Color> SampleColor(const std::vector<ColorKey>& keys, float time) {
  auto at = Locate(keys, time);
  if (!at) return std::nullopt;
  auto [i, t] = *at;
  if (t == 0) return keys[i].color;
  Color a = keys[i].color, b = keys[i + 1].color;
  return Color{Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

const AttachmentKey* SampleAttachment(const std::vector<AttachmentKey>& keys, float time) {
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const AttachmentKey& k) { return t < k.time; });
  if (after == keys.begin()) return nullptr;
  return &*(after - 1);
}

}  // namespace engine
