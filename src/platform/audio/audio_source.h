#pragma once
// A sound source on an object: one clip it plays (and may loop), plus any number of one-shots laid
// over it. Each one-shot gets a voice of its own, so a new effect never cuts one still sounding.
// Volume and mute apply at once to everything the source is playing. Disabling or destroying the
// source silences it.

#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  const ClipPtr& clip() const { return clip_; }
  /// Sets the clip Play uses; sounds already playing go on.
  void SetClip(ClipPtr clip) { clip_ = std::move(clip); }
  /// Loads through the clip cache; a missing clip leaves it empty (plays nothing).
  void SetClip(std::string_view resourcePath) { clip_ = AudioClips::Load(resourcePath); }

  float volume() const { return volume_; }
  /// Clamped to 0..1 (a value that is not a number reads as 0).
  void SetVolume(float volume);
  bool loop() const { return loop_; }
  /// Takes effect at the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  /// Plays the clip when the source becomes active and enabled.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  /// Plays the clip from its start (restarting it if it was playing); one-shots go on.
  void Play();
  /// Plays `clip` once at volume × `volumeScale` (scale clamped to 0..1), over whatever is sounding.
  void PlayOneShot(const ClipPtr& clip, float volumeScale = 1);
  /// Silences the clip and every one-shot of this source.
  void Stop();
  /// The clip or a one-shot is still sounding.
  bool isPlaying() const;
  /// How many sounds of this source are sounding (the clip and each one-shot).
  int playingCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    Audio::Voice voice;
    float scale = 1;
  };
  bool CanPlay(const char* what) const;
  float Effective(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
  void ApplyVolume();
  void Prune();

  ClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  Audio::Voice main_;
  std::vector<OneShot> oneShots_;
};

/// Registers "AudioSource" (fields: clip (resource path), volume, loop, mute, playOnAwake) with the
/// template reader.
void RegisterAudioComponents();

}  // namespace engine
