#pragma once
// Makes the play scene's sound requests heard until the audio manager exists: music, the tool's
// loop, effects and clicks, each from the packaged clip of its index ("Sounds/music_N",
// "Sounds/sound_N", "Sounds/click_N"), at the player's saved volumes. One object for the run, kept
// across scenes; it takes every request `GamePlayAudio` records.

#include "gameplay/GamePlayAudio.h"
#include "platform/core/component.h"

namespace engine {
class AudioSource;
}

namespace makeover {

class GamePlaySoundPlayer : public engine::Component {
 public:
  static inline GamePlaySoundPlayer* instance = nullptr;

  /// Makes the player's object unless one lives already; returns the live one.
  static GamePlaySoundPlayer* Spawn();

  engine::AudioSource* music() const { return music_; }
  engine::AudioSource* effects() const { return effects_; }
  engine::AudioSource* clicks() const { return clicks_; }
  engine::AudioSource* toolLoop() const { return loop_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Take(const GamePlayAudio::Play& play);
  void ApplyVolumes();

  engine::AudioSource* music_ = nullptr;
  engine::AudioSource* effects_ = nullptr;
  engine::AudioSource* clicks_ = nullptr;
  engine::AudioSource* loop_ = nullptr;
};

}  // namespace makeover
