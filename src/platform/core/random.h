#pragma once
// All randomness of the game comes from here, so `--seed` makes a run repeatable.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed) { engine_().seed(seed); }
  /// An int in [min, max) (min when the range is empty).
  static int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_());
  }
  /// A float in [min, max].
  static float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(engine_());
  }
  static float value() { return Range(0.0f, 1.0f); }

 private:
  static std::mt19937_64& engine_() {
    static std::mt19937_64 e(5489u);
    return e;
  }
};

}  // namespace engine
