#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "gameplay/GamePlaySoundPlayer.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "play_test_support.h"

namespace makeover::testing {
namespace {

// A short mono 16-bit WAV.
void WriteWav(const std::filesystem::path& file, double seconds) {
  const std::uint32_t rate = 22050, frames = static_cast<std::uint32_t>(seconds * rate);
  std::vector<char> w;
  auto put = [&w](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto tag = [&w](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF");
  put(36 + frames * 2, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i) put((i / 20) % 2 ? 0x2000 : 0xe000, 2);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(w.data(), static_cast<std::streamsize>(w.size()));
}

class SoundPlayerTest : public PlayTest {
 protected:
  void SetUp() override {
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
  DragWorld({0, -2}, {0, 3}, 10, 1);
  EXPECT_FALSE(loop->isPlaying());
  ReleaseWorld({0, 3});
}

}  // namespace
}  // namespace makeover::testing
