// The audio manager: one per run, clip lists by index, what each play request starts or leaves alone,
// indices past the lists, the player's volumes and the button-press report.

#include <cctype>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "meta/effects_test_support.h"
#include "platform/core/event_system.h"
#include "platform/core/scene_manager.h"

namespace makeover::fx_testing {
namespace {

// Plays requests through a real music manager over small sound files and reads the outcome from
// its audio sources and the audio log. The set-up writes the standard sounds, a test may add or
// damage some, and only then does Make spawn the manager, since the clip lists are filled from the
// files present at that moment. Saved volumes are applied on the manager's first frame, so tests
// choose whether that frame runs. The parametrised suites for volumes and clicks build on this
// same fixture.
class MusicManagerTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // Comes after the base set-up, which prepares the folder the sounds are written to.
    WriteGameSounds();
  }
  /// The manager over the sounds written so far; `firstFrame` runs its first frame.
  MusicManager* Make(bool firstFrame = false) {
    MusicManager* manager = MusicManager::Spawn();
    if (firstFrame) Step();
    return manager;
  }
};

TEST_F(MusicManagerTest, ASecondManagerDestroysItselfAndSpawnGivesTheLiveOne) {
  MusicManager* first = Make();
  EXPECT_EQ(MusicManager::Spawn(), first);

  engine::GameObject* other = engine::GameObject::Create("AnotherMusicManager");
  other->AddComponent<MusicManager>();
  // A Ref turns empty when its object is destroyed, so it can still be tested after the step where
  // a raw pointer would dangle.
  engine::Ref<engine::GameObject> otherRef(other);
  Step();

  EXPECT_FALSE(otherRef) << "the second manager's object is gone";
  EXPECT_EQ(MusicManager::instance, first);
  EXPECT_EQ(MusicManager::Spawn(), first);
  // The first one still plays.
  first->PlaySoundOther(true, 2);
  EXPECT_EQ(Plays("Sounds/sound_2", true), 1);
  EXPECT_EQ(engine::AudioLog::Entries().back().source, "MusicManager");
}

// Two rules meet here: a missing file ends a list, while a file that exists but cannot be read
// keeps its index with a null clip. So the gap at music_2 leaves two entries and music_3 is never
// reached, but sound_5 to sound_9 keep their numbers behind the damaged sound_4.
TEST_F(MusicManagerTest, ClipListsAreFilledByIndexUpToTheFirstMissingFile) {
  // music_0 exists; music_1 and music_3 (a gap at 2); sound_0..9 and a damaged sound_4; clicks 0..2 and 4.
  WriteSound("music_1");
  WriteSound("music_3");
  // Overwrites the good sound_4 from the set-up, before Make reads the files.
  std::ofstream(dir_ / "assets/Sounds/sound_4.wav", std::ios::binary) << "not a sound";
  WriteSound("click_4");
  MusicManager* manager = Make();

  ASSERT_EQ(manager->bgsCl.size(), 2u);
  EXPECT_EQ(manager->bgsCl[1]->path(), "Sounds/music_1");
  ASSERT_EQ(manager->soundOtherCl.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    if (i == 4) {
      EXPECT_EQ(manager->soundOtherCl[4], nullptr) << "a damaged file keeps its place, empty";
    } else {
      ASSERT_NE(manager->soundOtherCl[static_cast<std::size_t>(i)], nullptr) << i;
      EXPECT_EQ(manager->soundOtherCl[static_cast<std::size_t>(i)]->path(),
                "Sounds/sound_" + std::to_string(i));
    }
  }
  // click_3 is missing, so the list ends after 0, 1 and 2 and click_4 is left out.
  EXPECT_EQ(manager->soundBtn.size(), 3u);
}

TEST_F(MusicManagerTest, FirstFrameAppliesTheSavedVolumesOncePerRun) {
  MakeHolder();
  holder_->SaveData().soundVolume = 0.35;
  holder_->SaveData().musicVolume = 0.6;
  MusicManager* manager = Make();
  // Sources start at full volume. The save is applied on the first frame, not when the manager is
  // spawned.
  EXPECT_FLOAT_EQ(manager->GetMusic()->volume(), 1);
  EXPECT_FALSE(MusicManager::init);
  Step();
  // This flag is static and outlives the manager, which is what makes the volumes a matter of once
  // per run.
  EXPECT_TRUE(MusicManager::init);
  EXPECT_FLOAT_EQ(manager->GetMusic()->volume(), 0.6f);
  for (engine::AudioSource* s :
       {manager->GetSoundOther(), manager->GetSoundLoopObject(), manager->GetSoundBtnClick()})
    EXPECT_FLOAT_EQ(s->volume(), 0.35f);

  // A manager made later in the same run leaves its volumes as they are on its first frame.
  engine::GameObject::Destroy(&manager->gameObject());
  // The destruction takes effect during this step, and the instance pointer must be empty before
  // another manager can take its place.
  Step();
  ASSERT_EQ(MusicManager::instance, nullptr);
  // A value unlike the earlier 0.35, so the 1 expected below shows that neither the old nor the
  // new setting was applied.
  holder_->SaveData().soundVolume = 0.2;
  MusicManager* again = Make(true);
  EXPECT_FLOAT_EQ(again->GetSoundOther()->volume(), 1);
  EXPECT_FLOAT_EQ(again->GetMusic()->volume(), 1);
}

// Asking for the music already set is a no-op, which lets a scene request its music without making
// it jump back to the start. A different index replaces the clip on the same source.
TEST_F(MusicManagerTest, MusicAlreadySetGoesOnAndAnotherIndexSwitches) {
  WriteSound("music_1");
  MusicManager* manager = Make(true);
  manager->PlaySoundBG(true, 0);
  ASSERT_TRUE(manager->GetMusic()->isPlaying());
  ASSERT_EQ(engine::AudioLog::Entries().size(), 1u);
  const engine::AudioPlay first = engine::AudioLog::Entries().front();
  EXPECT_EQ(first.clip, "Sounds/music_0");
  EXPECT_TRUE(first.loop);
  EXPECT_FALSE(first.oneShot);

  Step(30);
  manager->PlaySoundBG(true, 0);
  EXPECT_EQ(engine::AudioLog::Entries().size(), 1u) << "the music already set is not started again";
  EXPECT_TRUE(manager->GetMusic()->isPlaying());

  manager->PlaySoundBG(true, 1);
  EXPECT_EQ(Plays("Sounds/music_1", false), 1);
  EXPECT_EQ(manager->GetMusic()->clip()->path(), "Sounds/music_1");
  EXPECT_EQ(manager->GetMusic()->playingCount(), 1) << "the old music gave way";

  manager->PlaySoundBG(false, 1);
  EXPECT_FALSE(manager->GetMusic()->isPlaying());
}

// Unlike the music, a running loop ignores a request for another index: after asking for 5 the
// source still holds sound_2. To change the loop it has to be stopped first.
TEST_F(MusicManagerTest, LoopThatSoundsGoesOnWhateverIndexIsAsked) {
  MusicManager* manager = Make(true);
  manager->PlaySoundLoop(true, 2);
  ASSERT_TRUE(manager->GetSoundLoopObject()->isPlaying());
  ASSERT_EQ(engine::AudioLog::Entries().size(), 1u);
  EXPECT_EQ(engine::AudioLog::Entries().front().clip, "Sounds/sound_2");
  EXPECT_TRUE(engine::AudioLog::Entries().front().loop);

  Step(40);  // past the clip's length: a loop still sounds
  EXPECT_TRUE(manager->GetSoundLoopObject()->isPlaying());
  manager->PlaySoundLoop(true, 2);
  manager->PlaySoundLoop(true, 5);
  EXPECT_EQ(engine::AudioLog::Entries().size(), 1u) << "no restart";
  EXPECT_EQ(manager->GetSoundLoopObject()->clip()->path(), "Sounds/sound_2");
}

TEST_F(MusicManagerTest, PuttingTheToolDownStopsTheLoopWhateverIndexComes) {
  MusicManager* manager = Make(true);
  // The index that started the loop, another valid one, the quiet -1 and one far past the ten
  // sounds. Stopping must not look the index up, or the last two could leave the loop running.
  for (int index : {2, 7, -1, 42}) {
    SCOPED_TRACE("stop with index " + std::to_string(index));
    manager->PlaySoundLoop(true, 2);
    ASSERT_TRUE(manager->GetSoundLoopObject()->isPlaying());
    manager->PlaySoundLoop(false, index);
    EXPECT_FALSE(manager->GetSoundLoopObject()->isPlaying());
    EXPECT_EQ(manager->GetSoundLoopObject()->playingCount(), 0);
  }
}

TEST_F(MusicManagerTest, NegativeLoopIndexStartsNothing) {
  MusicManager* manager = Make(true);
  // Captured only after the manager is made, so lines logged while it starts are not counted.
  engine::LogCapture log;
  manager->PlaySoundLoop(true, -1);
  EXPECT_FALSE(manager->GetSoundLoopObject()->isPlaying());
  EXPECT_TRUE(engine::AudioLog::Entries().empty());
  EXPECT_EQ(log.Lines(), 0) << "-1 is the quiet choice, not a missing clip: " << log.Text();
}

TEST_F(MusicManagerTest, OneShotsOverlapAndMinusOneIsSilent) {
  MusicManager* manager = Make(true);
  {
    engine::LogCapture log;
    manager->PlaySoundOther(true, -1);
    EXPECT_TRUE(engine::AudioLog::Entries().empty());
    EXPECT_FALSE(manager->GetSoundOther()->isPlaying());
    EXPECT_EQ(log.Lines(), 0) << "-1 is the quiet choice, not a missing clip: " << log.Text();
  }

  manager->PlaySoundOther(true, 3);
  Step(5);
  manager->PlaySoundOther(true, 4);
  EXPECT_EQ(manager->GetSoundOther()->playingCount(), 2) << "the second effect does not cut the first";
  manager->PlaySoundOther(true, 3);
  EXPECT_EQ(manager->GetSoundOther()->playingCount(), 3) << "nor does the same effect again";
  EXPECT_EQ(Plays("Sounds/sound_3", true), 2);
  EXPECT_EQ(Plays("Sounds/sound_4", true), 1);
  // Each one-shot lasts its clip (0.5 s of game time).
  Step(20);
  EXPECT_EQ(manager->GetSoundOther()->playingCount(), 3);
  Step(20);
  EXPECT_FALSE(manager->GetSoundOther()->isPlaying());
}

// One request that must fail quietly, together with the source it would have used.
struct PastTheEnd {
  const char* what;
  std::function<void(MusicManager&)> ask;
  // A pointer to a getter, so one loop can check a different source for each case.
  engine::AudioSource* (MusicManager::*source)() const;
};

// The standard set holds one music, ten effects and three clicks, so 1, 10 and 3 are the first
// indices past each list. INT_MAX covers the far end of the range. For clicks -2 is logged like
// any other missing index, while -1 for effects and loops is the silent choice tested above.
TEST_F(MusicManagerTest, AnIndexPastAListLogsOneLineAndPlaysNothing) {
  const std::vector<PastTheEnd> cases = {
      {"music", [](MusicManager& m) { m.PlaySoundBG(true, 1); }, &MusicManager::GetMusic},
      {"music, far", [](MusicManager& m) { m.PlaySoundBG(true, INT_MAX); }, &MusicManager::GetMusic},
      {"effect", [](MusicManager& m) { m.PlaySoundOther(true, 10); }, &MusicManager::GetSoundOther},
      {"effect, far", [](MusicManager& m) { m.PlaySoundOther(true, INT_MAX); }, &MusicManager::GetSoundOther},
      {"loop", [](MusicManager& m) { m.PlaySoundLoop(true, 10); }, &MusicManager::GetSoundLoopObject},
      {"click", [](MusicManager& m) { m.SoundClickButton(3); }, &MusicManager::GetSoundBtnClick},
      {"click, negative", [](MusicManager& m) { m.SoundClickButton(-2); }, &MusicManager::GetSoundBtnClick},
  };
  MusicManager* manager = Make(true);
  for (const PastTheEnd& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is shared by the whole process, so it is emptied for each case, and the line capture
    // is also made anew to count one request alone.
    engine::AudioLog::Clear();
    engine::LogCapture log;
    c.ask(*manager);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(engine::AudioLog::Entries().empty());
    EXPECT_FALSE((manager->*c.source)()->isPlaying());
  }
}

// ---- volumes ----

struct Volumes {
  // The order matters, because the cases fill these by position: {0.6f, 0, 0, 0} means music at
  // 0.6 and the three effect sources silent.
  float music, other, loop, click;
};

struct VolumeCase {
  const char* name;
  bool offsound = false, offmusic = false;
  // Gets the save as well, so that a case can flip a switch between two calls.
  std::function<void(MusicManager&, SaveData&)> act;
  Volumes expected;
};

// Found by the test library through the argument's namespace, so a failing case is printed by its
// name and not as raw bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class MusicVolumeTest : public MusicManagerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MusicVolumeTest, SourcesTakeTheSavedVolumes) {
  const VolumeCase& c = GetParam();
  MakeHolder();
  SaveData& save = holder_->SaveData();
  save.soundVolume = 0.35;
  save.musicVolume = 0.6;
  // The switches are set before the case acts, since the setting calls read them.
  save.offsound = c.offsound;
  save.offmusic = c.offmusic;
  // The first frame is not run: the sources start at 1 and only the case's calls set them.
  MusicManager* manager = Make();
  c.act(*manager, save);

  EXPECT_FLOAT_EQ(manager->GetMusic()->volume(), c.expected.music);
  EXPECT_FLOAT_EQ(manager->GetSoundOther()->volume(), c.expected.other);
  EXPECT_FLOAT_EQ(manager->GetSoundLoopObject()->volume(), c.expected.loop);
  EXPECT_FLOAT_EQ(manager->GetSoundBtnClick()->volume(), c.expected.click);
  // Muting and switching off work on the sources alone. If they wrote 0 into the save, the
  // player's chosen volume could not come back afterwards.
  EXPECT_DOUBLE_EQ(save.soundVolume, 0.35) << "the saved settings are never touched";
  EXPECT_DOUBLE_EQ(save.musicVolume, 0.6);

  // What is heard next starts at the effect source's volume.
  manager->PlaySoundOther(true, 1);
  ASSERT_FALSE(engine::AudioLog::Entries().empty());
  EXPECT_FLOAT_EQ(engine::AudioLog::Entries().back().volume, c.expected.other);
}

// Brings all four sources from 1 to the saved settings, so that a later mute or switch has
// something to change.
void Both(MusicManager& m) {
  m.ChangeSettingSound();
  m.ChangeSettingMusic();
}

// Sounds and music are two independent groups: the sound calls set the effect, loop and click
// sources together, the music calls only the music source. In "sounds back after a mute" the
// sources go to 0.6 and 0.35, then all to 0, and the sound setting alone lifts three of them to
// 0.35 while the music stays at 0.
INSTANTIATE_TEST_SUITE_P(
    MusicManager, MusicVolumeTest,
    ::testing::Values(
        VolumeCase{"sound setting",
                   false,
                   false,
                   [](MusicManager& m, SaveData&) { m.ChangeSettingSound(); },
                   {1, 0.35f, 0.35f, 0.35f}},
        VolumeCase{"music setting",
                   false,
                   false,
                   [](MusicManager& m, SaveData&) { m.ChangeSettingMusic(); },
                   {0.6f, 1, 1, 1}},
        VolumeCase{"mute sounds",
                   false,
                   false,
                   [](MusicManager& m, SaveData&) {
                     Both(m);
                     m.MuteAllSound();
                   },
                   {0.6f, 0, 0, 0}},
        VolumeCase{"mute music",
                   false,
                   false,
                   [](MusicManager& m, SaveData&) {
                     Both(m);
                     m.MuteAllMusic();
                   },
                   {0, 0.35f, 0.35f, 0.35f}},
        VolumeCase{"sounds back after a mute",
                   false,
                   false,
                   [](MusicManager& m, SaveData&) {
                     Both(m);
                     m.MuteAllSound();
                     m.MuteAllMusic();
                     m.ChangeSettingSound();
                   },
                   {0, 0.35f, 0.35f, 0.35f}},
        VolumeCase{"music back after a mute",
                   false,
                   false,
                   [](MusicManager& m, SaveData&) {
                     Both(m);
                     m.MuteAllSound();
                     m.MuteAllMusic();
                     m.ChangeSettingMusic();
                   },
                   {0.6f, 0, 0, 0}},
        VolumeCase{
            "sound switched off", true, false, [](MusicManager& m, SaveData&) { Both(m); }, {0.6f, 0, 0, 0}},
        VolumeCase{"music switched off",
                   false,
                   true,
                   [](MusicManager& m, SaveData&) { Both(m); },
                   {0, 0.35f, 0.35f, 0.35f}},
        VolumeCase{"sound switched on again",
                   true,
                   false,
                   [](MusicManager& m, SaveData& s) {
                     Both(m);
                     // The switch alone is only data. The call after it reads the save again and
                     // gives back 0.35, the volume kept while the sound was off.
                     s.offsound = false;
                     m.ChangeSettingSound();
                   },
                   {0.6f, 0.35f, 0.35f, 0.35f}},
        VolumeCase{"music switched on again",
                   false,
                   true,
                   [](MusicManager& m, SaveData& s) {
                     Both(m);
                     s.offmusic = false;
                     m.ChangeSettingMusic();
                   },
                   {0.6f, 0.35f, 0.35f, 0.35f}}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) {
      // Test names may hold only letters, digits and underscores, so "sound setting" becomes
      // "sound_setting". Case names must still differ after this change, as the test library
      // refuses duplicates.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// ---- button clicks ----

struct ClickCase {
  const char* name;
  // Decides which event is reported: 1 gives FLOW_FIRST_OPEN and 2 gives FOLLOW_BUTTON_EVENT.
  int session;
  bool selected;
  const char* method;  ///< the event recorded, or null for none
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class MusicClickTest : public MusicManagerTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MusicClickTest, AClickIsHeardOnceAndReportedWithTheButtonAndTheScene) {
  const ClickCase& c = GetParam();
  MakeHolder();
  MusicManager* manager = Make();
  // An empty scene is enough, because only its name is needed for the report.
  engine::SceneManager::Register("Menu", [] {});
  engine::SceneManager::LoadScene("Menu");
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::ActiveSceneName() == "Menu"; }, 30));
  ASSERT_EQ(MusicManager::instance, manager) << "the manager is kept across scenes";
  holder_->SaveData().session = c.session;
  // Made after the scene change, so the button belongs to the scene that is reported with it.
  engine::GameObject* button = engine::GameObject::Create("BtnPlay");
  // The click call is given only a sound index, so the button's name has to come from the current
  // selection. With nothing selected the sound still plays but no event is sent.
  if (c.selected) engine::EventSystem::SetSelectedGameObject(button);
  engine::AudioLog::Clear();

  manager->SoundClickButton(1);

  ASSERT_EQ(engine::AudioLog::Entries().size(), 1u);
  EXPECT_EQ(engine::AudioLog::Entries().front().clip, "Sounds/click_1");
  EXPECT_TRUE(engine::AudioLog::Entries().front().oneShot);
  // Both events are checked in every case, so a click reported under the wrong name, or under
  // both, fails.
  for (const char* method : {"FLOW_FIRST_OPEN", "FOLLOW_BUTTON_EVENT"}) {
    const auto args = EventArgs(method);
    if (c.method && std::string(c.method) == method) {
      ASSERT_EQ(args.size(), 1u) << method;
      EXPECT_EQ(args[0], nlohmann::json::array({"BtnPlay", "Menu"}));
    } else {
      EXPECT_TRUE(args.empty()) << method;
    }
  }
}

// The two cases without a selection cover both sessions, showing that the missing button silences
// the report whichever event would have been due.
INSTANTIATE_TEST_SUITE_P(MusicManager, MusicClickTest,
                         ::testing::Values(ClickCase{"FirstSession", 1, true, "FLOW_FIRST_OPEN"},
                                           ClickCase{"LaterSession", 2, true, "FOLLOW_BUTTON_EVENT"},
                                           ClickCase{"NothingSelected", 1, false, nullptr},
                                           ClickCase{"NothingSelectedLaterSession", 2, false, nullptr}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

}  // namespace
}  // namespace makeover::fx_testing
