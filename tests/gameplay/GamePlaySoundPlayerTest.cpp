/*
 * Checks which clips the sound player requests, at what volume, and which of its sources keep
 * sounding, by reading the engine's audio log instead of listening. The fixture writes short WAV
 * files into the test's asset folder, then clears the clip cache and the log so that counts start
 * from zero. One test sends requests straight through GamePlayAudio; the other drags a tool over a
 * level and follows its loop. Both spawn the player before the first request.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "gameplay/GamePlaySoundPlayer.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "play_test_support.h"
#include "support/wav.h"

namespace makeover::testing {
namespace {

void WriteWav(const std::filesystem::path& file, double seconds) {
  const std::vector<std::uint8_t> wav = engine::test::MakeWav(seconds, 22050);
  // An ofstream creates no missing folders; without this the open would fail and the write would
  // be dropped silently.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

class SoundPlayerTest : public PlayTest {
 protected:
  void SetUp() override {
    // Set ahead of the base set-up because SDL reads the driver name when its audio starts; the
    // dummy driver needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlayTest::SetUp();
    for (const char* name : {"music_0", "sound_3", "sound_5", "sound_6", "click_0", "click_1"})
      WriteWav(dir_ / "assets" / "Sounds" / (std::string(name) + ".wav"), 0.5);
    engine::AudioClips::ClearCache();
    engine::AudioLog::Clear();
  }
  void TearDown() override {
    engine::AudioClips::ClearCache();
    PlayTest::TearDown();
  }
  static int Heard(const char* clip) { return engine::AudioLog::CountOf(clip); }
};

TEST_F(SoundPlayerTest, RequestsAreHeardFromTheClipOfTheirIndexAtTheSavedVolumes) {
  MakeHolder();
  // The two volumes differ so that a sound played at the music volume, or the reverse, fails the
  // checks below.
  holder->SaveData().soundVolume = 0.5;
  holder->SaveData().musicVolume = 0.25;
  GamePlaySoundPlayer* player = GamePlaySoundPlayer::Spawn();
  ASSERT_EQ(GamePlaySoundPlayer::Spawn(), player) << "one player for the run";

  GamePlayAudio::PlaySoundBG(true, 0);
  GamePlayAudio::PlaySoundBG(true, 0);
  EXPECT_EQ(Heard("Sounds/music_0"), 1) << "the music already playing is not started again";
  const engine::AudioPlay& music = engine::AudioLog::Entries().back();
  EXPECT_TRUE(music.loop);
  EXPECT_FLOAT_EQ(music.volume, 0.25f);

  GamePlayAudio::PlaySoundOther(true, 6);
  GamePlayAudio::PlaySoundOther(true, 6);
  // Index -1 adds no playing sound, so the effects source still counts 2.
  GamePlayAudio::PlaySoundOther(true, -1);
  EXPECT_EQ(Heard("Sounds/sound_6"), 2) << "one-shots overlap";
  EXPECT_EQ(player->effects()->playingCount(), 2);
  EXPECT_FLOAT_EQ(engine::AudioLog::Entries().back().volume, 0.5f);

  GamePlayAudio::SoundClickButton(1);
  EXPECT_EQ(Heard("Sounds/click_1"), 1);

  GamePlayAudio::PlaySoundLoop(true, 5);
  GamePlayAudio::PlaySoundLoop(true, 3);
  EXPECT_EQ(Heard("Sounds/sound_5"), 1);
  EXPECT_EQ(Heard("Sounds/sound_3"), 0) << "a sounding loop goes on";
  EXPECT_TRUE(player->toolLoop()->isPlaying());
  GamePlayAudio::PlaySoundLoop(false, -1);
  EXPECT_FALSE(player->toolLoop()->isPlaying()) << "putting the tool down stops its loop";
  GamePlayAudio::PlaySoundLoop(true, -1);
  EXPECT_FALSE(player->toolLoop()->isPlaying());

  GamePlayAudio::PlaySoundBG(false, 0);
  EXPECT_FALSE(player->music()->isPlaying());
}

TEST_F(SoundPlayerTest, TheToolsLoopSoundsWhileItWorksAnAreaAndStopsWhenItLeaves) {
  GamePlaySoundPlayer::Spawn();
  StartLevel([](LevelBuilder& b) {
    DragObject* step = b.AddStep(TYPE::ERASE);
    b.AddTarget(b.AddGroup(step), {0, -2}, {0, -2});
    step->indexSound = 5;
  });
  EXPECT_EQ(Heard("Sounds/music_0"), 1) << "the play scene's music";
  ASSERT_TRUE(RunUntilPlay());
  engine::AudioSource* loop = GamePlaySoundPlayer::instance->toolLoop();
  DragWorld({0, 0}, {0, -2}, 10, 1);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(Heard("Sounds/sound_5"), 1);
  // The release comes after the check, so the loop has to stop because the tool left the target at
  // (0, -2).
  DragWorld({0, -2}, {0, 3}, 10, 1);
  EXPECT_FALSE(loop->isPlaying());
  ReleaseWorld({0, 3});
}

}  // namespace
}  // namespace makeover::testing
