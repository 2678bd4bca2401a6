/*
 * Turns the component's clip, volume and flags into mixer voices and keeps their handles, so later
 * volume, mute and stop calls can reach sounds already started. Play and PlayOneShot share one
 * gate and one volume formula; the main voice is held apart from the one-shot list. Template
 * registration fills the same fields through the public setters.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/resources/template.h"

namespace engine {
namespace {

// NaN is tested first because std::clamp would hand it back unchanged.
float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void AudioSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  Audio::SetVolume(main_, Effective(1));
  // Each shot keeps its own scale, so source volume 0.5 and scale 0.4 give 0.2 again after a mute
  // is lifted.
  for (const OneShot& shot : oneShots_) Audio::SetVolume(shot.voice, Effective(shot.scale));
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Info("AudioSource on \"" + gameObject().name() + "\": " + what + " refused while disabled");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  // The old voice must stop before main_ is overwritten, or its handle would be lost while it
  // still sounds.
  Audio::Stop(main_);
  main_ = Audio::Start(clip_, Effective(1), loop_, false, gameObject().name());
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  // Finished shots are dropped only here, which keeps the list from growing with each effect.
  Prune();
  const float scale = ClampVolume(volumeScale);
  Audio::Voice voice = Audio::Start(clip, Effective(scale), false, true, gameObject().name());
  if (voice.valid()) oneShots_.push_back({voice, scale});
}

void AudioSource::Stop() {
  Audio::Stop(main_);
  main_ = {};
  for (const OneShot& shot : oneShots_) Audio::Stop(shot.voice);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const { return playingCount() > 0; }

int AudioSource::playingCount() const {
  int n = Audio::Playing(main_) ? 1 : 0;
  for (const OneShot& shot : oneShots_) n += Audio::Playing(shot.voice) ? 1 : 0;
  return n;
}

void AudioSource::Prune() {
  std::erase_if(oneShots_, [](const OneShot& shot) { return !Audio::Playing(shot.voice); });
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>("AudioSource", [](AudioSource& source, TemplateReader& r) {
    std::string clip;
    r.Read("clip", clip);
    if (!clip.empty()) source.SetClip(clip);
    float volume = source.volume();
    r.Read("volume", volume);
    // Written as a negation so that NaN, which fails both comparisons, is rejected too.
    if (!(volume >= 0 && volume <= 1)) r.Fail("volume", "must be within 0..1");
    source.SetVolume(volume);
    bool flag = source.loop();
    r.Read("loop", flag);
    source.SetLoop(flag);
    flag = source.mute();
    r.Read("mute", flag);
    source.SetMute(flag);
    flag = source.playOnAwake();
    r.Read("playOnAwake", flag);
    source.SetPlayOnAwake(flag);
  });
}

}  // namespace engine
