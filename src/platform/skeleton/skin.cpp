/*
 * Attachments sit in a vector of name-keyed maps indexed by slot, which grows when one is set or
 * another skin is merged in. Lookups take any slot number and answer one out of range with null or
 * a shared empty map.
 */
#include "platform/skeleton/skin.h"

#include <algorithm>

namespace engine {

namespace {
const Skin::SlotAttachments kNoAttachments;
}

void Skin::SetAttachment(int slot, Attachment attachment) {
  if (slot < 0) return;
  if (slot >= SlotCount()) slots_.resize(static_cast<size_t>(slot) + 1);
  SlotAttachments& map = slots_[static_cast<size_t>(slot)];
  // The name is copied first, so the key does not depend on an attachment that is being moved
  // from.
  std::string key = attachment.name;
  map.insert_or_assign(std::move(key), std::move(attachment));
}

const Attachment* Skin::GetAttachment(int slot, std::string_view name) const {
  if (slot < 0 || slot >= SlotCount() || name.empty()) return nullptr;
  const SlotAttachments& map = slots_[static_cast<size_t>(slot)];
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

void Skin::AddSkin(const Skin& other) {
  if (&other == this) return;
  // Only ever grows: with 5 slots here and 3 in the other skin, slots 3 and 4 stay.
  if (other.SlotCount() > SlotCount()) slots_.resize(other.slots_.size());
  for (size_t i = 0; i < other.slots_.size(); ++i) {
    for (const auto& [name, attachment] : other.slots_[i]) slots_[i].insert_or_assign(name, attachment);
  }
}

bool Skin::HasSlot(int slot) const { return !Attachments(slot).empty(); }

const Skin::SlotAttachments& Skin::Attachments(int slot) const {
  if (slot < 0 || slot >= SlotCount()) return kNoAttachments;
  return slots_[static_cast<size_t>(slot)];
}

bool Skin::Empty() const {
  return std::all_of(slots_.begin(), slots_.end(), [](const SlotAttachments& m) { return m.empty(); });
}

}  // namespace engine
