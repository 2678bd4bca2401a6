/*
 * Turns skeleton JSON text into a checked SkeletonData, or into one error message that names the
 * faulty field. Parse checks the nesting, parses the text and hands the root to
 * SkeletonDataReader, which fills the data section by section. Names in the JSON become indices as
 * they are read, so the finished data holds only references that were found. Small helpers read
 * single values and carry a path such as bones[2].name for the message. The first fault throws
 * LoadError, and Parse catches it and drops the half-filled data. The Find methods serve both the
 * reader, during loading, and later users of the data.
 */
#include "platform/skeleton/skeleton_data.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// The reader stops at the first fault; it unwinds with this and Parse turns it into the message.
struct LoadError {
  // Path of the faulty member, as built by Join and Index.
  std::string field;
  std::string what;
};

// Being noreturn, it lets callers use a value right after their check without an else branch.
[[noreturn]] void Fail(std::string field, std::string what) {
  throw LoadError{std::move(field), std::move(what)};
}

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// An empty path stands for the top level: Join("", "bones") gives "bones", while Join("bones[2]",
// "name") gives "bones[2].name".
std::string Join(const std::string& path, std::string_view member) {
  return path.empty() ? std::string(member) : path + "." + std::string(member);
}

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The pointer refers into the parsed document, so it is good only while the root lives. A member
// that is present but null comes back as a pointer to that null; callers decide what null means.
const Json* Member(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json& RequireObject(const Json& value, const std::string& path) {
  if (!value.is_object()) Fail(path, "must be an object");
  return value;
}

// An optional member that must be an object or array when present (null counts as absent).
const Json* OptionalOf(const Json& object, std::string_view key, const std::string& path, bool array) {
  const Json* v = Member(object, key);
  if (!v || v->is_null()) return nullptr;
  if (array ? !v->is_array() : !v->is_object())
    Fail(Join(path, key), array ? "must be an array" : "must be an object");
  return v;
}

float ToFloat(const Json& v, const std::string& field) {
  if (!v.is_number()) Fail(field, "must be a number");
  // The value is read as a double and checked before narrowing, because converting a double beyond
  // the float range is undefined. 1e39 is refused here rather than becoming infinity.
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) Fail(field, "is out of range");
  return static_cast<float>(d);
}

// The fallback decides whether the member is required: std::nullopt makes an absent or null member
// a fault, while a number is returned in its place. A present value of the wrong type is a fault
// in both cases.
float Number(const Json& object, std::string_view key, const std::string& path,
             std::optional<float> fallback) {
  const Json* v = Member(object, key);
  if (!v || v->is_null()) {
    if (!fallback) Fail(Join(path, key), "is missing");
    return *fallback;
  }
  return ToFloat(*v, Join(path, key));
}

// Callers pass the previous key's time, starting at 0, which keeps each list sorted. Equal times
// pass: 0, 0.5, 0.5 is accepted, but 0.5 followed by 0.4 is a fault.
float Time(const Json& object, const std::string& path, float previous) {
  float t = Number(object, "time", path, std::nullopt);
  // Tested first because a negative first time would also be below the starting 0 and would get
  // the misleading message about key order.
  if (t < 0) Fail(Join(path, "time"), "must not be negative");
  if (t < previous) Fail(Join(path, "time"), "comes before the previous key; times must not decrease");
  return t;
}

bool Bool(const Json& object, std::string_view key, const std::string& path) {
  const Json* v = Member(object, key);
  if (!v || v->is_null()) return false;
  if (!v->is_boolean()) Fail(Join(path, key), "must be true or false");
  return v->get<bool>();
}

// A string member; absent or null reads as empty when optional.
std::string String(const Json& object, std::string_view key, const std::string& path, bool required) {
  const Json* v = Member(object, key);
  if (!v || v->is_null()) {
    if (required) Fail(Join(path, key), "is missing");
    return {};
  }
  if (!v->is_string()) Fail(Join(path, key), "must be a string");
  std::string s = v->get<std::string>();
  // An empty string is a fault only for required members; optional ones treat it the same as an
  // absent member.
  if (required && s.empty()) Fail(Join(path, key), "must not be empty");
  return s;
}

int Integer(const Json& object, std::string_view key, const std::string& path) {
  const Json* v = Member(object, key);
  if (!v || v->is_null()) return 0;
  // The test is on the JSON number's type, so 2.0 is refused although its value is whole.
  if (!v->is_number_integer()) Fail(Join(path, key), "must be a whole number");
  // Unsigned values are compared as unsigned, since one above the int64 range would turn negative
  // when read as int64 and could slip through. 3000000000 fails here because it exceeds
  // 2147483647. After this check the int64 read below loses nothing.
  bool fits = v->is_number_unsigned()
                  ? v->get<std::uint64_t>() <= std::uint64_t{INT32_MAX}
                  : (v->get<std::int64_t>() >= INT32_MIN && v->get<std::int64_t>() <= INT32_MAX);
  if (!fits) Fail(Join(path, key), "is out of range");
  return static_cast<int>(v->get<std::int64_t>());
}

Color ColorValue(const Json& v, const std::string& field) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    Fail(field, "must be an array [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1 and stays so for three components: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    c[i] = ToFloat(v[i], Index(field, i));
    if (c[i] < 0 || c[i] > 1) Fail(Index(field, i), "must lie between 0 and 1");
  }
  return {c[0], c[1], c[2], c[3]};
}

}  // namespace

// Reads the members in a fixed order (bones, slots, skins, animations) so that every name a later
// member refers to is already known.
class SkeletonDataReader {
 public:
  // Keeps a reference and fills the caller's object in place, so that object must outlive the
  // reader. After a thrown fault it is left partly filled.
  explicit SkeletonDataReader(SkeletonData& data) : data_(data) {}

  void Read(const Json& root) {
    RequireObject(root, "(top level)");
    ReadBones(root);
    ReadSlots(root);
    ReadSkins(root);
    // Slots are read before skins, so their setup attachment names can only be checked once both
    // are in place.
    CheckSetupAttachments();
    ReadAnimations(root);
  }

 private:
  void ReadBones(const Json& root) {
    const Json* bones = OptionalOf(root, "bones", "", true);
    // A missing, null or empty list gives the same fault, so loaded data has at least one bone at
    // index 0.
    if (!bones || bones->empty()) Fail("bones", "needs at least the root bone");
    for (size_t i = 0; i < bones->size(); ++i) {
      std::string path = Index("bones", i);
      const Json& b = RequireObject((*bones)[i], path);
      BoneData bone;
      bone.name = String(b, "name", path, true);
      if (data_.boneIndex_.count(bone.name))
        Fail(Join(path, "name"), "a second bone named " + Quoted(bone.name));
      std::string parent = String(b, "parent", path, false);
      if (i == 0 && !parent.empty())
        Fail(Join(path, "parent"), "the first bone is the root and has no parent");
      if (i > 0) {
        if (parent.empty()) Fail(Join(path, "parent"), "is missing; only the first bone may be the root");
        // The bone itself is not in the index yet, so the search finds only earlier bones. That
        // rules out cycles and self-parenting and keeps each parent's index below its child's,
        // which Skeleton::UpdateWorldTransform relies on for its single pass.
        bone.parent = data_.FindBoneIndex(parent);
        if (bone.parent < 0) Fail(Join(path, "parent"), "no earlier bone named " + Quoted(parent));
      }
      bone.x = Number(b, "x", path, 0.0f);
      bone.y = Number(b, "y", path, 0.0f);
      bone.rotation = Number(b, "rotation", path, 0.0f);
      bone.scaleX = Number(b, "scaleX", path, 1.0f);
      bone.scaleY = Number(b, "scaleY", path, 1.0f);
      // The size before the push is the index this bone will get. The name must be indexed first,
      // because the move on the next line takes it away.
      data_.boneIndex_.emplace(bone.name, static_cast<int>(data_.bones_.size()));
      data_.bones_.push_back(std::move(bone));
    }
  }

  void ReadSlots(const Json& root) {
    const Json* slots = OptionalOf(root, "slots", "", true);
    // A skeleton without slots is valid; it has bones to pose but nothing to draw.
    if (!slots) return;
    for (size_t i = 0; i < slots->size(); ++i) {
      std::string path = Index("slots", i);
      const Json& s = RequireObject((*slots)[i], path);
      SlotData slot;
      slot.name = String(s, "name", path, true);
      if (data_.slotIndex_.count(slot.name))
        Fail(Join(path, "name"), "a second slot named " + Quoted(slot.name));
      std::string bone = String(s, "bone", path, true);
      slot.bone = data_.FindBoneIndex(bone);
      if (slot.bone < 0) Fail(Join(path, "bone"), "no bone named " + Quoted(bone));
      // The name is stored unchecked here; CheckSetupAttachments tests it after the skins are
      // read.
      slot.attachment = String(s, "attachment", path, false);
      if (const Json* c = Member(s, "color"); c && !c->is_null())
        slot.color = ColorValue(*c, Join(path, "color"));
      data_.slotIndex_.emplace(slot.name, static_cast<int>(data_.slots_.size()));
      data_.slots_.push_back(std::move(slot));
    }
  }

  void ReadSkins(const Json& root) {
    const Json* skins = OptionalOf(root, "skins", "", false);
    if (!skins) return;
    // Skins nest three levels deep: skin name, slot name, attachment name. The slot name is turned
    // into an index at once, so attachments are stored and looked up by slot index and name.
    for (const auto& [skinName, slots] : skins->items()) {
      std::string path = Join("skins", skinName);
      if (skinName.empty()) Fail("skins", "a skin needs a name");
      RequireObject(slots, path);
      Skin skin(skinName);
      for (const auto& [slotName, attachments] : slots.items()) {
        std::string slotPath = Join(path, slotName);
        int slot = data_.FindSlotIndex(slotName);
        if (slot < 0) Fail(slotPath, "no slot named " + Quoted(slotName));
        RequireObject(attachments, slotPath);
        for (const auto& [name, a] : attachments.items()) {
          std::string at = Join(slotPath, name);
          if (name.empty()) Fail(slotPath, "an attachment needs a name");
          RequireObject(a, at);
          skin.SetAttachment(slot, ReadAttachment(a, at, name));
        }
      }
      data_.skinIndex_.emplace(skin.Name(), static_cast<int>(data_.skins_.size()));
      data_.skins_.push_back(std::move(skin));
    }
  }

  static Attachment ReadAttachment(const Json& a, const std::string& path, const std::string& name) {
    Attachment out;
    out.name = name;
    out.image = String(a, "image", path, true);
    out.x = Number(a, "x", path, 0.0f);
    out.y = Number(a, "y", path, 0.0f);
    out.rotation = Number(a, "rotation", path, 0.0f);
    out.scaleX = Number(a, "scaleX", path, 1.0f);
    out.scaleY = Number(a, "scaleY", path, 1.0f);
    // Width and height have no fallback, so each attachment must state its size. Zero is accepted
    // and only negative sizes are refused; the scales above have no sign check.
    out.width = Number(a, "width", path, std::nullopt);
    out.height = Number(a, "height", path, std::nullopt);
    if (out.width < 0) Fail(Join(path, "width"), "must not be negative");
    if (out.height < 0) Fail(Join(path, "height"), "must not be negative");
    return out;
  }

  // One skin providing the name is enough. A name that some skins lack is therefore valid, and a
  // skeleton wearing such a skin shows nothing for it.
  bool AnySkinHas(int slot, std::string_view attachment) const {
    return std::any_of(data_.skins_.begin(), data_.skins_.end(),
                       [&](const Skin& s) { return s.GetAttachment(slot, attachment) != nullptr; });
  }

  void CheckSetupAttachments() const {
    for (size_t i = 0; i < data_.slots_.size(); ++i) {
      const SlotData& s = data_.slots_[i];
      // An empty setup name means the slot starts without a picture, so there is nothing to look
      // for.
      if (!s.attachment.empty() && !AnySkinHas(static_cast<int>(i), s.attachment)) {
        Fail(Join(Index("slots", i), "attachment"),
             "no skin has an attachment named " + Quoted(s.attachment) + " for slot " + Quoted(s.name));
      }
    }
  }

  void ReadAnimations(const Json& root) {
    const Json* animations = OptionalOf(root, "animations", "", false);
    if (!animations) return;
    for (const auto& [name, a] : animations->items()) {
      std::string path = Join("animations", name);
      if (name.empty()) Fail("animations", "an animation needs a name");
      RequireObject(a, path);
      Animation anim;
      anim.name = name;
      // Collects the latest time over all timelines and events of this animation. The three
      // readers below raise it, so they must run before it is used as the default duration.
      float last = 0;
      ReadBoneTimelines(a, path, anim, last);
      ReadSlotTimelines(a, path, anim, last);
      ReadEvents(a, path, anim, last);
      // With the last rotate key at 1.2, an event at 1.5 and no "duration", the animation lasts
      // 1.5 seconds. An animation with no keys and no events gets 0.
      anim.duration = Number(a, "duration", path, last);
      if (anim.duration < 0) Fail(Join(path, "duration"), "must not be negative");
      for (size_t i = 0; i < anim.events.size(); ++i) {
        // An event exactly at the end is allowed. Only events are tested: with a stated duration
        // of 1.0, a bone key at 1.2 is accepted but an event at 1.2 is a fault.
        if (anim.events[i].time > anim.duration) {
          Fail(Index(Join(path, "events"), i) + ".time", "lies after the end of the animation");
        }
      }
      data_.animationIndex_.emplace(anim.name, static_cast<int>(data_.animations_.size()));
      data_.animations_.push_back(std::move(anim));
    }
  }

  // Handles what all key lists share: the path, the time order and the running latest time.
  // readValue fills in the rest of each key. An absent list gives an empty vector, which means
  // that property is not animated.
  template <typename Key, typename ReadValue>
  static std::vector<Key> ReadKeys(const Json& timeline, std::string_view kind, const std::string& path,
                                   float& last, ReadValue readValue) {
    std::vector<Key> keys;
    const Json* list = OptionalOf(timeline, kind, path, true);
    if (!list) return keys;
    float previous = 0;
    for (size_t i = 0; i < list->size(); ++i) {
      std::string at = Index(Join(path, kind), i);
      const Json& k = RequireObject((*list)[i], at);
      Key key;
      // previous belongs to this one list, so each list must be in order by itself but may start
      // again from 0; last spans the whole animation.
      key.time = previous = Time(k, at, previous);
      readValue(k, at, key);
      last = std::max(last, key.time);
      keys.push_back(std::move(key));
    }
    return keys;
  }

  void ReadBoneTimelines(const Json& a, const std::string& path, Animation& anim, float& last) {
    const Json* bones = OptionalOf(a, "bones", path, false);
    if (!bones) return;
    for (const auto& [boneName, t] : bones->items()) {
      std::string at = Join(Join(path, "bones"), boneName);
      BoneTimeline timeline;
      timeline.bone = data_.FindBoneIndex(boneName);
      if (timeline.bone < 0) Fail(at, "no bone named " + Quoted(boneName));
      RequireObject(t, at);
      timeline.rotate =
          ReadKeys<FloatKey>(t, "rotate", at, last, [](const Json& k, const std::string& p, FloatKey& key) {
            key.value = Number(k, "value", p, std::nullopt);
            key.stepped = Bool(k, "stepped", p);
          });
      // Builds a key reader whose missing axes take the given fallback. A key with only x = 2
      // reads as (2, 0) for translate and (2, 1) for scale, so the missing axis has no effect. The
      // inner lambda copies the fallback because the parameter is gone when it runs.
      auto vec2 = [](float fallback) {
        return [fallback](const Json& k, const std::string& p, Vec2Key& key) {
          key.value = {Number(k, "x", p, fallback), Number(k, "y", p, fallback)};
          key.stepped = Bool(k, "stepped", p);
        };
      };
      timeline.translate = ReadKeys<Vec2Key>(t, "translate", at, last, vec2(0.0f));
      timeline.scale = ReadKeys<Vec2Key>(t, "scale", at, last, vec2(1.0f));
      anim.bones.push_back(std::move(timeline));
    }
  }

  void ReadSlotTimelines(const Json& a, const std::string& path, Animation& anim, float& last) {
    const Json* slots = OptionalOf(a, "slots", path, false);
    if (!slots) return;
    for (const auto& [slotName, t] : slots->items()) {
      std::string at = Join(Join(path, "slots"), slotName);
      SlotTimeline timeline;
      timeline.slot = data_.FindSlotIndex(slotName);
      if (timeline.slot < 0) Fail(at, "no slot named " + Quoted(slotName));
      RequireObject(t, at);
      int slot = timeline.slot;
      timeline.attachment = ReadKeys<AttachmentKey>(
          t, "attachment", at, last, [&](const Json& k, const std::string& p, AttachmentKey& key) {
            key.name = String(k, "name", p, false);
            // An empty name is a valid key that hides the slot's picture. Any other name must
            // exist for this slot in some skin, the same rule as for setup names.
            if (!key.name.empty() && !AnySkinHas(slot, key.name)) {
              Fail(Join(p, "name"), "no skin has an attachment named " + Quoted(key.name) + " for slot " +
                                        Quoted(data_.slots_[static_cast<size_t>(slot)].name));
            }
          });
      timeline.color =
          ReadKeys<ColorKey>(t, "color", at, last, [](const Json& k, const std::string& p, ColorKey& key) {
            const Json* c = Member(k, "color");
            // The color is required here, unlike a slot's setup color: a missing one fails at this
            // line, and null fails in ColorValue because it is not an array.
            if (!c) Fail(Join(p, "color"), "is missing");
            key.color = ColorValue(*c, Join(p, "color"));
            key.stepped = Bool(k, "stepped", p);
          });
      anim.slots.push_back(std::move(timeline));
    }
  }

  static void ReadEvents(const Json& a, const std::string& path, Animation& anim, float& last) {
    const Json* events = OptionalOf(a, "events", path, true);
    if (!events) return;
    float previous = 0;
    for (size_t i = 0; i < events->size(); ++i) {
      std::string at = Index(Join(path, "events"), i);
      const Json& e = RequireObject((*events)[i], at);
      EventData event;
      // Events must be in time order, like keys. Events with equal times are allowed and keep
      // their order in the file.
      event.time = previous = Time(e, at, previous);
      event.name = String(e, "name", at, true);
      // The three payload values are optional and independent; those left out read as 0, 0 and an
      // empty string.
      event.intValue = Integer(e, "int", at);
      event.floatValue = Number(e, "float", at, 0.0f);
      event.stringValue = String(e, "string", at, false);
      last = std::max(last, event.time);
      anim.events.push_back(std::move(event));
    }
  }

  SkeletonData& data_;
};

std::optional<SkeletonData> SkeletonData::Parse(std::string_view json, std::string_view fileName,
                                                std::string* error) {
  std::string message;
  try {
    // Runs on the raw text before the parser builds anything from it. Its fault is thrown as a
    // LoadError so that it is reported like the reader's own faults.
    if (std::optional<std::string> fault = JsonNestingFault(json)) throw LoadError{"the text", *fault};
    Json root = Json::parse(json.begin(), json.end());
    SkeletonData data;
    data.fileName_ = std::string(fileName);
    // A fault thrown here leaves data behind to be destroyed, so callers get either complete data
    // or std::nullopt.
    SkeletonDataReader(data).Read(root);
    return data;
  } catch (const LoadError& e) {
    // A typical result is "hero.json: bones[2].parent: no earlier bone named 'hip'". LoadError
    // does not derive from std::exception, so it needs its own handler; parse_error does, so its
    // handler must stand before the general one.
    message = std::string(fileName) + ": " + e.field + ": " + e.what;
  } catch (const Json::parse_error& e) {
    message = std::string(fileName) + ": not valid JSON: " + e.what();
  } catch (const std::exception& e) {
    message = std::string(fileName) + ": cannot be read: " + e.what();
  }
  Log::Error("skeleton " + message);
  // The caller's string is written only on failure; after a success it keeps its old content.
  if (error) *error = message;
  return std::nullopt;
}

// Returns -1 for an unknown name, so callers must test for a negative index before using it.
// ReadBones also calls this while the index is still growing.
int SkeletonData::FindBoneIndex(std::string_view name) const {
  auto it = boneIndex_.find(name);
  return it == boneIndex_.end() ? -1 : it->second;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
  auto it = slotIndex_.find(name);
  return it == slotIndex_.end() ? -1 : it->second;
}

// The pointer refers into this object's own vector, so it must not outlive the data. Skeleton
// copies the skin it wears instead of keeping this pointer.
const Skin* SkeletonData::FindSkin(std::string_view name) const {
  auto it = skinIndex_.find(name);
  return it == skinIndex_.end() ? nullptr : &skins_[static_cast<size_t>(it->second)];
}

// As with FindSkin, the result belongs to this object; a holder must keep the data alive, as
// TrackEntry does with its shared pointer.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  auto it = animationIndex_.find(name);
  return it == animationIndex_.end() ? nullptr : &animations_[static_cast<size_t>(it->second)];
}

}  // namespace engine
