/*
 * Poses one character: it copies setup values from the shared data into its own bones and slots,
 * picks each slot's picture from the skin being worn, and turns local bone poses into world
 * transforms and a draw list. Bones and slots stand at the same index as their data entries, so an
 * index from a data lookup works on both. Slots cache pointers to attachments in this skeleton's
 * own skin, so whatever replaces the skin or a slot's name must look them up again. Draw items use
 * the world transforms of the last UpdateWorldTransform, so pose first, update next, collect last.
 */
#include "platform/skeleton/skeleton.h"

#include "platform/core/log.h"

namespace engine {

void Bone::SetToSetupPose() {
  x = data_->x;
  y = data_->y;
  rotation = data_->rotation;
  scaleX = data_->scaleX;
  scaleY = data_->scaleY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) {
    Log::Error("skeleton: made without data; it stays empty");
    // An empty data object takes the place of null, so the steps below can dereference data_
    // without a check.
    data_ = std::make_shared<const SkeletonData>();
  }
  // Build comes first because SetToSetupPose reads through the data pointer of each bone and slot.
  // The skin is also copied before that call, or the setup names would be looked up in an empty
  // skin.
  Build();
  if (const Skin* initial = data_->FindSkin("default")) skin_ = *initial;
  SetToSetupPose();
  UpdateWorldTransform();
}

Skeleton::Skeleton(const Skeleton& other)
    : data_(other.data_), bones_(other.bones_), slots_(other.slots_), skin_(other.skin_) {
  // The copied slots still point at attachments in the other skeleton's skin; this lookup moves
  // them to our own copy. The bones' data pointers can stay, since both skeletons share the data.
  ResolveAttachments();
}

Skeleton& Skeleton::operator=(const Skeleton& other) {
  if (this != &other) {
    data_ = other.data_;
    bones_ = other.bones_;
    slots_ = other.slots_;
    skin_ = other.skin_;
    ResolveAttachments();
  }
  return *this;
}

void Skeleton::Build() {
  std::span<const BoneData> boneData = data_->Bones();
  bones_.resize(boneData.size());
  for (size_t i = 0; i < boneData.size(); ++i) {
    bones_[i].data_ = &boneData[i];
    bones_[i].index_ = static_cast<int>(i);
  }
  std::span<const SlotData> slotData = data_->Slots();
  slots_.resize(slotData.size());
  for (size_t i = 0; i < slotData.size(); ++i) {
    slots_[i].data_ = &slotData[i];
    slots_[i].index_ = static_cast<int>(i);
  }
}

void Skeleton::ResolveAttachments() {
  for (Slot& slot : slots_) slot.attachment_ = skin_.GetAttachment(slot.index_, slot.attachmentName_);
}

void Skeleton::SetSkin(const Skin& skin) {
  Skin copy = skin;  // `skin` may be our own
  skin_ = std::move(copy);
  for (Slot& slot : slots_) {
    // Only names are used in this loop, because the cached pointers refer to the replaced skin
    // until ResolveAttachments runs. With setup name "sword" and current name "axe", a skin
    // without "axe" for this slot puts the name back to "sword".
    if (!slot.attachmentName_.empty() && !skin_.GetAttachment(slot.index_, slot.attachmentName_)) {
      slot.attachmentName_ = slot.data_->attachment;
    }
  }
  ResolveAttachments();
}

bool Skeleton::SetSkin(std::string_view name) {
  const Skin* skin = FindSkin(name);
  if (!skin) {
    Log::Warning("skeleton " + data_->FileName() + ": no skin named '" + std::string(name) + "'");
    return false;
  }
  SetSkin(*skin);
  return true;
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& bone : bones_) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& slot : slots_) {
    slot.color = slot.data_->color;
    slot.attachmentName_ = slot.data_->attachment;
  }
  ResolveAttachments();
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

Bone* Skeleton::FindBone(std::string_view name) {
  int i = data_->FindBoneIndex(name);
  return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

const Bone* Skeleton::FindBone(std::string_view name) const {
  int i = data_->FindBoneIndex(name);
  return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  int i = data_->FindSlotIndex(name);
  return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

const Slot* Skeleton::FindSlot(std::string_view name) const {
  int i = data_->FindSlotIndex(name);
  return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

bool Skeleton::SetAttachment(int slot, std::string_view attachmentName) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return false;
  Slot& s = slots_[static_cast<size_t>(slot)];
  // An unchanged name skips building a new string, but the lookup below runs either way.
  if (s.attachmentName_ != attachmentName) s.attachmentName_ = std::string(attachmentName);
  s.attachment_ = skin_.GetAttachment(slot, s.attachmentName_);
  return true;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  // An unknown slot name gives index -1, which the other overload turns into false.
  return SetAttachment(data_->FindSlotIndex(slotName), attachmentName);
}

void Skeleton::UpdateWorldTransform(const Affine2& owner) {
  // The data lists parents before children, so one pass in order sees every parent already done.
  for (Bone& bone : bones_) {
    Affine2 local = Affine2::TRS({bone.x, bone.y}, bone.rotation, {bone.scaleX, bone.scaleY});
    int parent = bone.Parent();
    // With an identity owner, a root at x = 10 and an unrotated, unscaled child at x = 5, the
    // child's world x is 15.
    const Affine2& parentWorld = parent < 0 ? owner : bones_[static_cast<size_t>(parent)].world_;
    bone.world_ = parentWorld * local;
  }
}

void Skeleton::CollectDrawList(std::vector<DrawItem>& out) const {
  for (const Slot& slot : slots_) {
    const Attachment* a = slot.attachment_;
    if (!a) continue;
    DrawItem item;
    item.image = a->image;
    // The attachment's own offset, rotation and scale apply first, then the bone's world
    // transform, so the picture follows its bone.
    item.transform = bones_[static_cast<size_t>(slot.BoneIndex())].world_ *
                     Affine2::TRS({a->x, a->y}, a->rotation, {a->scaleX, a->scaleY});
    item.width = a->width;
    item.height = a->height;
    item.color = slot.color;
    item.slot = slot.index_;
    out.push_back(item);
  }
}

std::vector<DrawItem> Skeleton::DrawList() const {
  std::vector<DrawItem> out;
  // One item per slot is the upper limit, so the vector does not grow while collecting.
  out.reserve(slots_.size());
  CollectDrawList(out);
  return out;
}

}  // namespace engine
