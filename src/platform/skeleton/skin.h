#pragma once
// A skin: named attachments per slot. A look is composed by adding several skins into a fresh one;
// the skeleton then looks each slot's attachment up by name in the skin it wears.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One image placed in a slot, relative to the slot's bone.
struct Attachment {
  std::string name;                  ///< the attachment name slots and attachment keys refer to
  std::string image;                 ///< sprite resource path
  float x = 0, y = 0, rotation = 0;  ///< offset from the bone (skeleton units) and rotation (degrees)
  float scaleX = 1, scaleY = 1;
  float width = 0, height = 0;  ///< image size in skeleton units, centred on the offset
};

class Skin {
 public:
  using SlotAttachments = std::map<std::string, Attachment, std::less<>>;

  Skin() = default;
  /// A new empty skin.
  explicit Skin(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  /// Puts an attachment into slot `slot` under `attachment.name`, replacing one of the same name.
  void SetAttachment(int slot, Attachment attachment);
  /// The attachment of that slot and name, or nullptr.
  const Attachment* GetAttachment(int slot, std::string_view name) const;
  /// Adds every attachment of `other` into this skin; for the same slot and name, `other` wins.
  void AddSkin(const Skin& other);
  /// Whether this skin holds any attachment for the slot.
  bool HasSlot(int slot) const;
  /// The attachments of one slot (empty when the skin does not touch it).
  const SlotAttachments& Attachments(int slot) const;
  /// One past the highest slot index this skin touches.
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  bool Empty() const;

 private:
  std::string name_;
  std::vector<SlotAttachments> slots_;  // indexed by slot position in the skeleton data
};

}  // namespace engine
