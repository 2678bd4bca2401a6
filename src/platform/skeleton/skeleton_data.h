#pragma once
// Skeleton data: the shared, read-only description of a skeleton, loaded from our own JSON format.
//
// File format (one JSON object; unknown members are ignored; example: tests/fixtures/skeleton/basic.json)
//
//   {
//     "bones": [                                  // parents come before their children
//       { "name": "root" },                       // the first bone is the root and has no parent
//       { "name": "head", "parent": "root",       // every later bone names an earlier bone
//         "x": 0, "y": 2.5, "rotation": 0,        // setup pose, relative to the parent;
//         "scaleX": 1, "scaleY": 1 }              //   defaults 0, 0, 0 degrees, 1, 1
//     ],
//     "slots": [                                  // the array order is the draw order (first is at the back)
//       { "name": "hair", "bone": "head",
//         "attachment": "hair",                   // setup attachment name; absent or null: none
//         "color": [1, 1, 1, 1] }                 // setup colour RGBA (or RGB), 0..1; default white
//     ],
//     "skins": {                                  // a skin only lists the slots it touches
//       "hair/long": {
//         "hair": {                               // slot name
//           "hair": {                             // attachment name
//             "image": "Skeleton/Girl/hair_long", // sprite resource path (required)
//             "x": 0, "y": 0.4, "rotation": 0,    // offset from the bone, degrees; default 0
//             "scaleX": 1, "scaleY": 1,           // default 1
//             "width": 2.2, "height": 3 } } }     // required, skeleton units, centred on the offset
//     },
//     "animations": {
//       "idle": {
//         "duration": 1,                          // seconds; default: the time of the last key or event
//         "bones": {                              // keyed relative to the setup pose
//           "head": {
//             "rotate":    [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 8 } ],  // degrees added
//             "translate": [ { "time": 0, "x": 0, "y": 0 } ],                           // added
//             "scale":     [ { "time": 0, "x": 1, "y": 1, "stepped": true } ] } },      // multiplies
//         "slots": {
//           "eyes": {
//             "attachment": [ { "time": 0.9, "name": "eyes_closed" }, { "time": 1, "name": null } ],
//             "color":      [ { "time": 0, "color": [1, 1, 1, 1] } ] } },
//         "events": [ { "time": 0.5, "name": "1", "int": 0, "float": 0, "string": "" } ]
//       }
//     }
//   }
//
// Keys interpolate linearly towards the next key; "stepped": true holds a key's value until the next.
// Key and event times must not decrease and must be 0 or more; an event may not lie after the
// duration. Every name that is referred to must exist: a bone's parent, a slot's bone, a skin's slot,
// a slot's setup attachment and every attachment key (in at least one skin, for that slot), and the
// bones and slots of the timelines. A file that breaks any of this is refused as a whole, with the
// file name, the field and the missing name in the message.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/skeleton/animation.h"
#include "platform/skeleton/skin.h"

namespace engine {

struct BoneData {
  std::string name;
  int parent = -1;  ///< index of the parent bone; -1 for the root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  ///< setup attachment name; empty for none
  Color color;
};

class SkeletonData {
 public:
  /// Loads skeleton data from JSON text. On failure: nullopt, one error log line, and the same text
  /// (file, field, name) in `*error` when given.
  static std::optional<SkeletonData> Parse(std::string_view json, std::string_view fileName,
                                           std::string* error = nullptr);

  /// The file this data came from (for messages).
  const std::string& FileName() const { return fileName_; }

  std::span<const BoneData> Bones() const { return bones_; }
  std::span<const SlotData> Slots() const { return slots_; }
  std::span<const Skin> Skins() const { return skins_; }
  std::span<const Animation> Animations() const { return animations_; }

  /// Index of the named bone or slot; -1 when there is none.
  int FindBoneIndex(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;
  /// nullptr when there is none of that name.
  const Skin* FindSkin(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;

 private:
  friend class SkeletonDataReader;

  std::string fileName_;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<Skin> skins_;
  std::vector<Animation> animations_;
  std::map<std::string, int, std::less<>> boneIndex_, slotIndex_, skinIndex_, animationIndex_;
};

}  // namespace engine
