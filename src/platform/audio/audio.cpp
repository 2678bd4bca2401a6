#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {

struct Slot {
  std::uint64_t generation = 0;  ///< which play holds the slot; never reused within a run
  ClipPtr clip;
  double start = 0;  ///< unscaled game time when it started
  double end = 0;    ///< unscaled game time when it falls silent
  bool inUse = false;
};

struct State {
  bool tried = false;  ///< Open has run (successfully or not) since the last Close
  bool mixer = false;
  bool subsystem = false;
  std::vector<Slot> slots = std::vector<Slot>(Audio::kChannels);
  std::uint64_t lastGeneration = 0;
  bool warnedFull = false;
  std::deque<AudioPlay> log;
};

State& S() {
  static State state;
  return state;
}

double Now() { return Time::unscaledTime(); }

// A clock that went back (a new run of the loop in the same process) ends every voice.
bool Sounding(const Slot& slot) { return slot.inUse && slot.start <= Now() && Now() < slot.end; }

int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

/// A slot that is free or whose sound has ended; grows the table when every slot is busy.
int FreeSlot() {
  auto& slots = S().slots;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!Sounding(slots[i])) return static_cast<int>(i);
  }
  if (static_cast<int>(slots.size()) >= Audio::kMaxChannels) return -1;
  const std::size_t old = slots.size();
  slots.resize(std::min<std::size_t>(old * 2, Audio::kMaxChannels));
  if (S().mixer) Mix_AllocateChannels(static_cast<int>(slots.size()));
  return static_cast<int>(old);
}

}  // namespace

const std::deque<AudioPlay>& AudioLog::Entries() { return S().log; }

int AudioLog::CountOf(std::string_view clipPath) {
  return static_cast<int>(
      std::count_if(S().log.begin(), S().log.end(), [&](const AudioPlay& p) { return p.clip == clipPath; }));
}

void AudioLog::Clear() { S().log.clear(); }

void AudioLog::Add(AudioPlay play) {
  auto& log = S().log;
  if (log.size() >= kCapacity) log.pop_front();
  log.push_back(std::move(play));
}

bool Audio::Open() {
  State& s = S();
  if (s.tried) return s.mixer;
  s.tried = true;
  // Headless runs never touch a real device; leave a driver the caller chose alone.
  if (Application::headless()) SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio: no sound device, playing silently: ") + SDL_GetError());
    return false;
  }
  s.subsystem = true;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("Audio: the mixer did not open, playing silently: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.subsystem = false;
    return false;
  }
  s.mixer = true;
  // The mixer's default of 8 channels refuses the ninth sound.
  Mix_AllocateChannels(static_cast<int>(s.slots.size()));
  return true;
}

void Audio::Close() {
  State& s = S();
  s.slots.assign(kChannels, Slot{});
  if (s.mixer) {
    Mix_HaltChannel(-1);
    AudioClips::ForEachLive([](AudioClip& clip) { clip.ReleaseChunk(); });
    Mix_CloseAudio();
  }
  if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.mixer = s.subsystem = s.tried = s.warnedFull = false;
}

bool Audio::mixerOpen() { return S().mixer; }

int Audio::channelCount() { return static_cast<int>(S().slots.size()); }

int Audio::playingCount() {
  return static_cast<int>(std::count_if(S().slots.begin(), S().slots.end(), Sounding));
}

Audio::Voice Audio::Start(const ClipPtr& clip, float volume, bool loop, bool oneShot,
                          const std::string& sourceName) {
  if (!clip) return {};
  Open();
  State& s = S();
  const int index = FreeSlot();
  if (index < 0) {
    if (!s.warnedFull)
      Log::Warning("Audio: all " + std::to_string(kMaxChannels) + " voices busy; \"" + clip->path() +
                   "\" not played");
    s.warnedFull = true;
    return {};
  }
  Slot& slot = s.slots[static_cast<std::size_t>(index)];
  slot.generation = ++s.lastGeneration;
  slot.clip = clip;
  slot.inUse = true;
  slot.start = Now();
  slot.end = loop ? std::numeric_limits<double>::infinity() : Now() + clip->length();
  if (s.mixer) {
    if (Mix_Chunk* chunk = clip->chunk()) {
      Mix_Volume(index, MixVolume(volume));
      // The slot is over by game time, so whatever the device still plays on it may be cut.
      if (Mix_PlayChannel(index, chunk, loop ? -1 : 0) < 0)
        Log::Warning("Audio: \"" + clip->path() + "\" did not start: " + Mix_GetError());
    }
  }
  AudioLog::Add(
      {clip->path(), sourceName, std::clamp(volume, 0.0f, 1.0f), loop, oneShot, Time::frameCount()});
  return {index, slot.generation};
}

bool Audio::Playing(Voice voice) {
  if (!voice.valid() || voice.slot >= static_cast<int>(S().slots.size())) return false;
  const Slot& slot = S().slots[static_cast<std::size_t>(voice.slot)];
  return slot.generation == voice.generation && Sounding(slot);
}

void Audio::Stop(Voice voice) {
  if (!Playing(voice)) return;
  Slot& slot = S().slots[static_cast<std::size_t>(voice.slot)];
  slot.inUse = false;
  slot.clip.reset();
  if (S().mixer) Mix_HaltChannel(voice.slot);
}

void Audio::SetVolume(Voice voice, float volume) {
  if (Playing(voice) && S().mixer) Mix_Volume(voice.slot, MixVolume(volume));
}

}  // namespace engine
