#pragma once
// Small WAV files for the sound tests.

#include <cstdint>
#include <vector>

namespace engine::test {

/// A mono 16-bit PCM WAV of `seconds` of a square wave.
inline std::vector<std::uint8_t> MakeWav(double seconds, int rate = 8000) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::uint8_t> w;
  w.reserve(44 + frames * 2);
  auto put16 = [&w](std::uint32_t v) {
    w.push_back(static_cast<std::uint8_t>(v & 0xff));
    w.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  };
  auto put32 = [&put16](std::uint32_t v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  auto tag = [&w](const char* t) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  put32(36 + frames * 2);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate) * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) put16((i / 20) % 2 ? 0x2000 : 0xe000);
  return w;
}

}  // namespace engine::test
