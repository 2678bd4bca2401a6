#pragma once
// The one audio object of the run. It owns four sources (background music, one-shot effects, button
// clicks and the looped sound of the tool being dragged) and the clip lists they play from, filled
// from the packaged sounds by index ("Sounds/music_N", "Sounds/sound_N", "Sounds/click_N"). It applies
// the player's volumes, silences everything while a rewarded video plays, and is the one place where a
// button click is both heard and reported.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace engine {
class AudioSource;
}

namespace makeover {

class DataManager;

class MusicManager : public engine::Component {
 public:
  /// The live manager, or null.
  static inline MusicManager* instance = nullptr;
  /// The volumes have been applied once in this run.
  static inline bool init = false;

  /// Makes the manager's object (kept across scenes) unless one lives already; returns the live one.
  static MusicManager* Spawn();
  /// Click `index` through the live manager (nothing without one).
  static void Click(int index);

  DataManager* _datacontrol = nullptr;
  engine::AudioSource* music = nullptr;
  engine::AudioSource* soundOther = nullptr;
  engine::AudioSource* soundBtnClick = nullptr;
  engine::AudioSource* soundLoopObject = nullptr;
  std::vector<engine::ClipPtr> bgsCl;
  std::vector<engine::ClipPtr> soundOtherCl;
  std::vector<engine::ClipPtr> soundBtn;

  std::vector<engine::ClipPtr>& SoundBGCl() { return bgsCl; }
  std::vector<engine::ClipPtr>& SoundOtherCl() { return soundOtherCl; }
  engine::AudioSource* GetMusic() const { return music; }
  engine::AudioSource* GetSoundOther() const { return soundOther; }
  engine::AudioSource* GetSoundBtnClick() const { return soundBtnClick; }
  engine::AudioSource* GetSoundLoopObject() const { return soundLoopObject; }

  /// Plays click `indexSoundBtn` and reports the press of the selected button.
  void SoundClickButton(int indexSoundBtn);
  /// Starts music clip `index` (one already set is left alone), or stops the music.
  void PlaySoundBG(bool play, int index);
  /// Plays effect clip `index` once over whatever sounds, or stops the effects; a negative index is
  /// silent.
  void PlaySoundOther(bool play, int index);
  /// Starts effect clip `index` looping (a loop that sounds already goes on), or stops the loop.
  void PlaySoundLoop(bool play, int index);
  /// The effect, loop and click sources take the player's sound volume (0 with sound switched off).
  void ChangeSettingSound();
  /// The music source takes the player's music volume (0 with music switched off).
  void ChangeSettingMusic();
  /// Silences the sounds (or the music) without touching the saved settings.
  void MuteAllSound();
  void MuteAllMusic();

  /// Fills the three clip lists from the packaged sounds.
  void LoadClips();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// Clip `index` of `list`, or null (logged) when the list has no such clip.
  const engine::ClipPtr* ClipAt(const std::vector<engine::ClipPtr>& list, int index, const char* what) const;
  DataManager* Data() const;
};

}  // namespace makeover
