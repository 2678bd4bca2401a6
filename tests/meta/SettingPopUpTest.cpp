// The settings popup as the menu opens it: the saved settings on its sliders and switches, what the
// sliders and switches change, the click of every button, the menu's camera drag and tutorial hand
// while it is open, and the language list.

#include <gtest/gtest.h>

#include "meta/MenuUIManager.h"
#include "meta/SettingPopUp.h"
#include "panels_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"

namespace makeover::testing::panels {
namespace {

/// The volumes the audio manager plays at now.
float SoundVolumeHeard() { return MusicManager::instance->GetSoundOther()->volume(); }
// Reads the audio source rather than the save record, so a volume that was stored but not applied
// is noticed. Needs the music manager that SetUp spawns. Its plain function form lets the
// parameter tables below hold it as a pointer.
float MusicVolumeHeard() { return MusicManager::instance->GetMusic()->volume(); }

// Common ground for the settings tests: a holder with a save record, a music manager to listen to,
// and helpers that open the popup and find its parts by name. Tests write to Save() before the
// popup opens when they want it to show those values.
class SettingPopUpTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    MakeHolder();
    // Gives the two volume helpers an instance to read. The holder is made first, as Save() goes
    // through it.
    MusicManager::Spawn();
  }

  ::makeover::SaveData& Save() { return holder->SaveData(); }
  // Looked up on each call instead of being stored, so it follows the menu of the scene now
  // loaded; null is possible and OpenFromTheMenu checks for it.
  MenuUIManager* Menu() const { return MenuUIManager::Instance; }

  /// The menu, then its settings button pressed; the popup (or null).
  SettingPopUp* OpenFromTheMenu() {
    // A menu that is already up is kept, so a test can load it first, change its objects and then
    // open the popup on that same menu.
    if (engine::SceneManager::ActiveSceneName() != "Menu") GoTo("Menu");
    if (!Menu()) return nullptr;
    TapUi(Menu()->btnSetting);
    return Menu()->settingPopUp.get();
  }

  // Gives null when nothing below the popup has the name, which the test of the missing home
  // button relies on.
  engine::GameObject* Under(SettingPopUp* popup, std::string_view name) const {
    return FindUnder(&popup->gameObject(), name);
  }
  /// The popup's own close button (the language list has one too).
  engine::GameObject* CloseButton(SettingPopUp* popup) const { return FindUnder(Under(popup, "Card"), "BtnClose"); }
  // Starts from the language panel, because "BtnClose" also exists on the popup's card.
  engine::GameObject* InList(SettingPopUp* popup, std::string_view name) const {
    return FindUnder(popup->multiLanguagePanel, name);
  }

  /// A press at `share` of the slider's length, along its middle.
  void PressSlider(engine::Slider* slider, float share) {
    // The press is worked out in screen coordinates: for a slider at x 100 and 200 wide, a share
    // of 0.25 lands at x 150, halfway down its height.
    const engine::Rect r = slider->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    TapAt({r.x + share * r.w, r.y + r.h / 2});
  }
};

TEST_F(SettingPopUpTest, OpensOnTopOfTheMenuShowingTheSavedSettings) {
  Save().soundVolume = 0.3;
  Save().musicVolume = 0.7;
  // The record stores "off" flags, so true must show as toggle_off and false as toggle_on. Sound
  // and music get opposite values, which would expose swapped switches.
  Save().offsound = true;
  Save().offmusic = false;
  Save().offvibra = true;
  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Clicks(0), 1) << "the menu's settings button";
  EXPECT_EQ(popup->gameObject().name(), "SettingPopUp_Menu");
  EXPECT_EQ(popup->transform().parent(), &Menu()->transform());
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(IsLastSibling(&popup->gameObject()));
  EXPECT_EQ(Under(popup, "BtnHome"), nullptr) << "the menu's variant has no home button";
  EXPECT_FLOAT_EQ(popup->slideSound->value(), 0.3f);
  EXPECT_FLOAT_EQ(popup->slideMusic->value(), 0.7f);
  EXPECT_EQ(PictureOf(popup->switchSound), "Sprites/UI/toggle_off");
  EXPECT_EQ(PictureOf(popup->switchMusic), "Sprites/UI/toggle_on");
  EXPECT_EQ(PictureOf(popup->switchVibra), "Sprites/UI/toggle_off");
  // Compared as a double on purpose: 0.3 sent through the slider's float and written back would be
  // about 0.30000001 and fail here.
  EXPECT_DOUBLE_EQ(Save().soundVolume, 0.3) << "showing a setting does not write it";

  // Changed while closed: the next opening shows the record as it is then.
  TapUi(CloseButton(popup));
  Save().soundVolume = 0.9;
  Save().offsound = false;
  Save().offvibra = false;
  TapUi(Menu()->btnSetting);
  // The popup is made once and shown again, so its pointer stays the same and the menu has one
  // child of that name.
  EXPECT_EQ(Menu()->settingPopUp.get(), popup);
  EXPECT_EQ(ChildrenNamed(&Menu()->gameObject(), "SettingPopUp_Menu"), 1);
  EXPECT_FLOAT_EQ(popup->slideSound->value(), 0.9f);
  EXPECT_EQ(PictureOf(popup->switchSound), "Sprites/UI/toggle_on");
  EXPECT_EQ(PictureOf(popup->switchVibra), "Sprites/UI/toggle_on");
}

// One slider with the record field and the audio source it controls. The pointers to members let a
// single test body serve both sliders.
struct SliderCase {
  const char* name;
  engine::Slider* SettingPopUp::*slider;
  double ::makeover::SaveData::*field;
  float (*heard)();
  // The volume this slider must not touch; the two cases are each other's mirror image.
  float (*other)();
};
// GoogleTest calls this to describe the parameter in failure messages; without it the struct would
// be printed as raw bytes.
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class SettingSliderTest : public SettingPopUpTest, public ::testing::WithParamInterface<SliderCase> {};

// Follows one value through three places: the slider, the save record and the audio source must
// agree after each press.
TEST_P(SettingSliderTest, MovingASliderWritesItsVolumeAndAppliesIt) {
  const SliderCase& c = GetParam();
  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  // Read after the popup opens, so that anything the opening applies is already part of the
  // baseline.
  const float otherBefore = c.other();
  engine::Slider* slider = popup->*c.slider;
  // Two positions, so a slider that answers the first press and then sticks is caught.
  for (float share : {0.25f, 0.8f}) {
    SCOPED_TRACE(share);
    PressSlider(slider, share);
    // The tolerance covers where the press lands on the track. The checks that follow compare with
    // the slider's own value, so they need none.
    EXPECT_NEAR(slider->value(), share, 0.02f);
    EXPECT_FLOAT_EQ(static_cast<float>(Save().*c.field), slider->value());
    EXPECT_FLOAT_EQ(c.heard(), slider->value());
    EXPECT_FLOAT_EQ(c.other(), otherBefore) << "the other volume is left alone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, SettingSliderTest,
    ::testing::Values(SliderCase{"Sound", &SettingPopUp::slideSound, &::makeover::SaveData::soundVolume,
                                 SoundVolumeHeard, MusicVolumeHeard},
                      SliderCase{"Music", &SettingPopUp::slideMusic, &::makeover::SaveData::musicVolume,
                                 MusicVolumeHeard, SoundVolumeHeard}),
    [](const auto& info) { return std::string(info.param.name); });

// One switch with the flag it flips, the picture that shows it and the volume it mutes. The
// button's object name also serves as the test name.
struct SwitchCase {
  const char* button;
  bool ::makeover::SaveData::*off;
  engine::UiImage* SettingPopUp::*picture;
  /// The volume it silences, if any.
  float (*heard)();
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.button; }

class SettingSwitchTest : public SettingPopUpTest, public ::testing::WithParamInterface<SwitchCase> {};

// Two taps make a full round, off and on again, which takes the flag to start as false in a new
// record.
TEST_P(SettingSwitchTest, ASwitchTurnsItsSettingOverAndClicks) {
  const SwitchCase& c = GetParam();
  Save().soundVolume = 0.6;
  Save().musicVolume = 0.4;
  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  // The volume heard before the first tap is what the second tap has to bring back. Vibration has
  // no volume, so its null pointer is checked before each call.
  const float volume = c.heard ? c.heard() : 0;
  const int clicks = Clicks(0);
  TapUi(Under(popup, c.button));
  EXPECT_TRUE(Save().*c.off);
  EXPECT_EQ(PictureOf(popup->*c.picture), "Sprites/UI/toggle_off");
  EXPECT_EQ(Clicks(0), clicks + 1);
  if (c.heard) {
    EXPECT_EQ(c.heard(), 0);
  }
  TapUi(Under(popup, c.button));
  EXPECT_FALSE(Save().*c.off);
  EXPECT_EQ(PictureOf(popup->*c.picture), "Sprites/UI/toggle_on");
  EXPECT_EQ(Clicks(0), clicks + 2);
  if (c.heard) {
    // Muting must leave the stored volume alone: with sound at 0.6, switching it off and on has to
    // return to the level heard before.
    EXPECT_FLOAT_EQ(c.heard(), volume);
  }
  // The total of all click sounds equals the count of sound 0, so no other click sound was played
  // along the way.
  EXPECT_EQ(Clicks(), clicks + 2);
  EXPECT_TRUE(popup->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SettingSwitchTest,
    ::testing::Values(SwitchCase{"BtnSound", &::makeover::SaveData::offsound, &SettingPopUp::switchSound,
                                 SoundVolumeHeard},
                      SwitchCase{"BtnMusic", &::makeover::SaveData::offmusic, &SettingPopUp::switchMusic,
                                 MusicVolumeHeard},
                      SwitchCase{"BtnVibra", &::makeover::SaveData::offvibra, &SettingPopUp::switchVibra, nullptr}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(SettingPopUpTest, EveryButtonClicksAndTheCloseButtonsClickTheirOwnSound) {
  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  struct Press {
    const char* what;
    // A function rather than a pointer, so each button is looked up when its turn comes.
    std::function<engine::GameObject*()> button;
    // Index of the expected click sound: 1 for the two close buttons, 0 for the rest.
    int click;
  };
  // The order matters: the flag opens the list before its buttons are pressed, closing the list
  // calls for the flag again, and the popup's own close button comes last because it shuts
  // everything.
  const std::vector<Press> presses = {
      {"the flag", [&] { return Under(popup, "BtnLanguage"); }, 0},
      {"a language", [&] { return InList(popup, "Language1"); }, 0},
      {"the list's close", [&] { return InList(popup, "BtnClose"); }, 1},
      {"the flag again", [&] { return Under(popup, "BtnLanguage"); }, 0},
      {"the list's OK", [&] { return InList(popup, "BtnSelectLanguage"); }, 0},
      {"the popup's close", [&] { return CloseButton(popup); }, 1},
  };
  for (const Press& press : presses) {
    SCOPED_TRACE(press.what);
    // Both counts are taken before each press: the first proves the right sound was played, the
    // second that it was the only one.
    const int same = Clicks(press.click), all = Clicks();
    TapUi(press.button());
    EXPECT_EQ(Clicks(press.click), same + 1);
    EXPECT_EQ(Clicks(), all + 1);
  }
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(popup->multiLanguagePanel->activeSelf());
}

TEST_F(SettingPopUpTest, InTheMenuItStopsTheCameraDragWhileOpen) {
  GoTo("Menu");
  // Establishes that dragging was allowed at first, so the final check shows it being given back.
  ASSERT_TRUE(DataParamManager::moveCamDrag) << "the menu lets the camera be dragged";
  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  TapUi(CloseButton(popup));
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
}

// A tutorial step combined with the state of the level list, and where the hand should end up once
// the popup closes.
struct HandCase {
  const char* name;
  int showTut;
  bool levelListOpen;
  /// After closing: shown under the rooms button, mirrored.
  bool shownAtRooms;
};
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class SettingTutorialHandTest : public SettingPopUpTest, public ::testing::WithParamInterface<HandCase> {};

// Three outcomes are possible: in the tutorial the hand returns at the rooms button, with the
// level list open it stays hidden, and outside the tutorial it does not move at all.
TEST_P(SettingTutorialHandTest, DuringTheTutorialTheHandMakesWayAndComesBackMirroredAtTheRooms) {
  const HandCase& c = GetParam();
  GoTo("Menu");
  MenuUIManager* menu = Menu();
  ASSERT_NE(menu, nullptr);
  Save().showTut = c.showTut;
  // The rooms button and the level list of the menus to come.
  engine::GameObject* rooms = engine::GameObject::Create("BtnRoom", &menu->menuAll->transform());
  rooms->AddComponent<engine::RectTransform>();
  // Takes the place of the menu's rooms button, so the hand's parent can be compared with an
  // object this test owns.
  menu->btnRoom = rooms;
  engine::GameObject* list = engine::GameObject::Create("LevelList", &menu->transform());
  list->AddComponent<engine::RectTransform>();
  // A bare UIProperties is enough here, as the case varies nothing about the list but whether its
  // object is active.
  menu->selectLevel = list->AddComponent<UIProperties>();
  list->SetActive(c.levelListOpen);
  // Puts the hand on the play button, unmirrored. It starts away from the rooms button, so finding
  // it there later means that closing the popup moved it.
  menu->DisplayHandTut(menu->btnPlay, true, false);
  ASSERT_TRUE(menu->handTut->activeSelf());

  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  // Hidden at step 1 alone; with showTut at 0 the popup leaves the hand visible.
  EXPECT_EQ(menu->handTut->activeSelf(), c.showTut != 1) << "hidden while the popup is open";
  TapUi(CloseButton(popup));
  engine::Transform* picture = menu->handTut->transform().GetChild(0);
  if (c.shownAtRooms) {
    EXPECT_TRUE(menu->handTut->activeSelf());
    EXPECT_EQ(menu->handTut->transform().parent(), &rooms->transform());
    EXPECT_EQ(picture->localScale().x, -1.0f);
  } else if (c.showTut == 1) {
    EXPECT_FALSE(menu->handTut->activeSelf());
  } else {
    EXPECT_TRUE(menu->handTut->activeSelf()) << "outside the tutorial the hand is left where it was";
    EXPECT_EQ(menu->handTut->transform().parent(), &menu->btnPlay->transform());
    EXPECT_EQ(picture->localScale().x, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingTutorialHandTest,
                         ::testing::Values(HandCase{"Tutorial", 1, false, true},
                                           HandCase{"TutorialWithTheLevelListOpen", 1, true, false},
                                           HandCase{"NoTutorial", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- languages ----

TEST_F(SettingPopUpTest, TheListMarksTheLanguageClickedAndOkMakesItTheGamesLanguage) {
  engine::LocalizationTable& table = engine::LocalizationTable::Default();
  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->languageName, table.languages()) << "one entry per language of the table";
  // Icon 2 is used below, so at least three languages are needed.
  ASSERT_GE(popup->languageIcon.size(), 3u);
  EXPECT_EQ(popup->currentLanguage, 0);
  EXPECT_EQ(PictureOf(popup->languageImg), "Sprites/Flags/English");

  TapUi(Under(popup, "BtnLanguage"));
  ASSERT_TRUE(popup->multiLanguagePanel->activeSelf());
  EXPECT_TRUE(IsLastSibling(popup->multiLanguagePanel));
  EXPECT_EQ(popup->languageSelect->transform().parent(), &popup->languageIcon[0]->transform())
      << "the list opens marked at the language spoken";
  // Language buttons are numbered from 0 like the lists, so "Language2" belongs to languageIcon[2]
  // and languageName[2].
  TapUi(InList(popup, "Language2"));
  EXPECT_EQ(popup->languageSelect->transform().parent(), &popup->languageIcon[2]->transform());
  EXPECT_EQ(table.currentLanguage(), "English") << "only marked";
  EXPECT_EQ(PictureOf(popup->languageImg), "Sprites/Flags/English");

  TapUi(InList(popup, "BtnSelectLanguage"));
  EXPECT_FALSE(popup->multiLanguagePanel->activeSelf());
  // OK is the step that commits: the table's language, the popup's index and the flag picture
  // change together, where the earlier click had moved nothing but the mark.
  EXPECT_EQ(table.currentLanguage(), popup->languageName[2]);
  EXPECT_EQ(popup->currentLanguage, 2);
  EXPECT_EQ(PictureOf(popup->languageImg), "Sprites/Flags/" + popup->languageName[2]);
  // Reopened, the list is marked at the language chosen; closing it changes nothing.
  TapUi(Under(popup, "BtnLanguage"));
  EXPECT_EQ(popup->languageSelect->transform().parent(), &popup->languageIcon[2]->transform());
  TapUi(InList(popup, "Language1"));
  // Language 1 is marked but not confirmed, so closing must leave language 2 in force in all three
  // places.
  TapUi(InList(popup, "BtnClose"));
  EXPECT_FALSE(popup->multiLanguagePanel->activeSelf());
  EXPECT_EQ(table.currentLanguage(), popup->languageName[2]);
  EXPECT_EQ(popup->currentLanguage, 2);
  EXPECT_EQ(PictureOf(popup->languageImg), "Sprites/Flags/" + popup->languageName[2]);
}

TEST_F(SettingPopUpTest, ALanguageNameTheTableDoesNotKnowIsNotApplied) {
  engine::LocalizationTable& table = engine::LocalizationTable::Default();
  // Set before the popup exists, so the popup has to take its flag and index from the table
  // instead of starting at entry 0.
  ASSERT_TRUE(table.SetLanguage("Spanish"));
  SettingPopUp* popup = OpenFromTheMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(PictureOf(popup->languageImg), "Sprites/Flags/Spanish") << "made while Spanish was spoken";
  // Spanish is found through the popup's own index, so the test does not depend on its position in
  // the table.
  const int spanish = popup->currentLanguage;
  EXPECT_EQ(popup->languageName[static_cast<std::size_t>(spanish)], "Spanish");
  // Changes the popup's copy of the name and not the table, so the two disagree about entry 3.
  popup->languageName[3] = "Klingon";
  TapUi(Under(popup, "BtnLanguage"));
  TapUi(InList(popup, "Language3"));
  // Capturing begins right before OK, so the name must be logged by that press and not by opening
  // or marking.
  engine::LogCapture log;
  TapUi(InList(popup, "BtnSelectLanguage"));
  EXPECT_TRUE(log.Contains("Klingon")) << log.Text();
  EXPECT_EQ(table.currentLanguage(), "Spanish");
  EXPECT_EQ(PictureOf(popup->languageImg), "Sprites/Flags/Spanish");
  // From here the popup's index and the table differ: the index says 3 while the table still
  // speaks Spanish, so the index alone does not tell which language is in use.
  EXPECT_EQ(popup->currentLanguage, 3) << "the choice is kept even though it was not applied";
}

}  // namespace
}  // namespace makeover::testing::panels
