#pragma once
// A skeleton instance: the posed bones and slots of one character made from shared skeleton data.
//
// How a slot finds its attachment. A slot holds an attachment *name* (its setup name after a setup
// pose, or whatever an attachment key or SetAttachment last gave it); the picture it shows is always the
// attachment of that name for that slot in the skin the skeleton wears now, or nothing when that skin
// has none. Nothing is remembered from an earlier skin, so an old attachment can never linger.
//
// SetSkin(skin) re-resolves every slot: a slot whose current name the new skin provides keeps it;
// any other slot with a name goes back to its setup name and shows that attachment if the new skin
// provides it, else nothing. A slot that was emptied on purpose (a key or SetAttachment with no
// name) stays empty. A freshly made skeleton wears the data's skin "default" if there is one.
//
// Coordinates are y-up. Each frame: pose (AnimationState::Apply), then UpdateWorldTransform with the
// owner's transform, then read bone positions or the draw list.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skin.h"

namespace engine {

class Skeleton;

/// A bone's current local pose (written by animations) and its world transform (after an update).
class Bone {
 public:
  const BoneData& Data() const { return *data_; }
  int Index() const { return index_; }
  int Parent() const { return data_->parent; }

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  ///< local pose, relative to the parent

  /// Bone space to world (owner included), as of the last UpdateWorldTransform.
  const Affine2& World() const { return world_; }
  Vec2 WorldPosition() const { return {world_.tx, world_.ty}; }
  /// Rotation of the bone's x axis in world space, degrees.
  float WorldRotation() const { return std::atan2(world_.b, world_.a) * kRad2Deg; }

  void SetToSetupPose();

 private:
  friend class Skeleton;
  const BoneData* data_ = nullptr;
  int index_ = 0;
  Affine2 world_;
};

class Slot {
 public:
  const SlotData& Data() const { return *data_; }
  int Index() const { return index_; }
  int BoneIndex() const { return data_->bone; }
  /// The attachment name the slot asks for (may name one the current skin lacks); empty for none.
  const std::string& AttachmentName() const { return attachmentName_; }
  /// The attachment shown: the current skin's attachment of that name, or nullptr.
  const Attachment* GetAttachment() const { return attachment_; }

  Color color;

 private:
  friend class Skeleton;
  const SlotData* data_ = nullptr;
  int index_ = 0;
  std::string attachmentName_;
  const Attachment* attachment_ = nullptr;  // points into the owning skeleton's skin
};

/// One picture to draw, in draw order.
struct DrawItem {
  std::string_view image;  ///< sprite resource path; valid until the skeleton's skin changes
  /// Attachment space to world: the image covers [-width/2, width/2] x [-height/2, height/2] there.
  Affine2 transform;
  float width = 0, height = 0;  ///< in skeleton units (world units before bone and owner scale)
  Color color;
  int slot = 0;

  /// Maps the unit square centred on 0 ([-0.5, 0.5]^2) to the image's place in the world.
  Affine2 QuadTransform() const { return transform * Affine2{width, 0, 0, height, 0, 0}; }
};

class Skeleton {
 public:
  /// A skeleton in its setup pose; null data gives an empty skeleton (logged).
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton& other);
  Skeleton& operator=(const Skeleton& other);
  Skeleton(Skeleton&&) noexcept = default;
  Skeleton& operator=(Skeleton&&) noexcept = default;

  const SkeletonData& Data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }

  /// A skin of the data by name; nullptr when there is none.
  const Skin* FindSkin(std::string_view name) const { return data_->FindSkin(name); }
  /// Wears a copy of `skin`; every slot's attachment is looked up again (see the rule above).
  void SetSkin(const Skin& skin);
  /// Wears the data's skin of that name; false (logged, skin unchanged) when there is none.
  bool SetSkin(std::string_view name);
  const Skin& GetSkin() const { return skin_; }

  void SetBonesToSetupPose();
  /// Setup colour and setup attachment name for every slot, looked up in the current skin.
  void SetSlotsToSetupPose();
  void SetToSetupPose();

  Bone* FindBone(std::string_view name);
  const Bone* FindBone(std::string_view name) const;
  Slot* FindSlot(std::string_view name);
  const Slot* FindSlot(std::string_view name) const;
  std::span<Bone> Bones() { return bones_; }
  std::span<const Bone> Bones() const { return bones_; }
  std::span<Slot> Slots() { return slots_; }
  std::span<const Slot> Slots() const { return slots_; }

  /// Asks slot `slot` for the attachment of that name (empty hides it); false for a bad slot index.
  bool SetAttachment(int slot, std::string_view attachmentName);
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

  /// Computes every bone's world transform; `owner` (the character's transform) is the root's parent.
  void UpdateWorldTransform(const Affine2& owner = {});
  /// A bone's world position as of the last UpdateWorldTransform.
  Vec2 BoneWorldPosition(const Bone& bone) const { return bone.WorldPosition(); }

  /// Appends the pictures to draw, back to front (slots without an attachment are left out).
  void CollectDrawList(std::vector<DrawItem>& out) const;
  std::vector<DrawItem> DrawList() const;

 private:
  void Build();
  void ResolveAttachments();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  Skin skin_;
};

}  // namespace engine
