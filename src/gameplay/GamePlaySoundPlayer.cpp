/*
 * Routes each recorded request to one of four audio sources: looping ones for the music and the
 * tool, plain ones for effects and clicks. Awake makes the sources, sets their volumes and
 * installs Take as the sink of GamePlayAudio; OnDestroy takes the sink away again. Take decides
 * from the request's kind, on/off flag and index whether a clip starts, stops or is left playing.
 */
#include "gameplay/GamePlaySoundPlayer.h"

#include <string>

#include "core/DataManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace makeover {

namespace {

// The index follows the prefix directly, so ("click_", 2) gives "Sounds/click_2".
std::string ClipPath(const char* list, int index) {
  return std::string("Sounds/") + list + std::to_string(index);
}

}  // namespace

GamePlaySoundPlayer* GamePlaySoundPlayer::Spawn() {
  if (instance) return instance;
  engine::GameObject* object = engine::GameObject::Create("GamePlaySoundPlayer");
  engine::GameObject::DontDestroyOnLoad(object);
  return object->AddComponent<GamePlaySoundPlayer>();
}

void GamePlaySoundPlayer::Awake() {
  // A second player destroys itself before it makes sources or replaces the sink, so the first one
  // stays in charge.
  if (instance && instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  music_ = gameObject().AddComponent<engine::AudioSource>();
  music_->SetLoop(true);
  effects_ = gameObject().AddComponent<engine::AudioSource>();
  clicks_ = gameObject().AddComponent<engine::AudioSource>();
  loop_ = gameObject().AddComponent<engine::AudioSource>();
  loop_->SetLoop(true);
  ApplyVolumes();
  // The sink comes last because Take uses the sources without null checks. It holds a bare `this`,
  // so OnDestroy must clear it.
  GamePlayAudio::sink = [this](const GamePlayAudio::Play& play) { Take(play); };
}

void GamePlaySoundPlayer::OnDestroy() {
  // A duplicate that dies must not clear the live player's instance and sink.
  if (instance != this) return;
  instance = nullptr;
  GamePlayAudio::sink = nullptr;
}

void GamePlaySoundPlayer::ApplyVolumes() {
  // Without a data manager both volumes stay at 1.
  float sound = 1, music = 1;
  if (DataManager::instance) {
    sound = static_cast<float>(DataManager::instance->SaveData().soundVolume);
    music = static_cast<float>(DataManager::instance->SaveData().musicVolume);
  }
  music_->SetVolume(music);
  effects_->SetVolume(sound);
  clicks_->SetVolume(sound);
  loop_->SetVolume(sound);
}

void GamePlaySoundPlayer::Take(const GamePlayAudio::Play& play) {
  using Kind = GamePlayAudio::Kind;
  switch (play.kind) {
    case Kind::BG: {
      if (!play.on) {
        music_->Stop();
        return;
      }
      const std::string path = ClipPath("music_", play.index);
      // The music already set is not started again.
      if (music_->clip() && music_->clip()->path() == path && music_->isPlaying()) return;
      music_->SetClip(path);
      music_->Play();
      return;
    }
    case Kind::LOOP:
      // Putting the tool down stops its loop whatever index comes with the request.
      if (!play.on) {
        loop_->Stop();
        return;
      }
      if (play.index < 0) return;
      if (loop_->isPlaying()) return;  // the loop that sounds goes on, whatever was asked
      loop_->SetClip(ClipPath("sound_", play.index));
      loop_->Play();
      return;
    case Kind::OTHER:
      // Here the index is tested before the flag, so a stop request needs an index of 0 or more; a
      // loop's stop does not.
      if (play.index < 0) return;
      if (!play.on) {
        effects_->Stop();
        return;
      }
      effects_->PlayOneShot(engine::AudioClips::Load(ClipPath("sound_", play.index)));
      return;
    case Kind::CLICK:
      if (play.index < 0) return;
      clicks_->PlayOneShot(engine::AudioClips::Load(ClipPath("click_", play.index)));
      return;
  }
}

}  // namespace makeover
