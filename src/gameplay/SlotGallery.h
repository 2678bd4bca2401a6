#pragma once
// One picture of the gallery: a polaroid frame holding the picture of a finished level, its like
// count under it and a button that shares the picture's file. A level not finished yet shows a lock
// over an empty frame; a finished level whose picture is missing (or not decoded yet) shows the empty
// frame alone.

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/draw.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace makeover {

class DataManager;

class SlotGallery : public engine::Component {
 public:
  /// Sprite paths the built slot uses.
  static constexpr const char* kFrameSprite = "Sprites/UI/gallery_frame";
  static constexpr const char* kEmptySprite = "Sprites/UI/gallery_empty";
  static constexpr const char* kHeartSprite = "Sprites/UI/icon_heart";
  static constexpr const char* kLockSprite = "Sprites/UI/lock_tag";
  static constexpr const char* kShareSprite = "Sprites/UI/icon_share";

  /// The frame's size in canvas units (the frame sprite's 300 × 400 at 0.94).
  static constexpr engine::Vec2 kFrameSize{282, 376};
  /// The like count is drawn from this range, both ends included.
  static constexpr int kLikesMin = 1000;
  static constexpr int kLikesMax = 3000;

  // ---- scene objects ----
  /// The slot's root; hidden when the slot has no entry.
  engine::GameObject* container = nullptr;
  DataManager* datacontroller = nullptr;
  /// The catalogue position the slot shows (0-based); -1 before its first entry.
  int indexGallery = -1;
  /// The picture's file, the one a share sends.
  std::string filePath;
  /// The picture, kept at its own aspect inside the frame.
  engine::UiImage* iconGallery = nullptr;
  /// The like count, with its heart.
  engine::Text* timText = nullptr;
  /// Over the frame of a level not finished yet.
  engine::GameObject* lockObj = nullptr;
  engine::GameObject* btnShare = nullptr;
  /// The faint camera over an empty frame of a finished level.
  engine::GameObject* emptyObj = nullptr;
  /// "Lv. N" under a frame without a picture, where the like count would be.
  engine::Text* levelText = nullptr;

  /// Builds a slot of `size` canvas units (the frame in its middle) under `parent`.
  static SlotGallery* Create(engine::Transform* parent, engine::Vec2 size);

  /// Shows catalogue position `entry`, or hides the slot when there is none. Every fill draws a new
  /// like count.
  void SetData(std::optional<int> entry);
  /// Fills the slot again when the gallery list's picture for it is not the one it shows (a picture
  /// decoded or taken since).
  void RefreshPicture();
  /// Shares the picture's file through the share sheet.
  void BtnShareAnother();

  /// The picture the slot should show now: null when its level is locked or the list has none.
  engine::SpritePtr WantedPicture() const;
  /// Whether catalogue position `index` is unlocked by the record (a position the record does not
  /// hold is locked).
  bool Unlocked(int index) const;

 private:
  /// The picture shown now (null when none is).
  engine::SpritePtr shown_;
};

}  // namespace makeover
