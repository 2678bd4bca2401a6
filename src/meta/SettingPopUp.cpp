/*
 * Shows and changes the saved sound, music, vibration and language settings. The sliders and
 * switches write straight into the save record and then have the music manager apply the sound and
 * music values. A language choice is made in two steps: a tap only moves the marker, and
 * SelectLanguageBtn applies it. Opening and closing also depend on the active scene, because the
 * level and the menu each have their own state to restore.
 */
#include "meta/SettingPopUp.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/PlayScreen.h"
#include "meta/UIParent.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/services/localization_table.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

bool InScene(const char* name) { return engine::SceneManager::ActiveSceneName() == name; }

bool InResult() { return DataParamManager::state == DataParamManager::STATEGAMEPLAY::RESULT; }

void ShowSwitch(engine::UiImage* image, bool on) {
  if (image) image->SetSprite(on ? "Sprites/UI/toggle_on" : "Sprites/UI/toggle_off");
}

}  // namespace

void SettingPopUp::Awake() {
  UIProperties::Awake();
  // May still be null here, so OpenMe looks it up again.
  dataController = DataManager::instance;
}

void SettingPopUp::OpenMe() {
  if (!dataController) dataController = DataManager::instance;
  SetRect();
  RefreshTexts();
  gameObject().SetActive(true);
  DisplaySetting();
  transform().SetAsLastSibling();
  // Only the menu has a camera drag to stop and a tutorial hand to hide; the hand is hidden while
  // showTut is 1, and BtnClose brings it back.
  if (InScene("Menu")) {
    DataParamManager::moveCamDrag = false;
    if (dataController && dataController->SaveData().showTut == 1 && MenuUIManager::Instance)
      MenuUIManager::Instance->DisplayHandTut(nullptr, false, false);
  }
}

void SettingPopUp::DisplaySetting() {
  if (!dataController) return;
  const auto& save = dataController->SaveData();
  // Set without notifying, so that filling in the saved value does not count as the player moving
  // the slider.
  if (slideSound) slideSound->SetValueWithoutNotify(static_cast<float>(save.soundVolume));
  if (slideMusic) slideMusic->SetValueWithoutNotify(static_cast<float>(save.musicVolume));
  // The record stores "off" flags, so each is inverted: offsound true shows the toggle_off
  // picture.
  ShowSwitch(switchSound, !save.offsound);
  ShowSwitch(switchMusic, !save.offmusic);
  ShowSwitch(switchVibra, !save.offvibra);
}

void SettingPopUp::DisplaySound() {
  if (!dataController || !slideSound) return;
  // The record is updated first, then the music manager is told to apply the change.
  dataController->SaveData().soundVolume = slideSound->value();
  if (MusicManager::instance) MusicManager::instance->ChangeSettingSound();
}

void SettingPopUp::DisplayMusic() {
  if (!dataController || !slideMusic) return;
  dataController->SaveData().musicVolume = slideMusic->value();
  if (MusicManager::instance) MusicManager::instance->ChangeSettingMusic();
}

void SettingPopUp::BtnSound() {
  // The flag is flipped before the switches are redrawn and the music manager is told, so both
  // follow the new state. The click comes last, after the setting has been applied.
  if (dataController) dataController->SaveData().offsound = !dataController->SaveData().offsound;
  DisplaySetting();
  if (MusicManager::instance) MusicManager::instance->ChangeSettingSound();
  MusicManager::Click(0);
}

void SettingPopUp::BtnMusic() {
  if (dataController) dataController->SaveData().offmusic = !dataController->SaveData().offmusic;
  DisplaySetting();
  if (MusicManager::instance) MusicManager::instance->ChangeSettingMusic();
  MusicManager::Click(0);
}

// Unlike the sound and music switches, this one has nothing to notify: it changes the record and
// redraws.
void SettingPopUp::BtnVibra() {
  if (dataController) dataController->SaveData().offvibra = !dataController->SaveData().offvibra;
  DisplaySetting();
  MusicManager::Click(0);
}

void SettingPopUp::BtnClose() {
  Hide();
  MusicManager::Click(1);
  if (InScene("Play")) {
    // At the result stage the play screen is left as it is; otherwise ShowUI(false) tells it that
    // the popup has gone.
    if (!InResult())
      if (PlayScreen* play = PlayOwner()) play->ShowUI(false);
  } else if (InScene("Menu")) {
    DataParamManager::moveCamDrag = true;
    MenuUIManager* menu = MenuUIManager::Instance;
    UIProperties* levelList = menu ? menu->GetSelectLevel() : nullptr;
    // The popup can also be opened from the level list. While that list is open the tutorial hand
    // stays hidden, since the room button it points at belongs to the home view.
    const bool listOpen = levelList && levelList->IsOpen();
    if (!listOpen && menu && dataController && dataController->SaveData().showTut == 1)
      menu->DisplayHandTut(menu->GetBtnRoom(), true, true);
  }
}

void SettingPopUp::BtnHome() {
  MusicManager::Click(0);
  Hide();
  // Outside the level this button only clicks and hides the popup.
  if (!InScene("Play")) return;
  PlayScreen* play = PlayOwner();
  if (play) {
    if (!InResult()) play->ShowUI(false);
    // The game controller is deactivated before the loading panel starts the change to the menu,
    // whatever stage the level has reached.
    play->DeactivateGameController();
  }
  if (UIParent* owner = Owner()) owner->ShowLoadingPanel("Menu");
}

// ---- languages ----

void SettingPopUp::MoveMarker() {
  // An index outside the icon list leaves the marker where it was, so callers may pass an
  // unchecked one.
  if (!languageSelect || currentLanguageTemp < 0 ||
      currentLanguageTemp >= static_cast<int>(languageIcon.size()))
    return;
  engine::UiImage* icon = languageIcon[static_cast<std::size_t>(currentLanguageTemp)];
  if (!icon) return;
  // The marker becomes a child of the chosen icon, at that icon's origin, so it needs no position
  // of its own per language.
  languageSelect->transform().SetParent(&icon->transform(), false);
  languageSelect->transform().SetLocalPosition({0, 0, 0});
}

void SettingPopUp::BtnShowMultiLanguage() {
  MusicManager::Click(0);
  // Each opening starts from the applied language, which drops a choice that was marked but not
  // confirmed: with 0 applied and 2 tapped, closing and reopening puts the marker back on 0.
  currentLanguageTemp = currentLanguage;
  if (multiLanguagePanel) {
    multiLanguagePanel->SetActive(true);
    multiLanguagePanel->transform().SetAsLastSibling();
  }
  MoveMarker();
}

void SettingPopUp::ClickLanguage(int index) {
  MusicManager::Click(0);
  currentLanguageTemp = index;
  MoveMarker();
}

void SettingPopUp::SelectLanguageBtn() {
  MusicManager::Click(0);
  currentLanguage = currentLanguageTemp;
  if (currentLanguage < 0 || currentLanguage >= static_cast<int>(languageName.size())) return;
  const std::string& name = languageName[static_cast<std::size_t>(currentLanguage)];
  engine::LocalizationTable& table = engine::LocalizationTable::Default();
  // A name the table does not know leaves the table's language, the flag and the texts unchanged.
  if (!table.KnowsLanguage(name)) {
    engine::Log::Warning("settings: the language \"" + name + "\" is not in the table; it is not applied");
    return;
  }
  table.SetLanguage(name);
  // The flag changes only if there is a picture for this index; a shorter flag list does not stop
  // the language from being applied.
  if (languageImg && currentLanguage < static_cast<int>(laguageS.size()))
    languageImg->SetSprite(laguageS[static_cast<std::size_t>(currentLanguage)]);
  // Must follow SetLanguage, so that the popup's texts are fetched in the new language.
  RefreshTexts();
}

void SettingPopUp::BtnCloseMultiLanguage() {
  MusicManager::Click(1);
  if (multiLanguagePanel) multiLanguagePanel->SetActive(false);
}

}  // namespace makeover
