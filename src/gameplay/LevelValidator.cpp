/*
 * Looks for a reason to refuse a level template, in three passes that return nothing when they
 * find none and otherwise one sentence naming object, field and fault. The first follows
 * references in the JSON, before anything is built from it. The second walks the built level:
 * placements, masks and hit areas over the whole tree, then the step list and its indexes. The
 * third, for the baker, simulates play: which steps a skip can cover, where the camera stands at
 * each step, and whether finger or tool can reach the areas there. It expects the second pass to
 * have succeeded. The checks read the level and change nothing in it.
 */
#include "gameplay/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/OptionData.h"
#include "gameplay/DragObject.h"
#include "gameplay/LevelController.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/TargetObject.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace makeover {

namespace {

// Positions count from 0, as in the lists themselves: Index("LevelController.strbone", 2) gives
// LevelController.strbone[2], the third entry.
std::string Index(std::string_view field, std::size_t i) {
  return std::string(field) + "[" + std::to_string(i) + "]";
}

// Six significant digits without trailing zeros keep the messages short: 2.50 prints as 2.5 and
// 1234567 as 1.23457e+06. The longest text this format yields fits the buffer.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Why `v` is not a number from `low` to `high` (`low` itself excluded when `lowOpen`), or empty.
std::string OutOfRange(double v, double low, double high, bool lowOpen = false) {
  // This test has to come first: NaN compares false with both bounds, so the range test below
  // would let it through.
  if (!std::isfinite(v)) return "not a finite number";
  // With low 0 and lowOpen set, 0 is refused and 0.001 passes. The text for 0 with high 5 is then
  // "0 is out of range (more than 0 up to 5)"; without lowOpen both ends belong to the range.
  if (v > high || v < low || (lowOpen && v == low)) {
    return Number(v) + " is out of range (" + (lowOpen ? "more than " : "from ") + Number(low) +
           (lowOpen ? " up to " : " to ") + Number(high) + ")";
  }
  return {};
}

// One run over a built level. It keeps references to the level and the limits, so both must
// outlive it, and it reports through `fault` instead of return values.
class Checker {
 public:
  Checker(const LevelController& level, const LevelValidator::Limits& limits)
      : level_(level), limits_(limits) {
    // May be null here. CheckLevel stops on that before anything else, which is why the later
    // checks use skeleton_ without testing it.
    skeleton_ = level.sa ? level.sa->skeleton() : nullptr;
  }

  // Empty as long as no rule is broken. Loops test it to stop early, and Fail is the one place
  // that sets it.
  std::optional<std::string> fault;

  // The first fault stays and later ones are dropped, so a caller may carry on with its loop after
  // failing. The form "return Fail(...)" in the checks merely leaves the current check.
  void Fail(const engine::GameObject& object, const std::string& field, const std::string& why) {
    if (fault) return;
    fault = "object \"" + LevelValidator::PathFrom(level_.gameObject(), object) + "\": field " + field +
            ": " + why;
  }

  void CheckLevel(bool baked) {
    const engine::GameObject& root = level_.gameObject();
    // Has to precede the loops below, which look up skins and bones through this pointer.
    if (!skeleton_) return Fail(root, "LevelController.sa", "the level has no character skeleton");
    // A slot's full name takes one entry from each list, and the loop below counts by
    // nameSkinOrigin, so a shorter nameSkinCustom would be read past its end. Extra custom entries
    // are accepted.
    if (level_.nameSkinCustom.size() < level_.nameSkinOrigin.size()) {
      return Fail(root, "LevelController.nameSkinCustom", "fewer entries than nameSkinOrigin");
    }
    // The starting look has to exist slot by slot: origin "hair" with custom "red" needs a skin
    // "hair/red" in the character's skeleton.
    for (std::size_t i = 0; i < level_.nameSkinOrigin.size(); ++i) {
      const std::string name = level_.SkinNameOfSlot(i);
      if (!skeleton_->FindSkin(name))
        Fail(root, Index("LevelController.nameSkinCustom", i), "no skin \"" + name + "\"");
    }
    // The last bone is held to this too, although it is not used as an effect position.
    for (std::size_t i = 0; i < level_.strbone.size(); ++i) {
      if (!skeleton_->FindBone(level_.strbone[i])) {
        Fail(root, Index("LevelController.strbone", i), "no bone \"" + level_.strbone[i] + "\"");
      }
    }
    for (std::size_t i = 0; i < level_.pointZooms.size(); ++i) {
      if (!level_.pointZooms[i]) Fail(root, Index("LevelController.pointZooms", i), "empty");
    }
    // Runs before the step checks, so a bad placement is reported ahead of any fault inside a
    // step.
    CheckTransforms();
    if (baked) CheckBakedList();
    // The fault test in the loop condition also keeps the steps from being examined when a check
    // above has already failed.
    for (std::size_t i = 0; i < level_.dragObjs.size() && !fault; ++i) {
      if (!level_.dragObjs[i]) return Fail(root, Index("LevelController.dragObjs", i), "empty");
      CheckStep(*level_.dragObjs[i]);
    }
  }

 private:
  // Every object's placement: a huge or non-finite number here turns brush positions and hit tests
  // into NaN, and a level nobody can finish. The tree is walked without recursion.
  void CheckTransforms() {
    // The list serves as a stack: the object added last is looked at first, so among siblings the
    // last child's branch is finished before the one ahead of it. With several bad objects, this
    // order decides which one is named.
    std::vector<const engine::Transform*> open{&level_.transform()};
    while (!open.empty() && !fault) {
      const engine::Transform& t = *open.back();
      open.pop_back();
      CheckTransform(t);
      // Masks and hit areas are looked up on each object of the tree and not through the steps, so
      // one that no step refers to has to keep the same limits.
      if (const auto* mask = t.gameObject().GetComponent<ScratchMask>()) CheckMask(*mask);
      if (const auto* area = t.gameObject().GetComponent<engine::PolygonCollider2D>()) CheckHitArea(*area);
      for (const engine::Transform* child : t.children()) open.push_back(child);
    }
  }

  void CheckTransform(const engine::Transform& t) {
    const engine::GameObject& at = t.gameObject();
    const engine::Vec3 p = t.localPosition(), s = t.localScale();
    for (float v : {p.x, p.y, p.z}) {
      // Depth counts as well: z is held to the same limit as x and y. The values are relative to
      // the parent; the place in the world is tested further down.
      if (std::string why = OutOfRange(v, -LevelValidator::kMaxCoordinate, LevelValidator::kMaxCoordinate);
          !why.empty())
        return Fail(at, "transform.position", why);
    }
    if (std::string why = OutOfRange(t.localRotation(), -LevelValidator::kMaxRotation, LevelValidator::kMaxRotation);
        !why.empty())
      return Fail(at, "transform.rotation", why);
    // A part scaled to nothing has no inside a finger can reach; mirrored parts (negative) are fine.
    for (float v : {s.x, s.y}) {
      // The sign is dropped before the comparison, so a mirrored -1 is judged as 1 and passes
      // while 0 falls below the minimum. The message says "the size of" because the number it
      // prints has lost its sign.
      if (std::string why = OutOfRange(std::fabs(v), LevelValidator::kMinScale, LevelValidator::kMaxScale);
          !why.empty())
        return Fail(at, "transform.scale", "the size of " + why);
    }
    // The z scale has no minimum: 0 is allowed here, unlike for x and y, and only its distance
    // from 0 is limited.
    if (std::string why = OutOfRange(s.z, -LevelValidator::kMaxScale, LevelValidator::kMaxScale); !why.empty())
      return Fail(at, "transform.scale", why);
    // Scales multiply down the tree: the placement in the world must stay a usable number too.
    const engine::Vec3 w = t.position(), ws = t.lossyScale();
    // Three nested objects scaled by 10 put the innermost at 1000 although each local value looks
    // modest. The finite test is needed beside the limit because NaN is not greater than anything
    // and would slip past it.
    for (float v : {w.x, w.y, ws.x, ws.y}) {
      if (!std::isfinite(v) || std::fabs(v) > LevelValidator::kMaxWorldExtent) {
        return Fail(at, "transform", "its place in the world (" + Number(w.x) + ", " + Number(w.y) +
                                         ", scale " + Number(ws.x) + " x " + Number(ws.y) +
                                         ") is out of range (at most " + Number(LevelValidator::kMaxWorldExtent) +
                                         ")");
      }
    }
  }

  // A hit area's corners are placed like objects: one far away is an area no finger reaches.
  void CheckHitArea(const engine::PolygonCollider2D& area) {
    // The corners are tested in the area's own space, since its object's placement has been tested
    // by CheckTransform. An area without corners passes.
    const auto& points = area.points();
    for (std::size_t i = 0; i < points.size(); ++i) {
      for (float v : {points[i].x, points[i].y}) {
        // The index in the message is the corner's; x and y share it.
        if (std::string why = OutOfRange(v, -LevelValidator::kMaxCoordinate, LevelValidator::kMaxCoordinate);
            !why.empty())
          return Fail(area.gameObject(), Index("PolygonCollider2D.points", i), why);
      }
    }
  }

  void CheckMask(const ScratchMask& mask) {
    const engine::GameObject& at = mask.gameObject();
    // A radius of 0 would paint nothing, so it is excluded, while a hardness may be exactly 0 or
    // 1.
    if (std::string why = OutOfRange(mask.brushRadius, 0, LevelValidator::kMaxBrushRadius, true); !why.empty())
      return Fail(at, "ScratchMask.brushRadius", why);
    if (std::string why = OutOfRange(mask.brushHardness, 0, 1); !why.empty())
      return Fail(at, "ScratchMask.brushHardness", why);
    // The mask's pixels are made when its level starts: their count must stay a picture's.
    for (float side : {mask.size.x, mask.size.y}) {
      // A side of 3 units at 100 pixels per unit makes 300 pixels. Each side is limited on its
      // own, 0 is refused, and the product is formed in double so that two large floats do not
      // overflow before the comparison.
      if (std::string why = OutOfRange(static_cast<double>(side) * mask.pixelsPerUnit, 0,
                                       LevelValidator::kMaxMaskPixels, true);
          !why.empty())
        return Fail(at, "ScratchMask.size", "size times pixelsPerUnit: " + why);
    }
  }

  // Repeats the gathering that baking does and compares the result: direct children of the root,
  // in child order, that carry a DragObject. For the children Background, A, B the list must be A,
  // B with myIndex 0 and 1; Background is passed over and takes no number.
  void CheckBakedList() {
    const engine::GameObject& root = level_.gameObject();
    std::size_t n = 0;
    for (engine::Transform* child : level_.transform().children()) {
      DragObject* step = child->gameObject().GetComponent<DragObject>();
      if (!step) continue;
      // The size test comes first because the list may be shorter than the number of steps found.
      // A null entry also counts as a mismatch here.
      if (n >= level_.dragObjs.size() || level_.dragObjs[n] != step) {
        return Fail(root, Index("LevelController.dragObjs", n),
                    "the step list does not follow the steps (not baked?)");
      }
      // From here n is known to be a valid position in the list, and the step must carry that same
      // number.
      if (step->myIndex != static_cast<int>(n)) {
        return Fail(step->gameObject(), "DragObject.myIndex", "expected " + std::to_string(n));
      }
      if (step->myLevel != &level_) return Fail(step->gameObject(), "DragObject.myLevel", "not this level");
      ++n;
    }
    // At this point the first n entries have matched, so any surplus sits at the end of the list.
    if (n != level_.dragObjs.size())
      Fail(root, "LevelController.dragObjs", "lists objects that are not steps of this level");
  }

  void CheckSkinChange(const engine::GameObject& at, const std::string& field,
                       const DragObject::InfoSkinChange& change) {
    // An empty change passes, since a step or group need not touch the look. Otherwise each entry
    // has to name both an existing slot and a skin that exists for that slot.
    for (std::size_t k = 0; k < change.infoSkin.size(); ++k) {
      const DragObject::InfoSkin& e = change.infoSkin[k];
      const std::string f = Index(field + ".infoSkin", k);
      // Has to come before the cast below: a negative index turned into an unsigned one would read
      // far outside the list.
      if (e.indexSkinChange < 0 || e.indexSkinChange >= static_cast<int>(level_.nameSkinOrigin.size())) {
        return Fail(at, f + ".indexSkinChange", "no skin slot " + std::to_string(e.indexSkinChange));
      }
      // Put together in the same form as the level's slot names: a slot with origin "lips" and a
      // change to "pink" needs the skin "lips/pink".
      const std::string name =
          level_.nameSkinOrigin[static_cast<std::size_t>(e.indexSkinChange)] + "/" + e.nameSkinChange;
      if (!skeleton_->FindSkin(name)) return Fail(at, f + ".nameSkinChange", "no skin \"" + name + "\"");
    }
  }

  // -1 stands for "none" and passes. A negative count means the number of entries is unknown, so
  // any index from 0 up is accepted. With count 3, 2 passes and 3 does not; with count -1, 7
  // passes and -2 does not.
  static bool InRange(int v, int count) { return v == -1 || (v >= 0 && (count < 0 || v < count)); }

  void CheckStep(const DragObject& step) {
    const engine::GameObject& at = step.gameObject();
    const int groups = static_cast<int>(step.infoLstTargetObjects.size());
    // The index matters only to a step that moves the camera, so other steps may hold any value.
    // For those that do, -1 means the whole view and the rest must point into pointZooms.
    if ((step.zoomToPoint || step.moveToPoint) &&
        !(step.indexPointZoom == -1 ||
          (step.indexPointZoom >= 0 && step.indexPointZoom < static_cast<int>(level_.pointZooms.size())))) {
      return Fail(at, "DragObject.indexPointZoom", "no zoom point " + std::to_string(step.indexPointZoom));
    }
    // The radius multiplies the mask's brushRadius, so a step with 0 would have a brush without
    // any extent.
    if (std::string why = OutOfRange(step.radius, 0, LevelValidator::kMaxToolRadius, true); !why.empty())
      return Fail(at, "DragObject.radius", why);
    // The camera's size while it closes in on the step (an orthographic size: more than 0).
    if (std::string why = OutOfRange(step.zoomTemp, 0, LevelValidator::kMaxZoom, true); !why.empty())
      return Fail(at, "DragObject.zoomTemp", why);
    if (!InRange(step.indexSound, limits_.soundCount)) {
      return Fail(at, "DragObject.indexSound", "no sound " + std::to_string(step.indexSound));
    }
    if (!InRange(step.indexNameSubStep, limits_.nameSubStepCount)) {
      return Fail(at, "DragObject.indexNameSubStep", "no step name " + std::to_string(step.indexNameSubStep));
    }
    CheckSkinChange(at, "DragObject.infoSkinMainBeforeAction", step.infoSkinMainBeforeAction);
    // A choice effect's bone out of range is shown at (0, 0) in play; only the baker refuses it.
    if (DragObject::IsSelect(step.type)) CheckOptionGroup(step);
    // Choice steps are exempt because their number of groups is tied to the option table in
    // CheckOptionGroup.
    if (step.type != DragObject::TYPE::SELECTOPTION && groups == 0) {
      return Fail(at, "DragObject.infoLstTargetObjects", "this kind of step needs at least one group");
    }
    // Without groups there is nothing to point at, so the index is left untested. With 3 groups, 0
    // to 2 pass.
    if (groups > 0 && (step.indexTarget < 0 || step.indexTarget >= groups)) {
      return Fail(at, "DragObject.indexTarget", "no group " + std::to_string(step.indexTarget));
    }
    for (int g = 0; g < groups && !fault; ++g) CheckGroup(step, g);
    for (std::size_t k = 0; k < step.targetObj.size(); ++k) {
      if (!step.targetObj[k]) Fail(at, Index("DragObject.targetObj", k), "empty");
    }
  }

  // The limit of 1 to 6 holds for SELECTOPTION even when no option table is given. The tap kinds
  // are judged by the table alone, so group 0 is accepted for them if the table has it.
  void CheckOptionGroup(const DragObject& step) {
    const engine::GameObject& at = step.gameObject();
    const int g = step.indexItemSelectOption;
    if (step.type == DragObject::TYPE::SELECTOPTION && (g < 1 || g > 6)) {
      return Fail(at, "DragObject.indexItemSelectOption",
                  "a choice step needs option group 1 to 6, not " + std::to_string(g));
    }
    // Without a table neither the group's existence nor its number of looks can be known, so the
    // check ends here without a fault.
    if (!limits_.options) return;
    const auto& table = limits_.options->infoItemSelectOption;
    if (g < 0 || g >= static_cast<int>(table.size())) {
      return Fail(at, "DragObject.indexItemSelectOption", "no option group " + std::to_string(g));
    }
    const std::size_t looks = table[static_cast<std::size_t>(g)].infoOption.size();
    // For SELECTOPTION each look has its own target group: an option group with 5 looks needs
    // exactly 5 entries here, neither fewer nor more. The tap kinds are not held to this count.
    if (step.type == DragObject::TYPE::SELECTOPTION && step.infoLstTargetObjects.size() != looks) {
      Fail(at, "DragObject.infoLstTargetObjects",
           "expected one group per look of option group " + std::to_string(g) + " (" + std::to_string(looks) +
               ")");
    }
  }

  void CheckGroup(const DragObject& step, int g) {
    const engine::GameObject& at = step.gameObject();
    const auto& group = step.infoLstTargetObjects[static_cast<std::size_t>(g)];
    // Start of the field names below, so that a message leads to the exact entry, such as
    // DragObject.infoLstTargetObjects[1].infoTargetObj[0].targetObjs.
    const std::string field = Index("DragObject.infoLstTargetObjects", static_cast<std::size_t>(g));
    CheckSkinChange(at, field + ".infoLstSkinChange", group.infoLstSkinChange);
    if (!InRange(group.infoEffect.indexVFX, limits_.effectCount)) {
      return Fail(at, field + ".infoEffect.indexVFX",
                  "no tool effect " + std::to_string(group.infoEffect.indexVFX));
    }
    // A choice step's group may be without targets, since it can act through its skin change
    // alone.
    if (step.type != DragObject::TYPE::SELECTOPTION && group.infoTargetObj.empty()) {
      return Fail(at, field + ".infoTargetObj", "a group needs at least one target");
    }
    for (std::size_t t = 0; t < group.infoTargetObj.size(); ++t) {
      const TargetObject* target = group.infoTargetObj[t].targetObjs;
      const std::string tf = Index(field + ".infoTargetObj", t) + ".targetObjs";
      // Has to come before the scratch test and CheckTarget, which both read the target.
      if (!target) return Fail(at, tf, "empty");
      // A scratch step works on the target's mask, so a target without one could not be scratched.
      // Other kinds of step may use targets without a mask.
      if (DragObject::IsScratch(step.type) && !target->scratchMask)
        return Fail(at, tf, "a scratch target needs a scratch mask");
      CheckTarget(*target);
    }
  }

  void CheckTarget(const TargetObject& target) {
    // The names are looked up in the target's own skeleton and not in the character's. A target
    // without a renderer has nothing to look up and passes; one with a renderer but no skeleton is
    // a fault.
    const engine::Skeleton* own = target.sa ? target.sa->skeleton() : nullptr;
    if (target.sa && !own) return Fail(target.gameObject(), "TargetObject.sa", "no skeleton data");
    if (!own) return;
    for (std::size_t i = 0; i < target.nameSkin.size(); ++i) {
      if (!own->FindSkin(target.nameSkin[i])) {
        Fail(target.gameObject(), Index("TargetObject.nameSkin", i),
             "no skin \"" + target.nameSkin[i] + "\"");
      }
    }
  }

  const LevelController& level_;
  const LevelValidator::Limits& limits_;
  const engine::Skeleton* skeleton_ = nullptr;
};

// ---- references, checked on the JSON before anything is built ----

struct RefField {
  // Type of the component that holds the reference.
  const char* component;
  /// The field, with "[]" after each list it goes through
  /// ("infoLstTargetObjects[].infoTargetObj[].targetObjs").
  const char* field;
  // Type of component the referenced object has to carry.
  const char* required;
};

// References that are not listed here go unchecked. A new reference field needs no more than a
// row: Walk picks rows by component type and Follow reads the path, however many lists it passes
// through.
constexpr RefField kRefFields[] = {
    {"LevelController", "dragObjs[]", "DragObject"},
    {"LevelController", "sa", "SkeletonRenderer"},
    {"DragObject", "myLevel", "LevelController"},
    {"DragObject", "sa", "SkeletonRenderer"},
    {"DragObject", "targetObj[]", "TargetObject"},
    {"DragObject", "infoLstTargetObjects[].infoTargetObj[].targetObjs", "TargetObject"},
    {"TargetObject", "lineRenderer[]", "LineRenderer"},
    {"TargetObject", "scratchMask", "ScratchMask"},
    {"TargetObject", "collider2D", "PolygonCollider2D"},
    {"TargetObject", "animTarget", "TargetHighlight"},
    {"TargetObject", "sa", "SkeletonRenderer"},
};

// Finds an object by the names on the way down from the root, whose own name is not part of the
// path. "Steps/Brush" takes the first child called Steps and, inside it, the first called Brush.
// An empty path is the root itself, and a name that is not found gives null. Of several siblings
// with one name the first is taken, with no second try if the rest of the path fails below it.
const engine::Json* FindNode(const engine::Json& root, std::string_view path) {
  const engine::Json* node = &root;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // The last name needs its own case: npos + 1 wraps round to 0, so the substring would be the
    // whole path again and the loop would not end.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const engine::Json* next = nullptr;
    if (node->is_object() && node->contains("children") && (*node)["children"].is_array()) {
      for (const engine::Json& child : (*node)["children"]) {
        if (child.is_object() && child.contains("name") && child["name"] == name) {
          next = &child;
          break;
        }
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return node;
}

// A node without a component list, or with a malformed one, counts as not having the component.
// Malformed entries in the list are passed over.
bool HasComponent(const engine::Json& node, std::string_view type) {
  if (!node.is_object() || !node.contains("components") || !node["components"].is_array()) return false;
  for (const engine::Json& c : node["components"]) {
    if (c.is_object() && c.contains("type") && c["type"] == type) return true;
  }
  return false;
}

// Walks the JSON tree and tests the listed references of its components. Wrongly shaped parts are
// skipped and not reported, because reading the template strictly is the reader's task.
class RefChecker {
 public:
  explicit RefChecker(const engine::Json& root) : root_(root) {}
  std::optional<std::string> fault;

  // The path is carried along only for the messages; it is empty at the root. An object's own
  // components are examined before its children.
  void Walk(const engine::Json& node, const std::string& path) {
    if (fault || !node.is_object()) return;
    if (node.contains("components") && node["components"].is_array()) {
      for (const engine::Json& c : node["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        // One component can match several rows: a DragObject has four, and each is followed from
        // the top of the component.
        for (const RefField& f : kRefFields) {
          if (c["type"] == f.component) Follow(c, f.field, std::string(f.component) + ".", f.required, path);
        }
      }
    }
    if (node.contains("children") && node["children"].is_array()) {
      for (const engine::Json& child : node["children"]) {
        // The substitute name appears in messages only. FindNode does not use it, so a nameless
        // object cannot be reached by a path containing it.
        const std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                     ? child["name"].get<std::string>()
                                     : std::string("GameObject");
        Walk(child, path.empty() ? name : path + "/" + name);
      }
    }
  }

 private:
  // Follows one step of the field path; lists are entered item by item.
  void Follow(const engine::Json& at, std::string_view rest, const std::string& shown, const char* required,
              const std::string& path) {
    if (fault || !at.is_object()) return;
    // Cuts off the first part of the path. From
    // "infoLstTargetObjects[].infoTargetObj[].targetObjs" the key is "infoLstTargetObjects[]" and
    // the tail is what follows the dot. Each item of that list is then followed with the tail, and
    // the shown name grows to DragObject.infoLstTargetObjects[0].infoTargetObj[1].targetObjs.
    const std::size_t dot = rest.find('.');
    std::string_view key = rest.substr(0, dot);
    const std::string_view tail = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    const bool list = key.size() > 2 && key.substr(key.size() - 2) == "[]";
    if (list) key.remove_suffix(2);
    const std::string k(key);
    // A field left out of the JSON is no reference, so there is nothing to test.
    if (!at.contains(k)) return;
    const engine::Json& value = at[k];
    if (!list) {
      // An empty tail means this key was the last one, so its value is the reference itself;
      // otherwise it is an object to go further into.
      if (tail.empty())
        Check(value, shown + k, required, path);
      else
        Follow(value, tail, shown + k + ".", required, path);
      return;
    }
    if (!value.is_array()) return;  // the reader reports the wrong kind
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::string item = shown + Index(k, i);
      if (tail.empty())
        Check(value[i], item, required, path);
      else
        Follow(value[i], tail, item + ".", required, path);
    }
  }

  void Check(const engine::Json& ref, const std::string& field, const char* required,
             const std::string& path) {
    if (!ref.is_string()) return;  // null is no reference; other kinds are the reader's to refuse
    // References are resolved from the template's root, wherever the component that holds them
    // sits.
    const engine::Json* target = FindNode(root_, ref.get<std::string>());
    // Only an object that is found and lacks the component is a fault here; a path that leads
    // nowhere passes this check.
    if (target && !HasComponent(*target, required)) {
      fault = "object \"" + path + "\": field " + field + ": \"" + ref.get<std::string>() + "\" has no " +
              required;
    }
  }

  // Kept beside the node being walked because each lookup starts again from the top of the tree.
  const engine::Json& root_;
};

}  // namespace

std::optional<std::string> LevelValidator::CheckReferences(const engine::Json& root) {
  // The walk below recurses once per level of the tree.
  if (auto fault = engine::TemplateDepthFault(root)) return fault;
  RefChecker checker(root);
  // The empty path makes the root's children appear by their bare names, the same form PathFrom
  // gives for built levels.
  checker.Walk(root, "");
  return checker.fault;
}

// Climbs from the object to the root gathering names, then joins them in reverse: for Brush inside
// Step2 the names are Brush, Step2 and the result is "Step2/Brush". The root's own name is left
// out, so the root itself gives an empty text. An object outside the root's tree gives the names
// up to its own topmost parent.
std::string LevelValidator::PathFrom(const engine::GameObject& root, const engine::GameObject& object) {
  std::vector<std::string> names;
  for (const engine::Transform* t = &object.transform(); t && t != &root.transform(); t = t->parent()) {
    names.push_back(t->gameObject().name());
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  return path;
}

// With `baked` set, the step list must also agree with the root's children. Leave it off for a
// level whose list has not been gathered yet.
std::optional<std::string> LevelValidator::Check(const LevelController& level, const Limits& limits,
                                                 bool baked) {
  Checker checker(level, limits);
  checker.CheckLevel(baked);
  return checker.fault;
}

}  // namespace makeover

// ---- what only the baker asks: what a player sees and can do ----

namespace makeover {

namespace {

// An upright rectangle: (x0, y0) is the lower left corner and (x1, y1) the upper right. The sizes
// hold only while the corners stay in that order.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

std::string Span(const Box& b) {
  return "x " + Number(b.x0) + " to " + Number(b.x1) + ", y " + Number(b.y0) + " to " + Number(b.y1);
}

// The camera as a step's plan leaves it.
struct View {
  // Half the height of what the camera shows, in world units; Frame relies on that.
  float size = 0;
  engine::Vec2 centre{0, 0};
  // Compares with a small tolerance, because positions that went through several transforms rarely
  // come out bit for bit equal.
  bool operator==(const View& o) const {
    return std::fabs(size - o.size) < 1e-4f && std::fabs(centre.x - o.centre.x) < 1e-4f &&
           std::fabs(centre.y - o.centre.y) < 1e-4f;
  }
};

// An object counts as under itself, so switching off either the object or any of its parents
// satisfies a caller that asks whether it gets hidden.
bool IsUnder(const engine::GameObject& object, const engine::GameObject& ancestor) {
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &ancestor) return true;
  }
  return false;
}

class AuthoringChecker {
 public:
  AuthoringChecker(const LevelController& level, const LevelValidator::Limits& limits)
      : level_(level), limits_(limits), steps_(level.dragObjs) {}

  std::optional<std::string> fault;

  void Run() {
    // The checks below read the steps without testing them for null, so one empty entry ends the
    // run without a fault of its own.
    for (const DragObject* step : steps_) {
      if (!step) return;  // Check has refused it already
    }
    CheckEffectBones();
    // Has to run before CheckViews, which replays the level with the skip ranges gathered here.
    if (!fault) CheckSkips();
    if (!fault) CheckToolsOfChoiceSteps();
    if (!fault && limits_.options) CheckEveryLookLands();
    if (!fault) CheckBrushes();
    // A whole-view size of 0 or less means no camera data was given, and the view checks are left
    // out.
    if (!fault && limits_.wholeViewSize > 0) CheckViews();
  }

 private:
  void Fail(const engine::GameObject& object, const std::string& field, const std::string& why) {
    if (fault) return;
    fault = "object \"" + LevelValidator::PathFrom(level_.gameObject(), object) + "\": field " + field +
            ": " + why;
  }

  // Play shows an effect with a bone out of range at (0, 0), the middle of the chest: refused here.
  void CheckEffectBones() {
    // The size becomes an int before 1 is taken away, so an empty list gives -1 and refuses every
    // index instead of wrapping to a huge number. With 5 bones, 0 to 3 are usable.
    const int usable = static_cast<int>(level_.strbone.size()) - 1;  // the last bone only closes the list
    for (const DragObject* step : steps_) {
      const auto& effects = step->infoEffectForSelectOption.infoEffect;
      for (std::size_t k = 0; k < effects.size(); ++k) {
        if (effects[k].indexBone < 0 || effects[k].indexBone >= usable) {
          return Fail(step->gameObject(),
                      Index("DragObject.infoEffectForSelectOption.infoEffect", k) + ".indexBone",
                      "no usable bone " + std::to_string(effects[k].indexBone) + " (strbone names " +
                          std::to_string(level_.strbone.size()) + "; the last is never a position)");
        }
      }
    }
  }

  // The skip ranges: a skip offered at step s covers s up to the first step from s marked endOfListSkip.
  void CheckSkips() {
    const std::size_t n = steps_.size();
    // Marks steps that at least one skip can cover, so a step inside two overlapping ranges is
    // examined once below.
    std::vector<bool> covered(n, false);
    for (std::size_t s = 0; s < n; ++s) {
      if (!steps_[s]->displayBtnSkip) continue;
      // With 6 steps, a skip offered at 1 and endOfListSkip on 3, e stops at 3 and play goes on
      // with step 4. If step 1 carries the mark itself, the range is that single step.
      std::size_t e = s;
      while (e + 1 < n && !steps_[e]->endOfListSkip) ++e;
      // Refused even when the last step carries the mark, since the point is that some step must
      // follow the range.
      if (e + 1 >= n) {
        return Fail(steps_[s]->gameObject(), "DragObject.displayBtnSkip",
                    "the skip offered here covers the level's last step, so no step would begin after it "
                    "(mark a step before the last with endOfListSkip)");
      }
      // Overlapping ranges are all kept: skips offered at 1 and at 2 that both end at 3 are
      // separate ways through the level for CheckViews.
      ranges_.push_back({s, e});
      for (std::size_t i = s; i <= e; ++i) covered[i] = true;
    }
    // A skipped step leaves the character as if finished: a skip applies the groups' skin changes and
    // hides their lstObjDisableAfterDone, nothing more.
    for (std::size_t i = 0; i < n && !fault; ++i) {
      if (covered[i] && DragObject::IsScratch(steps_[i]->type)) CheckSkippedScratch(*steps_[i]);
    }
  }

  void CheckSkippedScratch(const DragObject& step) {
    for (std::size_t g = 0; g < step.infoLstTargetObjects.size(); ++g) {
      const auto& group = step.infoLstTargetObjects[g];
      const std::string field = Index("DragObject.infoLstTargetObjects", g);
      if (step.type == DragObject::TYPE::RESTORE) {
        // Its surface stays hidden when skipped: only the look it paints can show the result.
        if (group.infoLstSkinChange.infoSkin.empty()) {
          return Fail(step.gameObject(), field + ".infoLstSkinChange",
                      "a skip can cover this step, and skipped, a restore group without a skin change leaves "
                      "nothing painted");
        }
        continue;
      }
      // An erase surface stays drawn until it is scratched away: skipped, it must be hidden.
      for (std::size_t t = 0; t < group.infoTargetObj.size(); ++t) {
        const TargetObject* target = group.infoTargetObj[t].targetObjs;
        if (!target) continue;
        // The dirt is the mask's surface object if one is set, otherwise the target's own object.
        const engine::GameObject& dirt = target->scratchMask && target->scratchMask->surface
                                             ? *target->scratchMask->surface
                                             : target->gameObject();
        bool hidden = false;
        // One entry is enough, and it may be a parent of the dirt, because hiding a parent hides
        // what is below it.
        for (const engine::GameObject* o : group.lstObjDisableAfterDone) {
          if (o && IsUnder(dirt, *o)) hidden = true;
        }
        if (!hidden) {
          return Fail(step.gameObject(), field + ".lstObjDisableAfterDone",
                      "a skip can cover this step, and skipped, the dirt of \"" +
                          LevelValidator::PathFrom(level_.gameObject(), target->gameObject()) +
                          "\" would stay: hide it (or its surface) when the group is done");
        }
      }
    }
  }

  // The pointing hand shows where to tap; a tool drawn as well idles over the character.
  void CheckToolsOfChoiceSteps() {
    for (const DragObject* step : steps_) {
      if (DragObject::IsSelect(step->type) && step->sa) {
        return Fail(step->gameObject(), "DragObject.sa",
                    "a choice or tap step draws no tool (the pointing hand shows where to tap)");
      }
    }
  }

  // Whatever look of the option group the player takes shows: on a tap target, on the later scratch
  // areas it pictures, and on the character through a group's one-of-all skin change.
  void CheckEveryLookLands() {
    // Read without a null test: Run calls this only when an option table was given.
    const auto& table = limits_.options->infoItemSelectOption;
    for (const DragObject* step : steps_) {
      // SELECTOPTION is not examined here because its number of groups has already been matched
      // with the looks.
      if (step->type != DragObject::TYPE::TAPANDSELECTOPTION &&
          step->type != DragObject::TYPE::TAPANDSELECTOPTIONSPAWNOBJ)
        continue;
      const int g = step->indexItemSelectOption;
      if (g < 0 || g >= static_cast<int>(table.size())) continue;  // Check has refused it
      const std::size_t looks = table[static_cast<std::size_t>(g)].infoOption.size();
      // Shared start of the messages below, such as "option group 2 has 6 looks".
      const std::string have = "option group " + std::to_string(g) + " has " + std::to_string(looks) + " looks";
      for (std::size_t k = 0; k < step->infoLstTargetObjects.size(); ++k) {
        const auto& group = step->infoLstTargetObjects[k];
        CheckOneOfAll(*step, k, group.infoLstSkinChange, looks, have);
        for (const auto& info : group.infoTargetObj) {
          const TargetObject* t = info.targetObjs;
          if (!t) continue;
          // A target with its own skeleton shows a look through nameSkin, one without through sp,
          // so only the list in use has to be long enough. With 6 looks and 4 skin names the last
          // two looks would have nothing to show.
          if (t->sa) {
            if (t->nameSkin.size() < looks)
              return Fail(t->gameObject(), "TargetObject.nameSkin", have + " (of step \"" +
                                                                         step->gameObject().name() + "\"), this names " +
                                                                         std::to_string(t->nameSkin.size()));
          } else if (t->sp.size() < looks) {
            return Fail(t->gameObject(), "TargetObject.sp",
                        have + " (of step \"" + step->gameObject().name() + "\"), this shows " +
                            std::to_string(t->sp.size()) + ": a look past them would show nothing");
          }
        }
      }
      for (const TargetObject* area : step->targetObj) {
        if (!area) continue;
        // (An area without a picture object shows none of the choice's pictures.)
        if (!area->sp.empty() && area->lstSp.size() < looks) {
          return Fail(area->gameObject(), "TargetObject.lstSp",
                      have + " (of step \"" + step->gameObject().name() + "\"), this pictures " +
                          std::to_string(area->lstSp.size()));
        }
        // The later scratch step that works this area takes the same choice.
        for (const DragObject* later : steps_) {
          // An area belongs to a scratch step when it is the first target of that step's first
          // group. The tests for empty lists must stand before the comparison, which reads both
          // first entries. Once a step matches, all its groups are tested.
          if (!DragObject::IsScratch(later->type) || later->infoLstTargetObjects.empty() ||
              later->infoLstTargetObjects[0].infoTargetObj.empty() ||
              later->infoLstTargetObjects[0].infoTargetObj[0].targetObjs != area)
            continue;
          for (std::size_t k = 0; k < later->infoLstTargetObjects.size(); ++k)
            CheckOneOfAll(*later, k, later->infoLstTargetObjects[k].infoLstSkinChange, looks, have);
        }
      }
      // CheckOneOfAll only records a fault, so this ends the search after the step in which one
      // turned up.
      if (fault) return;
    }
  }

  void CheckOneOfAll(const DragObject& step, std::size_t k, const DragObject::InfoSkinChange& change,
                     std::size_t looks, const std::string& have) {
    // The number of entries matters only when one is picked by its position. A change that applies
    // all its entries works for any look, and an empty one does nothing. With 5 looks and 3
    // entries, the last two looks would find no entry.
    if (!change.oneOfAllSkin || change.infoSkin.empty() || change.infoSkin.size() >= looks) return;
    Fail(step.gameObject(), Index("DragObject.infoLstTargetObjects", k) + ".infoLstSkinChange.infoSkin",
         have + ", this group's one-of-all change has " + std::to_string(change.infoSkin.size()) +
             " entries: a look past them would not land on the character");
  }

  // The brush's print in the world: the mask's brushRadius times the step's radius (the brush scale).
  static float BrushWorldRadius(const DragObject& step, const ScratchMask& mask) {
    // A brushRadius of 0.5 with a step radius of 2 gives 1 world unit. The brush size check and
    // the reach check both use this value, so they agree on how large the brush is.
    return mask.brushRadius * step.radius;
  }

  // The smallest upright box around the area's corners in the world. For a turned area it is
  // larger than the area: a square from -1 to 1 turned by 45 degrees gives about -1.41 to 1.41.
  // Nothing is returned without a collider or corners, and the callers then skip the target.
  static std::optional<Box> HitBox(const TargetObject& target) {
    if (!target.collider2D || target.collider2D->points().empty()) return std::nullopt;
    const engine::Transform& t = target.collider2D->transform();
    Box b;
    bool first = true;
    for (engine::Vec2 p : target.collider2D->points()) {
      const engine::Vec2 w = t.TransformPoint(p);
      // The first corner sets the box; starting from zeros would stretch it to the world's origin.
      if (first) b = {w.x, w.y, w.x, w.y};
      b.x0 = std::min(b.x0, w.x), b.y0 = std::min(b.y0, w.y), b.x1 = std::max(b.x1, w.x),
      b.y1 = std::max(b.y1, w.y);
      first = false;
    }
    return b;
  }

  void CheckBrushes() {
    for (const DragObject* step : steps_) {
      if (!DragObject::IsScratch(step->type)) continue;
      for (const auto& group : step->infoLstTargetObjects) {
        for (const auto& info : group.infoTargetObj) {
          const TargetObject* target = info.targetObjs;
          if (!target || !target->scratchMask) continue;
          const std::optional<Box> box = HitBox(*target);
          if (!box) continue;
          const float diameter = 2 * BrushWorldRadius(*step, *target->scratchMask);
          const float shorter = std::min(box->width(), box->height());
          // With a share of one half and a shorter side of 4, the brush may be 2 across. A
          // brushRadius of 0.6 and a step radius of 2 give 2.4 and are refused. The small addition
          // keeps a brush exactly at the limit from failing through rounding.
          if (diameter > LevelValidator::kMaxBrushShare * shorter + 1e-4f) {
            return Fail(target->gameObject(), "ScratchMask.brushRadius",
                        "with step \"" + step->gameObject().name() + "\" the brush is " + Number(diameter) +
                            " across in the world (brushRadius " + Number(target->scratchMask->brushRadius) +
                            " x the step's radius " + Number(step->radius) + ") and clears the area (" +
                            Number(box->width()) + " x " + Number(box->height()) +
                            ") in a stroke or two: keep it at most half the shorter side");
          }
        }
      }
    }
  }

  // ---- the camera along every way through the level, and what can be reached in each view ----

  View Plan(const DragObject& step, View v) const {
    // Gives the view after this step has begun, starting from the view the previous step left. A
    // step with neither flag keeps that view, which is why the order of steps matters.
    if (!step.zoomToPoint && !step.moveToPoint) return v;
    // Size and centre go back separately: with zoomToPoint alone the camera shows the full size
    // but stays centred where it was.
    if (step.indexPointZoom == -1) {
      if (step.zoomToPoint) v.size = limits_.wholeViewSize;
      if (step.moveToPoint) v.centre = {0, 0};
      return v;
    }
    const std::size_t i = static_cast<std::size_t>(step.indexPointZoom);
    if (step.indexPointZoom < 0 || i >= level_.pointZooms.size() || !level_.pointZooms[i]) return v;
    const engine::Vec3 p = level_.pointZooms[i]->position();
    // staticCam sets both parts once either flag is on; otherwise each flag moves its own part.
    // From size 9 on (0, 0), zoomToPoint alone with zoomTemp 4 gives size 4, still on (0, 0).
    if (step.staticCam || step.zoomToPoint) v.size = step.zoomTemp;
    if (step.staticCam || step.moveToPoint) v.centre = {p.x, p.y};
    return v;
  }

  void Walk(const std::vector<std::size_t>& order, std::vector<std::vector<View>>& views,
            std::vector<View>& ends) const {
    // Each way through the level starts at the whole view, centred on the world's origin.
    View v{limits_.wholeViewSize, {0, 0}};
    for (std::size_t i : order) {
      v = Plan(*steps_[i], v);
      auto& seen = views[i];
      // A view already noted for this step is not added again, so the reach check runs once per
      // distinct view and not once per way.
      if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    }
    ends.push_back(v);
  }

  void CheckViews() {
    const std::size_t n = steps_.size();
    // An empty level has no last step to name in a message, and steps_.back() must not be called
    // on it.
    if (n == 0) return;
    std::vector<std::vector<View>> views(n);
    std::vector<View> ends;
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    // The way of a player who skips nothing.
    Walk(all, views, ends);
    // A skip used during step k of its range: the steps up to k began, the rest of the range did not.
    for (const auto& [s, e] : ranges_) {
      // For 6 steps and the range 1 to 3 this replays 0 1 4 5, then 0 1 2 4 5, then all six. Each
      // replay contains one skip; skips in separate ranges are not combined.
      for (std::size_t k = s; k <= e; ++k) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i <= k; ++i) order.push_back(i);
        for (std::size_t i = e + 1; i < n; ++i) order.push_back(i);
        Walk(order, views, ends);
      }
    }
    const View whole{limits_.wholeViewSize, {0, 0}};
    // Each replay has to end on the whole view. The last step is in all of them, since CheckSkips
    // refuses a range that reaches it, so that step is the one to name.
    for (const View& end : ends) {
      if (!(end == whole)) {
        return Fail(steps_.back()->gameObject(), "DragObject.indexPointZoom",
                    "the level ends with the camera at size " + Number(end.size) + " on (" +
                        Number(end.centre.x) + ", " + Number(end.centre.y) +
                        "): the last step returns to the whole view (zoomToPoint and moveToPoint with "
                        "indexPointZoom -1), so the finished look is seen and photographed whole");
      }
    }
    // A step can be met with different cameras depending on what was skipped before it, and its
    // areas have to be reachable in each.
    for (std::size_t i = 0; i < n && !fault; ++i) {
      for (const View& v : views[i]) {
        if (!fault) CheckReach(*steps_[i], v);
      }
    }
  }

  Box Frame(const View& v) const {
    // Size 5 with an aspect of 0.5 gives a half height of 5 and a half width of 2.5, so centred on
    // the origin the frame spans x -2.5 to 2.5 and y -5 to 5.
    const float h = v.size, w = v.size * limits_.viewAspect;
    return {v.centre.x - w, v.centre.y - h, v.centre.x + w, v.centre.y + h};
  }

  // Where the player holds the tool: the middle of its drawing (a brush by its handle, a sponge by its
  // middle), as an offset in the world from the tool's origin.
  static engine::Vec2 Grip(const DragObject& step) {
    const engine::Skeleton* skeleton = step.sa ? step.sa->skeleton() : nullptr;
    const engine::Skin* skin = skeleton ? skeleton->FindSkin("default") : nullptr;
    // Without a tool, a skeleton or this skin there is no drawing to measure, and the tool counts
    // as held at its origin.
    if (!skin) return {0, 0};
    const engine::SkeletonData& data = skeleton->Data();
    const auto bones = data.Bones();
    const auto slots = data.Slots();
    bool any = false;
    Box b;
    // Both limits are needed: the skin counts its slots on its own, and the bone is read from the
    // skeleton's list.
    for (int slot = 0; slot < skin->SlotCount() && slot < static_cast<int>(slots.size()); ++slot) {
      // The slot's bone in the setup pose, without turns (tools stand upright).
      float bx = 0, by = 0;
      // Adds up the offsets from the slot's bone to the topmost one, where a negative parent ends
      // the loop. A bone at y 1 under a root at y 0, with an attachment at y 2, puts the picture's
      // middle at y 3.
      for (int bone = slots[static_cast<std::size_t>(slot)].bone; bone >= 0 && bone < static_cast<int>(bones.size());
           bone = bones[static_cast<std::size_t>(bone)].parent) {
        bx += bones[static_cast<std::size_t>(bone)].x;
        by += bones[static_cast<std::size_t>(bone)].y;
      }
      for (const auto& [name, a] : skin->Attachments(slot)) {
        // A mirrored attachment has a negative scale; without fabs its box would be inside out and
        // spoil the minimum and maximum below.
        const float hw = a.width * std::fabs(a.scaleX) / 2, hh = a.height * std::fabs(a.scaleY) / 2;
        const Box box{bx + a.x - hw, by + a.y - hh, bx + a.x + hw, by + a.y + hh};
        // The first picture replaces the zero box, which would otherwise pull the middle towards
        // the tool's origin.
        if (!any) b = box;
        b = {std::min(b.x0, box.x0), std::min(b.y0, box.y0), std::max(b.x1, box.x1), std::max(b.y1, box.y1)};
        any = true;
      }
    }
    if (!any) return {0, 0};
    const engine::Transform& t = step.transform();
    const engine::Vec2 origin = t.TransformPoint({0, 0});
    // The difference of two transformed points keeps the tool's scale and turn but drops its
    // position, which changes as it is dragged. A middle at y 3 on a tool scaled by 0.5 gives a
    // grip 1.5 above the origin.
    const engine::Vec2 grip = t.TransformPoint({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
    return {grip.x - origin.x, grip.y - origin.y};
  }

  void CheckReach(const DragObject& step, const View& view) {
    const Box frame = Frame(view);
    const std::string where = " (camera size " + Number(view.size) + " on (" + Number(view.centre.x) + ", " +
                              Number(view.centre.y) + "), the frame " + Span(frame) + ")";
    if (DragObject::IsSelect(step.type)) {
      // Taps probe at the finger itself.
      for (const auto& group : step.infoLstTargetObjects) {
        for (const auto& info : group.infoTargetObj) {
          const TargetObject* target = info.targetObjs;
          const std::optional<Box> box = target ? HitBox(*target) : std::nullopt;
          if (!box) continue;
          const float cx = (box->x0 + box->x1) / 2, cy = (box->y0 + box->y1) / 2;
          // For a tap it is enough that the middle of the area's box lies in the frame; its edges
          // may stick out.
          if (cx < frame.x0 || cx > frame.x1 || cy < frame.y0 || cy > frame.y1) {
            return Fail(target->gameObject(), "PolygonCollider2D.points",
                        "the tap area of step \"" + step.gameObject().name() + "\" (" + Span(*box) +
                            ") lies outside the view" + where);
          }
        }
      }
      return;
    }
    // Held by its grip with the pointer inside the frame, the tool's origin stays within the frame moved
    // by the grip; the controller also keeps it within the view and its margin.
    const engine::Vec2 grip = Grip(step);
    const float m = limits_.toolMargin;
    // The tighter of the two limits holds on each side. With a frame of y -5 to 5, a grip 1.5
    // above the origin and a margin of 1, the origin can go from -6 (margin) to 3.5 (grip): a tool
    // held high reaches less far up.
    Box tool{std::max(frame.x0 - grip.x, frame.x0 - m), std::max(frame.y0 - grip.y, frame.y0 - m),
             std::min(frame.x1 - grip.x, frame.x1 + m), std::min(frame.y1 - grip.y, frame.y1 + m)};
    engine::Vec2 offset{0, 0};
    // The brush works at `point` if the step has one, otherwise at the tool's origin. Only its
    // distance from the origin counts, as both move together.
    if (step.point) {
      const engine::Vec3 p = step.point->position(), o = step.transform().position();
      offset = {p.x - o.x, p.y - o.y};
    }
    // Continuing that example, a working point 2 above the origin turns -6 to 3.5 into -4 to 5.5.
    const Box reach{tool.x0 + offset.x, tool.y0 + offset.y, tool.x1 + offset.x, tool.y1 + offset.y};
    for (const auto& group : step.infoLstTargetObjects) {
      for (const auto& info : group.infoTargetObj) {
        const TargetObject* target = info.targetObjs;
        const std::optional<Box> box = target ? HitBox(*target) : std::nullopt;
        // Areas without a scratch mask have no brush to measure and are not tested for reach.
        if (!box || !target->scratchMask) continue;
        const float r = BrushWorldRadius(step, *target->scratchMask);
        // The first two tests catch a tool whose grip lies so far from its origin that no position
        // is left. After that the whole box must be within reach, not just its middle, since a
        // scratch area has to be worked to its edges. With a reach up to 5.5 and a brush radius of
        // 0.5, the area may go up to 6.
        if (reach.x1 < reach.x0 || reach.y1 < reach.y0 || box->x0 < reach.x0 - r || box->x1 > reach.x1 + r ||
            box->y0 < reach.y0 - r || box->y1 > reach.y1 + r) {
          return Fail(target->gameObject(), "PolygonCollider2D.points",
                      "the area (" + Span(*box) + ") is out of reach of step \"" + step.gameObject().name() +
                          "\": held by its handle with the pointer inside the frame, its working point and " +
                          "brush reach only " +
                          Span({reach.x0 - r, reach.y0 - r, reach.x1 + r, reach.y1 + r}) + where);
        }
      }
    }
  }

  const LevelController& level_;
  const LevelValidator::Limits& limits_;
  // Refers to the level's own list, so the level must outlive the checker.
  const std::vector<DragObject*>& steps_;
  // First and last step of each skip range, both included. CheckSkips fills it and CheckViews
  // reads it.
  std::vector<std::pair<std::size_t, std::size_t>> ranges_;
};

}  // namespace

// Call it on a level that Check has accepted: several checks here pass over null targets and bad
// indexes without a fault, counting on Check to have refused them.
std::optional<std::string> LevelValidator::CheckAuthoring(const LevelController& level, const Limits& limits) {
  AuthoringChecker checker(level, limits);
  checker.Run();
  return checker.fault;
}

}  // namespace makeover
