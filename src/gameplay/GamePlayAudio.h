#pragma once
// What the play scene asks of the audio manager: background music, the tool's looped sound, one-shot
// effects and the click of a button. Until the audio manager is built, every request is kept in a
// list (tests and the bot read it) and handed to an optional sink, so the game's sound cues can be
// checked without a sound card.

#include <functional>
#include <vector>

namespace makeover {

class GamePlayAudio {
 public:
  GamePlayAudio() = delete;

  enum class Kind { BG, LOOP, OTHER, CLICK };
  struct Play {
    Kind kind = Kind::OTHER;
    /// Music or loop on (true) or off (false); always true for one-shots and clicks.
    bool on = true;
    /// The clip index; a negative index plays nothing but is still recorded.
    int index = -1;
    bool operator==(const Play&) const = default;
  };

  /// Background music on with clip `index`, or off.
  static void PlaySoundBG(bool on, int index);
  /// The tool's looped sound on with clip `index` (a negative index plays nothing), or off.
  static void PlaySoundLoop(bool on, int index);
  /// Effect clip `index` once.
  static void PlaySoundOther(bool on, int index);
  /// The click of button sound `index`.
  static void SoundClickButton(int index);

  /// Every request since the last Clear, in order.
  static const std::vector<Play>& Plays() { return plays_; }
  /// How many one-shots of clip `index` were asked for.
  static int CountOther(int index);
  /// Whether the looped sound is on now.
  static bool LoopOn() { return loopOn_; }
  static void Clear();
  /// Receives every request as it is made (the audio manager, later); may be empty.
  static inline std::function<void(const Play&)> sink;

 private:
  static void Record(Play play);
  static inline std::vector<Play> plays_;
  static inline bool loopOn_ = false;
};

}  // namespace makeover
