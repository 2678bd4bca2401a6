#pragma once
// The settings popup, in two variants made from their own templates: in "Play" (with a home button
// that leaves the level) and in the menu. Sound and music volumes on sliders, sound, music and
// vibration switches, and the language list with a flag per language. In "Play" the HUD stops game
// time while it is open; closing it lets time run again unless the level is showing its result.
// In the menu it stops the camera drag while open.

#include <string>
#include <vector>

#include "meta/UIProperties.h"
#include "platform/render/draw.h"

namespace engine {
class GameObject;
class Slider;
class UiImage;
}  // namespace engine

namespace makeover {

class DataManager;

class SettingPopUp : public UIProperties {
 public:
  /// Shows the flag of the chosen language.
  engine::UiImage* languageImg = nullptr;
  /// One flag per language.
  std::vector<engine::SpritePtr> laguageS;
  /// One language name per language, as the localisation table knows them.
  std::vector<std::string> languageName;
  /// The entries of the language list.
  std::vector<engine::UiImage*> languageIcon;
  /// The selection marker of the language list.
  engine::GameObject* languageSelect = nullptr;
  engine::Slider* slideSound = nullptr;
  engine::Slider* slideMusic = nullptr;
  DataManager* dataController = nullptr;
  /// The chosen language.
  int currentLanguage = 0;
  /// The language list.
  engine::GameObject* multiLanguagePanel = nullptr;
  /// The language marked in the open list.
  int currentLanguageTemp = 0;
  /// The pictures of the three switches (on or off).
  engine::UiImage* switchSound = nullptr;
  engine::UiImage* switchMusic = nullptr;
  engine::UiImage* switchVibra = nullptr;

  void OpenMe();
  void BtnClose();
  void BtnSound();
  void BtnMusic();
  void BtnVibra();
  void BtnHome();
  /// The sliders and switches show the saved settings.
  void DisplaySetting();
  /// The sound slider moved.
  void DisplaySound();
  /// The music slider moved.
  void DisplayMusic();
  void BtnShowMultiLanguage();
  void BtnCloseMultiLanguage();
  void ClickLanguage(int index);
  void SelectLanguageBtn();

  void Awake() override;

 private:
  void MoveMarker();
};

}  // namespace makeover
