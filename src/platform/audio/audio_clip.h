#pragma once
// A sound loaded from a WAV file. The file is checked and measured when it is loaded, so a clip
// knows its length even when no sound device could be opened; the mixer's copy of the samples is
// made on first play.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  /// Checks and measures WAV bytes; null (and one log line naming `name`) if they are not a usable WAV.
  static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The resource path it was loaded from (or the name it was made under).
  const std::string& path() const { return path_; }
  /// Seconds of sound.
  double length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  /// The mixer's samples, made on first use while the mixer is open; null when it is not, or when the
  /// mixer refuses the data (logged once).
  Mix_Chunk* chunk();
  /// Lets go of the mixer's samples (the mixer is closing); the WAV bytes stay for a later reopen.
  void ReleaseChunk();

 private:
  AudioClip() = default;
  std::string path_;
  std::vector<std::uint8_t> wav_;
  double length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  bool chunkFailed_ = false;
};

using ClipPtr = std::shared_ptr<AudioClip>;

/// Clips by resource path, cached: "Sounds/sound_3" → <assets>/Sounds/sound_3.wav. A missing or
/// damaged file logs one line naming it (once: the failure is cached too) and is null, which plays
/// nothing.
class AudioClips {
 public:
  static ClipPtr Load(std::string_view resourcePath);
  /// Places a clip in the cache under a path (made in code, or a test's sound).
  static void Put(std::string resourcePath, ClipPtr clip);
  static void ClearCache();
  /// Every clip alive, cached or not (the mixer frees their samples when it closes).
  static void ForEachLive(void (*fn)(AudioClip&));
};

}  // namespace engine
