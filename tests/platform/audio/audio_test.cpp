/*
 * Drives audio clips, sources and the mixer through SDL's dummy driver, checking both what a
 * source reports as playing and what the play log recorded. WAV files are generated into a
 * temporary resource root, loaded by path, and played on sources attached to fresh game objects.
 * Sounds end by game time, so a test moves the clock with Advance and never waits for real
 * playback. World, clip cache, play log, clock and mixer are process-wide state, which is why the
 * fixture resets them before each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"
#include "support/wav.h"

namespace engine {
namespace {

// Length of one simulated frame in seconds; the frame numbers in the play log advance at this
// rate.
constexpr float kStep = 1.0f / 60.0f;

using test::MakeWav;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before Audio::Open below, because SDL picks its driver from the environment
    // when audio is initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // mkdtemp replaces the six X characters in place, so the path must sit in a mutable string,
    // and the assertion ends SetUp if no directory was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "makeover-audio-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    Resources::SetRoot(root_);
    World::Get().DestroyAll();
    AudioClips::ClearCache();
    AudioLog::Clear();
    Time::Reset();
    Audio::Close();  // a fresh mixer: nothing of an earlier test is still sounding
    Audio::Open();
    RegisterAudioComponents();
  }
  void TearDown() override {
    World::Get().DestroyAll();
    AudioClips::ClearCache();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Clip paths carry no extension, as in the Load calls; only the file on disk gets ".wav".
  void WriteClip(const std::string& path, double seconds) { WriteFile(path + ".wav", MakeWav(seconds)); }
  // The stream is a temporary, so it is flushed and closed at the end of its statement and the
  // file is complete before a Load reads it.
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path file = root_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  AudioSource* MakeSource(const std::string& name = "Sound") {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
  /// Advances game time as the frame loop does.
  void Advance(double seconds) {
    // Adding 0.5 rounds to the nearest frame. As a float, kStep is slightly above 1/60, so 0.2 /
    // kStep comes to just under 12 and plain truncation would run 11 frames.
    for (int frames = static_cast<int>(seconds / kStep + 0.5); frames > 0; --frames) Time::BeginFrame(kStep);
  }

  std::filesystem::path root_;
};

TEST_F(AudioTest, ClipsLoadByResourcePathAndKnowTheirLength) {
  WriteClip("Sounds/sound_3", 0.25);
  ClipPtr clip = AudioClips::Load("Sounds/sound_3");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->path(), "Sounds/sound_3");
  EXPECT_NEAR(clip->length(), 0.25, 1e-6);
  // ClipPtr equality compares identity, so this fails if the second Load reads the file into a new
  // clip.
  EXPECT_EQ(AudioClips::Load("Sounds/sound_3"), clip) << "the cache hands out one clip per path";
}

TEST_F(AudioTest, MissingOrDamagedClipsLogOnceAndPlayNothing) {
  std::vector<std::uint8_t> truncated = MakeWav(0.1);
  // Thirty bytes end inside the header, before any samples, so unlike the clip cut in its samples
  // there is nothing to play.
  truncated.resize(30);
  WriteFile("Sounds/cut.wav", truncated);
  WriteFile("Sounds/text.wav", {'h', 'e', 'l', 'l', 'o'});
  // Covers a missing file, a cut header, content that is not WAV, and a path that climbs out of
  // the resource root.
  for (const char* path : {"Sounds/none", "Sounds/cut", "Sounds/text", "../outside"}) {
    // A new capture for each path, so the single line expected covers both Load calls: the second
    // failure must stay quiet.
    LogCapture log;
    EXPECT_EQ(AudioClips::Load(path), nullptr) << path;
    EXPECT_EQ(AudioClips::Load(path), nullptr) << path;
    EXPECT_EQ(log.Lines(), 1) << path << ": " << log.Text();
    EXPECT_TRUE(log.Contains(path)) << log.Text();
  }
  AudioSource* source = MakeSource();
  source->SetClip("Sounds/none");
  source->Play();
  // Load returns null here, so this also pins that a null clip neither sounds nor leaves a log
  // entry.
  source->PlayOneShot(AudioClips::Load("Sounds/cut"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(AudioLog::Entries().empty());
}

// A file cut short inside its samples still reads and plays what it holds, and says it is damaged;
// a whole file says nothing.
TEST_F(AudioTest, AClipCutShortInItsSamplesPlaysWhatItHoldsAndSaysSo) {
  std::vector<std::uint8_t> cut = MakeWav(0.5);
  const std::size_t whole = cut.size();
  // Half the bytes of a 0.5 s clip leave about 0.25 s of samples, hence the bounds of 0.2 and 0.3
  // on the length.
  cut.resize(whole / 2);
  WriteFile("Sounds/half.wav", cut);
  WriteClip("Sounds/whole", 0.5);
  LogCapture log;
  ClipPtr half = AudioClips::Load("Sounds/half");
  ASSERT_NE(half, nullptr);
  EXPECT_LT(half->length(), 0.3);
  EXPECT_GT(half->length(), 0.2);
  EXPECT_EQ(log.Lines(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("Clip \"Sounds/half\": the file is cut short (" + std::to_string(whole / 2) + " of its " +
                           std::to_string(whole) + " bytes)"))
      << log.Text();
  // Drops the line about the cut clip so that the next count belongs to the whole clip alone.
  log.Clear();
  EXPECT_NE(AudioClips::Load("Sounds/whole"), nullptr);
  EXPECT_EQ(log.Lines(), 0) << log.Text();
}

// The first effect runs from 0 to 0.5 s and the second from 0.2 to 0.7 s, so the checks at 0.3,
// 0.6 and 0.8 s expect two, one and none.
TEST_F(AudioTest, OneShotDoesNotCutThePreviousOne) {
  WriteClip("Sounds/a", 0.5);
  WriteClip("Sounds/b", 0.5);
  AudioSource* source = MakeSource("soundOther");
  source->PlayOneShot(AudioClips::Load("Sounds/a"));
  Advance(0.2);
  source->PlayOneShot(AudioClips::Load("Sounds/b"), 0.5f);
  Advance(0.1);
  EXPECT_EQ(source->playingCount(), 2) << "both effects sound together";
  Advance(0.3);  // t = 0.6: the first is over, the second runs to 0.7
  EXPECT_EQ(source->playingCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  Advance(0.2);
  EXPECT_FALSE(source->isPlaying());

  const auto& log = AudioLog::Entries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].clip, "Sounds/a");
  EXPECT_EQ(log[1].clip, "Sounds/b");
  EXPECT_EQ(log[1].source, "soundOther");
  EXPECT_FLOAT_EQ(log[1].volume, 0.5f);
  EXPECT_TRUE(log[1].oneShot);
  EXPECT_FALSE(log[1].loop);
  // The plays lie 0.2 s apart, which is 12 frames at 60 per second.
  EXPECT_EQ(log[1].frame - log[0].frame, 12);
}

TEST_F(AudioTest, OneShotLeavesTheSourcesClipPlaying) {
  WriteClip("Sounds/tool", 0.2);
  WriteClip("Sounds/tap", 0.1);
  AudioSource* source = MakeSource();
  source->SetClip("Sounds/tool");
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(AudioClips::Load("Sounds/tap"));
  // Half a second outlasts both the 0.1 s tap and one 0.2 s pass of the looping clip, so only
  // looping can keep a sound alive.
  Advance(0.5);
  EXPECT_EQ(source->playingCount(), 1) << "the tap ended, the loop goes on";
}

TEST_F(AudioTest, LoopingSourceStaysPlayingUntilStopped) {
  WriteClip("Sounds/loop", 0.1);
  AudioSource* source = MakeSource();
  source->SetClip("Sounds/loop");
  source->SetLoop(true);
  source->Play();
  Advance(5);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // Five seconds hold some fifty passes of the 0.1 s clip, yet the log has one entry per Play, not
  // one per pass.
  ASSERT_EQ(AudioLog::Entries().size(), 1u);
  EXPECT_TRUE(AudioLog::Entries()[0].loop);
  EXPECT_FALSE(AudioLog::Entries()[0].oneShot);
}

TEST_F(AudioTest, StopSilencesOneShotsToo) {
  WriteClip("Sounds/a", 1);
  AudioSource* source = MakeSource();
  AudioSource* other = MakeSource("other");
  for (int i = 0; i < 3; ++i) source->PlayOneShot(AudioClips::Load("Sounds/a"));
  other->PlayOneShot(AudioClips::Load("Sounds/a"));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(other->isPlaying()) << "stopping one source leaves the others alone";
  // This count spans all sources: three of the four one-shots were stopped and the one on the
  // other source remains.
  EXPECT_EQ(Audio::playingCount(), 1);
}

TEST_F(AudioTest, PlayRestartsTheClip) {
  WriteClip("Sounds/a", 0.5);
  AudioSource* source = MakeSource();
  source->SetClip("Sounds/a");
  source->Play();
  Advance(0.4);
  source->Play();
  Advance(0.3);
  // At 0.7 s the first run would have ended at 0.5 s, while the restarted one lasts until 0.9 s. A
  // count of one also shows that Play replaces the clip's own sound, where PlayOneShot adds
  // another.
  EXPECT_EQ(source->playingCount(), 1) << "the restarted clip runs its full length from the second Play";
  Advance(0.3);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VolumeIsClampedAndAppliesToWhatIsPlaying) {
  AudioSource* source = MakeSource();
  // NaN needs its own row: it compares false against both bounds, so an ordinary clamp would let
  // it through, and the expected result is 0.
  struct Case {
    float in, out;
  } cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {7, 1}, {std::nanf(""), 0}};
  for (const Case& c : cases) {
    source->SetVolume(c.in);
    EXPECT_FLOAT_EQ(source->volume(), c.out) << c.in;
  }

  WriteClip("Sounds/music", 0.1);
  source->SetClip("Sounds/music");
  source->SetLoop(true);
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(AudioClips::Load("Sounds/music"), 3);  // the scale clamps too
  // The logged volume is the source volume times the clamped scale: 0.8 * 1, not 0.8 * 3.
  EXPECT_FLOAT_EQ(AudioLog::Entries().back().volume, 0.8f);
  source->SetMute(true);
  source->PlayOneShot(AudioClips::Load("Sounds/music"));
  EXPECT_FLOAT_EQ(AudioLog::Entries().back().volume, 0.0f) << "a muted source is heard at volume 0";
  if (Audio::mixerOpen()) {
    for (int ch = 0; ch < Audio::channelCount(); ++ch) {
      // Only sounding channels count, since an idle one may hold any volume. Passing -1 to
      // Mix_Volume reads the volume without changing it.
      if (Mix_Playing(ch)) {
        EXPECT_EQ(Mix_Volume(ch, -1), 0) << "mute reaches sounds already playing";
      }
    }
  }
}

TEST_F(AudioTest, ManyOneShotsSoundAtOnce) {
  ASSERT_TRUE(Audio::mixerOpen()) << "the dummy driver opens headless";
  EXPECT_GE(Audio::channelCount(), 32);
  // With -1, Mix_AllocateChannels reports the current number of channels and allocates none.
  EXPECT_GE(Mix_AllocateChannels(-1), 32);
  WriteClip("Sounds/a", 2);
  ClipPtr clip = AudioClips::Load("Sounds/a");
  AudioSource* source = MakeSource();
  constexpr int kShots = 40;  // past the first allocation, which grows
  for (int i = 0; i < kShots; ++i) source->PlayOneShot(clip);
  EXPECT_EQ(source->playingCount(), kShots);
  EXPECT_EQ(static_cast<int>(AudioLog::Entries().size()), kShots);
  int sounding = 0;
  // Asks SDL directly, so the source's own bookkeeping and the real mixer channels are checked
  // against each other.
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) sounding += Mix_Playing(ch) ? 1 : 0;
  EXPECT_EQ(sounding, kShots) << "every one-shot has a mixer channel of its own";
}

TEST_F(AudioTest, PastTheLastVoiceAPlayIsRefusedOnce) {
  WriteClip("Sounds/a", 2);
  ClipPtr clip = AudioClips::Load("Sounds/a");
  AudioSource* source = MakeSource();
  LogCapture log;
  // Goes five plays past the limit: those five must add no voice and no log entry, and together
  // they produce a single warning.
  for (int i = 0; i < Audio::kMaxChannels + 5; ++i) source->PlayOneShot(clip);
  EXPECT_EQ(source->playingCount(), Audio::kMaxChannels);
  EXPECT_EQ(static_cast<int>(AudioLog::Entries().size()), Audio::kMaxChannels)
      << "only what sounds is recorded";
  EXPECT_EQ(log.Lines(), 1) << log.Text();
}

TEST_F(AudioTest, VoicesOfEndedSoundsAreReused) {
  WriteClip("Sounds/a", 0.05);
  ClipPtr clip = AudioClips::Load("Sounds/a");
  AudioSource* source = MakeSource();
  // Each 0.05 s shot is over before the next one 0.1 s later, so at most one sounds at a time and
  // the channel count must stay at its initial value.
  for (int i = 0; i < 500; ++i) {
    source->PlayOneShot(clip);
    Advance(0.1);
  }
  EXPECT_EQ(Audio::channelCount(), Audio::kChannels);
  EXPECT_EQ(AudioLog::CountOf("Sounds/a"), 500);
}

TEST_F(AudioTest, DisabledSourcesAreSilent) {
  WriteClip("Sounds/a", 1);
  AudioSource* source = MakeSource();
  source->SetClip("Sounds/a");
  source->SetLoop(true);
  source->Play();
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying()) << "deactivating the object stops it";
  // Play on an inactive object must be ignored entirely, so the log still holds just the entry
  // from the first Play.
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioLog::Entries().size(), 1u);

  AudioSource* doomed = MakeSource("doomed");
  doomed->SetClip("Sounds/a");
  doomed->Play();
  // The clip has most of its second left, so silence afterwards comes from the destruction and not
  // from the clip running out.
  World::Get().DestroyAll();
  EXPECT_EQ(Audio::playingCount(), 0) << "a destroyed source leaves nothing sounding";
}

TEST_F(AudioTest, TemplateSourcesPlayOnAwake) {
  WriteClip("Sounds/bg", 3);
  // Only the first child asks for playOnAwake; the second has a bare AudioSource and checks that
  // the defaults stay silent.
  Json j = Json::parse(R"({"name": "MusicManager", "children": [
      {"name": "music", "components": [
        {"type": "AudioSource", "clip": "Sounds/bg", "volume": 0.5, "loop": true, "playOnAwake": true}]},
      {"name": "soundOther", "components": [{"type": "AudioSource"}]}]})");
  GameObject* root = InstantiateTemplate(j, "inline.json", nullptr);
  ASSERT_NE(root, nullptr);
  // Children are taken by index, which relies on the template creating them in the order they are
  // listed.
  auto* music = root->transform().children()[0]->gameObject().GetComponent<AudioSource>();
  auto* other = root->transform().children()[1]->gameObject().GetComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.5f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(other->isPlaying());
  ASSERT_EQ(AudioLog::Entries().size(), 1u);
  EXPECT_EQ(AudioLog::Entries()[0].source, "music");

  LogCapture log;
  // A template volume outside the range fails the whole instantiation, whereas SetVolume clamps
  // the same value.
  Json bad = Json::parse(R"({"name": "x", "components": [{"type": "AudioSource", "volume": 2}]})");
  EXPECT_EQ(InstantiateTemplate(bad, "bad.json", nullptr), nullptr);
  EXPECT_TRUE(log.Contains("volume")) << log.Text();
}

TEST_F(AudioTest, TimingHoldsWithoutADevice) {
  // A run whose device failed to open keeps recording and timing plays.
  Audio::Close();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    LogCapture log;
    EXPECT_FALSE(Audio::Open());
    EXPECT_EQ(log.Lines(), 1) << log.Text();
  }
  WriteClip("Sounds/a", 0.5);
  AudioSource* source = MakeSource();
  source->PlayOneShot(AudioClips::Load("Sounds/a"));
  Advance(0.2);
  source->PlayOneShot(AudioClips::Load("Sounds/a"));
  EXPECT_EQ(source->playingCount(), 2);
  Advance(0.4);
  // Now at 0.6 s: the first shot ended at 0.5 s and the second lasts until 0.7 s, the same timing
  // as with a device.
  EXPECT_EQ(source->playingCount(), 1);
  EXPECT_EQ(AudioLog::Entries().size(), 2u);
  Audio::Close();
  // The environment belongs to the process and outlives this test, so the working driver is put
  // back.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace engine
