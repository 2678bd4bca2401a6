/*
 * Plays the game's music, effects, clicks and one loop through four audio sources that live on a
 * single object kept across scenes. Awake makes the sources and fills the clip lists, and Start
 * then applies the saved volumes. A play request looks its index up with ClipAt, which logs and
 * yields null for an index outside the list, so a bad index leaves that source as it was. Volumes
 * come from the save data through Data(), and a button click also sends an event.
 */
#include "meta/MusicManager.h"

#include <string>

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/resources/resources.h"

namespace makeover {

namespace {

// The clips the game plays by index must all be there: music 0, effects up to 9, clicks 0 to 2.
constexpr std::size_t kMusicNeeded = 1, kEffectsNeeded = 10, kClicksNeeded = 3;

// Probes prefix0, prefix1 and so on, and stops at the first number that has no file. With files 0
// to 4 and 6, the list holds five clips and number 6 is not reached.
std::vector<engine::ClipPtr> ClipsNamed(const std::string& prefix, std::size_t needed) {
  std::vector<engine::ClipPtr> clips;
  for (int i = 0;; ++i) {
    const std::string path = prefix + std::to_string(i);
    if (!engine::Resources::Exists(path, ".wav")) break;
    // A damaged file keeps its place (empty), so the clips after it keep their indices.
    clips.push_back(engine::AudioClips::Load(path));
  }
  // A short list is only logged and still returned; ClipAt guards each later lookup.
  if (clips.size() < needed) {
    engine::Log::Warning("audio: only " + std::to_string(clips.size()) + " clips \"" + prefix + "N\" of the " +
                         std::to_string(needed) + " the game plays; the others are silent");
  }
  return clips;
}

}  // namespace

MusicManager* MusicManager::Spawn() {
  if (instance) return instance;
  engine::GameObject* object = engine::GameObject::Create("MusicManager");
  engine::GameObject::DontDestroyOnLoad(object);
  return object->AddComponent<MusicManager>();
}

void MusicManager::Click(int index) {
  if (instance) instance->SoundClickButton(index);
}

// A second manager destroys its object and returns before it makes sources or loads clips, so the
// first one keeps playing undisturbed.
void MusicManager::Awake() {
  if (instance && instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  _datacontrol = DataManager::instance;
  music = gameObject().AddComponent<engine::AudioSource>();
  music->SetLoop(true);
  soundOther = gameObject().AddComponent<engine::AudioSource>();
  soundBtnClick = gameObject().AddComponent<engine::AudioSource>();
  soundLoopObject = gameObject().AddComponent<engine::AudioSource>();
  soundLoopObject->SetLoop(true);
  LoadClips();
}

void MusicManager::LoadClips() {
  bgsCl = ClipsNamed("Sounds/music_", kMusicNeeded);
  soundOtherCl = ClipsNamed("Sounds/sound_", kEffectsNeeded);
  soundBtn = ClipsNamed("Sounds/click_", kClicksNeeded);
}

// A duplicate waiting for its destruction fails the first test and leaves the volumes alone.
void MusicManager::Start() {
  if (instance != this || init) return;
  ChangeSettingSound();
  ChangeSettingMusic();
  init = true;
}

void MusicManager::OnDestroy() {
  // The check keeps the destruction of a duplicate from clearing the pointer to the live manager.
  if (instance == this) instance = nullptr;
}

// Awake may have found no DataManager yet; the current instance is then looked up at each call.
DataManager* MusicManager::Data() const { return _datacontrol ? _datacontrol : DataManager::instance; }

// The result points into the list, so use it before LoadClips replaces that list. It can be
// non-null and still point to an empty clip, the place kept for a damaged file.
const engine::ClipPtr* MusicManager::ClipAt(const std::vector<engine::ClipPtr>& list, int index,
                                            const char* what) const {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    engine::Log::Warning(std::string("audio: no ") + what + " clip " + std::to_string(index) + " (there are " +
                         std::to_string(list.size()) + "); nothing plays");
    return nullptr;
  }
  return &list[static_cast<std::size_t>(index)];
}

void MusicManager::ChangeSettingSound() {
  DataManager* data = Data();
  // Full volume applies when there is no save data. Otherwise the off switch wins over the stored
  // volume: 0.6 with offsound set gives 0, and 0.6 again once the switch is cleared.
  float volume = 1;
  if (data) volume = data->SaveData().offsound ? 0.0f : static_cast<float>(data->SaveData().soundVolume);
  for (engine::AudioSource* source : {soundOther, soundLoopObject, soundBtnClick}) {
    if (source) source->SetVolume(volume);
  }
}

void MusicManager::ChangeSettingMusic() {
  DataManager* data = Data();
  float volume = 1;
  if (data) volume = data->SaveData().offmusic ? 0.0f : static_cast<float>(data->SaveData().musicVolume);
  if (music) music->SetVolume(volume);
}

// Only the source volumes change and playback is not stopped, so ChangeSettingSound brings back
// the player's setting.
void MusicManager::MuteAllSound() {
  for (engine::AudioSource* source : {soundOther, soundLoopObject, soundBtnClick}) {
    if (source) source->SetVolume(0);
  }
}

void MusicManager::MuteAllMusic() {
  if (music) music->SetVolume(0);
}

void MusicManager::SoundClickButton(int indexSoundBtn) {
  if (soundBtnClick) {
    if (const engine::ClipPtr* clip = ClipAt(soundBtn, indexSoundBtn, "click")) soundBtnClick->PlayOneShot(*clip);
  }
  // The report does not depend on the sound: a click index without a clip still reports the
  // selected object. With nothing selected, only the sound is played.
  engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
  if (!selected) return;
  const std::string& scene = engine::SceneManager::ActiveSceneName();
  DataManager* data = Data();
  // Presses during session 1 go to the first-open event; later sessions, or a run without save
  // data, use the general button event.
  if (data && data->SaveData().session == 1) {
    EventManager::FLOW_FIRST_OPEN(selected->name(), scene);
  } else {
    EventManager::FOLLOW_BUTTON_EVENT(selected->name(), scene);
  }
}

void MusicManager::PlaySoundBG(bool play, int index) {
  if (!music) return;
  if (!play) {
    music->Stop();
    return;
  }
  const engine::ClipPtr* clip = ClipAt(bgsCl, index, "music");
  if (!clip) return;
  // The music already set goes on: coming back to the menu does not start it again.
  if (music->clip() == *clip) return;
  music->SetClip(*clip);
  music->Play();
}

void MusicManager::PlaySoundOther(bool play, int index) {
  // The index is tested before `play`, so a stop request must also carry an index of 0 or more.
  if (index < 0 || !soundOther) return;
  if (!play) {
    soundOther->Stop();
    return;
  }
  const engine::ClipPtr* clip = ClipAt(soundOtherCl, index, "effect");
  if (!clip) return;
  soundOther->SetClip(*clip);
  soundOther->PlayOneShot(*clip);
}

void MusicManager::PlaySoundLoop(bool play, int index) {
  if (!soundLoopObject) return;
  // Putting the tool down stops its loop whatever index comes with the request.
  if (!play) {
    soundLoopObject->Stop();
    return;
  }
  if (index < 0) return;
  // A loop already sounding is kept even when another index is asked for; changing it takes a stop
  // first. Loops share the effect list with PlaySoundOther.
  if (soundLoopObject->isPlaying()) return;
  const engine::ClipPtr* clip = ClipAt(soundOtherCl, index, "effect");
  if (!clip) return;
  soundLoopObject->SetClip(*clip);
  soundLoopObject->Play();
}

}  // namespace makeover
