#include "gameplay/GamePlayAudio.h"

#include <algorithm>

namespace makeover {

namespace {
// A long headless run asks for thousands of clicks and loops; the list only has to serve a level.
constexpr std::size_t kMaxKept = 100000;
}  // namespace

void GamePlayAudio::Record(Play play) {
  if (plays_.size() < kMaxKept) plays_.push_back(play);
  if (sink) sink(play);
}

void GamePlayAudio::PlaySoundBG(bool on, int index) { Record({Kind::BG, on, index}); }

void GamePlayAudio::PlaySoundLoop(bool on, int index) {
  loopOn_ = on && index >= 0;
  Record({Kind::LOOP, on, index});
}

void GamePlayAudio::PlaySoundOther(bool on, int index) { Record({Kind::OTHER, on, index}); }

void GamePlayAudio::SoundClickButton(int index) { Record({Kind::CLICK, true, index}); }

int GamePlayAudio::CountOther(int index) {
  return static_cast<int>(std::count(plays_.begin(), plays_.end(), Play{Kind::OTHER, true, index}));
}

void GamePlayAudio::Clear() {
  plays_.clear();
  loopOn_ = false;
}

}  // namespace makeover
