/*
 * Loads WAV files into clips and shares them by resource path. FromWav decodes the bytes once to
 * check and measure them, then keeps the undecoded file; chunk() decodes it again for the mixer on
 * first need. A list of living clips, separate from the cache, lets Audio::Close free the mixer's
 * chunks before it closes the mixer, after which a clip can be decoded anew.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {

// A null entry marks a path that failed to load. The transparent comparison lets a string_view be
// looked up without building a string.
std::map<std::string, ClipPtr, std::less<>>& Cache() {
  static std::map<std::string, ClipPtr, std::less<>> cache;
  return cache;
}

// Holds plain pointers, so being listed keeps no clip alive; FromWav adds a clip and its
// destructor takes it out.
std::vector<AudioClip*>& Live() {
  // Never destroyed: clips held by other statics (the mixer's voices) go at exit in any order.
  static auto* live = new std::vector<AudioClip*>;
  return *live;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set the bad bit; only a real read error does.
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The whole file's size as its RIFF header declares it, or nullopt when there is no such header.
std::optional<std::uint32_t> RiffBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !std::equal(bytes.begin(), bytes.begin() + 4, "RIFF")) return std::nullopt;
  // The size is little-endian: bytes 36, 8, 0, 0 give 36 + 8 * 256 = 2084. The top byte is widened
  // to unsigned first so that its shift cannot run into a sign bit.
  const std::uint32_t chunk = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
  // The declared size leaves out the 8 bytes of tag and size field, so 2084 means a file of 2092
  // bytes. A size too near the limit is capped instead of wrapping round to a small number.
  return chunk > UINT32_MAX - 8 ? UINT32_MAX : chunk + 8;
}

// Sounds are short effects and loops; anything this big is not one of ours.
constexpr std::size_t kMaxWavBytes = 256u << 20;

}  // namespace

ClipPtr AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.empty() || bytes.size() > kMaxWavBytes) {
    Log::Error("Clip \"" + name + "\": " + (bytes.empty() ? "empty file" : "file too large"));
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wavFormat{};
  Uint8* samples = nullptr;
  Uint32 sampleBytes = 0;
  // SDL_LoadWAV_RW closes the stream (freesrc = 1) whether it succeeds or not.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &samples, &sampleBytes)) {
    Log::Error("Clip \"" + name + "\": not a readable WAV (" + SDL_GetError() + ")");
    return nullptr;
  }
  // The samples were decoded only to prove the file readable and to learn its format and size;
  // `sampleBytes` stays valid after they are freed.
  SDL_FreeWAV(samples);
  // The reader plays what a cut-short file holds; the file is still damaged and says so.
  if (const std::optional<std::uint32_t> declared = RiffBytes(bytes); declared && *declared > bytes.size()) {
    Log::Warning("Clip \"" + name + "\": the file is cut short (" + std::to_string(bytes.size()) + " of its " +
                 std::to_string(*declared) + " bytes); what is there plays");
  }
  // Bytes for one sample on every channel: 16-bit stereo gives 16 / 8 * 2 = 4. The check below
  // keeps zero out of the divisions further down.
  const int frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
  if (wavFormat.freq <= 0 || frameBytes <= 0) {
    Log::Error("Clip \"" + name + "\": WAV without a usable sample format");
    return nullptr;
  }
  ClipPtr clip(new AudioClip());
  clip->path_ = std::move(name);
  // The clip needs its own copy because chunk() reads these bytes later, when the caller's buffer
  // may be gone.
  clip->wav_.assign(bytes.begin(), bytes.end());
  clip->frequency_ = wavFormat.freq;
  clip->channels_ = wavFormat.channels;
  // The integer division drops an incomplete last frame. At 44100 Hz in 16-bit stereo, 176400
  // bytes are 44100 frames, so 1 second. Audio times voices by this length, with or without a
  // device.
  clip->length_ = static_cast<double>(sampleBytes / frameBytes) / wavFormat.freq;
  Live().push_back(clip.get());
  return clip;
}

AudioClip::~AudioClip() {
  ReleaseChunk();
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Mix_Chunk* AudioClip::chunk() {
  // A closed mixer gives null without marking a failure, so a later call can still decode. A
  // refusal is remembered, so it is logged once and not retried on each play.
  if (chunk_ || chunkFailed_ || !Audio::mixerOpen()) return chunk_;
  SDL_RWops* rw = SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size()));
  chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk_) {
    chunkFailed_ = true;
    Log::Error("Clip \"" + path_ + "\": the mixer refused it (" + Mix_GetError() + ")");
  }
  return chunk_;
}

void AudioClip::ReleaseChunk() {
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  // Forgetting the refusal gives the clip a fresh try with the next mixer.
  chunkFailed_ = false;
}

ClipPtr AudioClips::Load(std::string_view resourcePath) {
  auto& cache = Cache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  ClipPtr result;
  std::optional<std::filesystem::path> file = Resources::FileFor(resourcePath, ".wav");
  std::error_code ec;
  if (!file) {
    Log::Error("Clip \"" + std::string(resourcePath) + "\": not a valid resource path");
  } else if (!std::filesystem::is_regular_file(*file, ec)) {
    Log::Error("Clip \"" + std::string(resourcePath) + "\": missing file " + file->string());
  } else if (auto bytes = ReadBytes(*file)) {
    result = AudioClip::FromWav(*bytes, std::string(resourcePath));
  } else {
    Log::Error("Clip \"" + std::string(resourcePath) + "\": cannot read " + file->string());
  }
  // Failures are stored too, so a bad path is read and logged once and then gives null until Put
  // replaces it or the cache is cleared.
  cache.emplace(std::string(resourcePath), result);
  return result;
}

void AudioClips::Put(std::string resourcePath, ClipPtr clip) {
  // Replaces an entry already there, a remembered failure included.
  Cache()[std::move(resourcePath)] = std::move(clip);
}

// Drops the cache's hold only: a clip still held elsewhere lives on and stays in the live list.
void AudioClips::ClearCache() { Cache().clear(); }

// `fn` must neither make nor destroy a clip, since either changes the list being walked.
void AudioClips::ForEachLive(void (*fn)(AudioClip&)) {
  for (AudioClip* clip : Live()) fn(*clip);
}

}  // namespace engine
