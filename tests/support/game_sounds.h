#pragma once
// What the game's tests share about sound and analytics: short WAVs at every clip index the game
// plays, counts of what the audio log heard, and (support/analytics.h) the recorded analytics calls.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "support/analytics.h"
#include "support/wav.h"

namespace makeover::testing {

/// A short WAV at "Sounds/<name>" under the resource folder `assets`.
inline void WriteSound(const std::filesystem::path& assets, const std::string& name, double seconds) {
  std::filesystem::create_directories(assets / "Sounds");
  const auto bytes = engine::test::MakeWav(seconds);
  std::ofstream(assets / "Sounds" / (name + ".wav"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::AudioClips::ClearCache();
}

/// Every clip index the game plays: music 0, effects 0 to 9, clicks 0 to 2.
inline void WriteGameSounds(const std::filesystem::path& assets, double seconds) {
  WriteSound(assets, "music_0", seconds);
  for (int i = 0; i < 10; ++i) WriteSound(assets, "sound_" + std::to_string(i), seconds);
  for (int i = 0; i < 3; ++i) WriteSound(assets, "click_" + std::to_string(i), seconds);
}

/// Button clicks heard (of click sound `index`, or of any with -1).
inline int ClicksHeard(int index = -1) {
  const std::string prefix = index < 0 ? "Sounds/click_" : "Sounds/click_" + std::to_string(index);
  int n = 0;
  for (const auto& play : engine::AudioLog::Entries()) n += play.clip.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace makeover::testing
