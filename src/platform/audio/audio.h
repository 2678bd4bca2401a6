#pragma once
// The sound device and the voices playing on it.
//
// SDL_mixer is opened once, on the first play (or by Open). Headless runs use SDL's "dummy" driver;
// if no device opens at all, one line is logged and the game goes on silently. Either way every
// play is recorded in AudioLog and voices keep their timing, so tests can assert what was heard and
// isPlaying answers the same with or without a device.
//
// A voice lasts its clip's length in unscaled game time (looping voices until stopped). Game time,
// not the device, decides when a voice is over: a headless run steps a fixed clock far faster than
// real time, and the answers must not depend on how fast the machine is.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace engine {

class AudioSource;

/// One play, as heard.
struct AudioPlay {
  std::string clip;    ///< the clip's resource path
  std::string source;  ///< the name of the source's object
  float volume = 0;    ///< the volume it started at, 0..1 (0 when the source is muted)
  bool loop = false;
  bool oneShot = false;
  long frame = 0;  ///< Time::frameCount() when it started
};

/// Every play since the last Clear, oldest first (the oldest are dropped past kCapacity).
class AudioLog {
 public:
  static constexpr std::size_t kCapacity = 10000;
  static const std::deque<AudioPlay>& Entries();
  /// Plays of this clip still in the log.
  static int CountOf(std::string_view clipPath);
  static void Clear();
  /// Used by the voices only.
  static void Add(AudioPlay play);
};

class Audio {
 public:
  /// Channels allocated when the mixer opens; more are added (up to kMaxChannels) when every one
  /// is busy, so a burst of one-shots never cuts an effect still sounding.
  static constexpr int kChannels = 32;
  static constexpr int kMaxChannels = 128;

  /// Opens the device and the mixer once (later calls do nothing). False when no device could be
  /// opened: plays are then recorded and timed, but silent.
  static bool Open();
  /// Stops every voice and closes the mixer (the end of the run). A later play opens it again.
  static void Close();
  static bool mixerOpen();
  /// Voices that can sound at once right now.
  static int channelCount();
  /// Voices sounding now, over all sources.
  static int playingCount();

 private:
  friend class AudioSource;
  struct Voice {
    int slot = -1;
    std::uint64_t generation = 0;
    bool valid() const { return slot >= 0; }
  };
  /// Starts a clip for a source; an invalid voice when nothing can play it.
  static Voice Start(const ClipPtr& clip, float volume, bool loop, bool oneShot,
                     const std::string& sourceName);
  static bool Playing(Voice voice);
  static void Stop(Voice voice);
  static void SetVolume(Voice voice, float volume);
};

}  // namespace engine
