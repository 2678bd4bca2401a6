#pragma once
// The level author's contact sheet: while the bot plays, each level's first playable frame, the frame
// where its middle step begins and its finished character (the take-picture button showing) are read
// back, shrunk to a third and tiled side by side into "<folder>/Level N.png", so every level can be
// reviewed at a glance. `makeover --headless --autoplay N --contact-sheet DIR`; tools/contact-sheet
// plays every packaged level into the build folder.

#include <array>
#include <filesystem>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/png/image.h"

namespace makeover {

class ContactSheet : public engine::Component {
 public:
  /// The moments of a level the sheet shows, left to right.
  enum Moment { kFirst = 0, kMidway = 1, kFinished = 2, kMoments = 3 };

  /// Makes the sheet's object (kept across scenes) writing into `folder`.
  static ContactSheet* Spawn(std::filesystem::path folder);
  static inline ContactSheet* instance = nullptr;

  /// Tiles the frames of one level (missing ones stay dark) into one picture: each frame shrunk by
  /// `shrink` (box filter), `gap` pixels between and around them.
  static engine::Image Tile(const std::array<std::optional<engine::Image>, kMoments>& frames, int shrink,
                            int gap);

  /// Sheets written so far.
  int sheetsWritten() const { return written_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Begin(int level);
  void Take(Moment moment);
  engine::Routine CaptureAtEndOfFrame(Moment moment);
  void Flush();

  std::filesystem::path folder_;
  const void* manager_ = nullptr;  // the play manager the level's frames come from
  int level_ = 0;  // 1-based; 0 while no level is watched
  int framesInLevel_ = 0;
  int midwayIndex_ = -1;
  int framesOnMidway_ = 0;
  std::array<bool, kMoments> asked_{};
  std::array<std::optional<engine::Image>, kMoments> frames_;
  int written_ = 0;
};

}  // namespace makeover
