/*
 * Each source is built into live objects, the level's own Load runs on them, and the fields it
 * changed are copied back into a second copy of the same JSON. Objects and JSON nodes are paired
 * by their position in the tree, so the copy must keep the shape of the source until the writing
 * is over. The outcome is then built again from the changed JSON and checked, and only a result
 * that passes is handed back. The folder pass repeats this for each source and counts what was
 * accepted and refused.
 */
#include "gameplay/LevelBake.h"

#include <map>
#include <vector>

#include "core/OptionData.h"
#include "gameplay/DragObject.h"
#include "gameplay/LevelController.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/TargetHighlight.h"
#include "gameplay/TargetObject.h"
#include "platform/core/game_object.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/polygon_collider.h"
#include "platform/store/file_io.h"

namespace makeover {

namespace {

using engine::Json;

// Pairs every built object with the JSON node it came from: the builder makes children in array order.
void MapNodes(engine::GameObject& object, Json& node, std::map<const engine::GameObject*, Json*>& out) {
  // The map holds bare pointers into the JSON tree, so no "children" array may grow or shrink
  // while it is in use. Where the two sides differ in length, the walk stops at the shorter one
  // and the rest stays unmapped.
  out[&object] = &node;
  if (!node.contains("children")) return;
  Json& children = node["children"];
  const auto& built = object.transform().children();
  for (std::size_t i = 0; i < children.size() && i < built.size(); ++i)
    MapNodes(built[i]->gameObject(), children[i], out);
}

// Finds the JSON node or component entry behind a live object. It keeps a reference to the root
// and pointers into the JSON, so both must outlive it.
class Writer {
 public:
  Writer(engine::GameObject& root, Json& json) : root_(root) { MapNodes(root, json, nodes_); }

  // Null for an object with no node in the JSON, such as one outside the mapped tree; callers then
  // leave it unwritten.
  Json* Node(const engine::GameObject& object) {
    auto it = nodes_.find(&object);
    return it == nodes_.end() ? nullptr : it->second;
  }
  // Gives the first entry of that type, so a second component of the same type on one object is
  // not reached. Entries that are not objects are passed over, because value() throws on them.
  Json* Component(const engine::GameObject& object, std::string_view type) {
    Json* node = Node(object);
    if (!node || !node->contains("components")) return nullptr;
    for (Json& c : (*node)["components"]) {
      if (c.is_object() && c.value("type", std::string()) == type) return &c;
    }
    return nullptr;
  }
  std::string Path(const engine::GameObject& object) const { return LevelValidator::PathFrom(root_, object); }

 private:
  engine::GameObject& root_;
  std::map<const engine::GameObject*, Json*> nodes_;
};

// Turns a generated choice group into template form. Only the skin entries and the oneOfAllSkin
// choice are carried over; the target and disable lists are written empty.
Json GroupJson(const DragObject::InfoLstTargetObject& group) {
  Json entries = Json::array();
  for (const DragObject::InfoSkin& e : group.infoLstSkinChange.infoSkin) {
    entries.push_back({{"indexSkinChange", e.indexSkinChange}, {"nameSkinChange", e.nameSkinChange}});
  }
  return {
      {"infoTargetObj", Json::array()},
      {"infoLstSkinChange", {{"infoSkin", entries}, {"oneOfAllSkin", group.infoLstSkinChange.oneOfAllSkin}}},
      {"lstObjDisableAfterDone", Json::array()}};
}

// Copies the state a target has after Load. Collider, mask and highlight are looked up through
// their own objects, since they may sit on a different object from the target. A target shared by
// several groups is simply written again with the same values.
void WriteTarget(Writer& w, const TargetObject& target) {
  if (Json* node = w.Node(target.gameObject())) (*node)["active"] = target.gameObject().activeSelf();
  if (target.collider2D) {
    if (Json* c = w.Component(target.collider2D->gameObject(), "PolygonCollider2D"))
      (*c)["enabled"] = target.collider2D->enabled();
  }
  if (target.scratchMask) {
    if (Json* c = w.Component(target.scratchMask->gameObject(), "ScratchMask")) {
      (*c)["inputOn"] = target.scratchMask->inputOn;
      (*c)["mode"] = target.scratchMask->mode == engine::ScratchMode::Restore ? 1 : 0;
    }
  }
  if (target.animTarget) {
    if (Json* c = w.Component(target.animTarget->gameObject(), "TargetHighlight"))
      (*c)["enabled"] = target.animTarget->enabled();
  }
}

// Stores the steps as paths from the root, in the order Load gathered them, because live pointers
// cannot go into JSON. Each step is written inactive, matching how Load hides it.
void WriteResults(Writer& w, const LevelController& level, bool generated) {
  Json paths = Json::array();
  for (const DragObject* step : level.dragObjs) paths.push_back(w.Path(step->gameObject()));
  if (Json* c = w.Component(level.gameObject(), "LevelController")) (*c)["dragObjs"] = paths;
  for (const DragObject* step : level.dragObjs) {
    if (Json* node = w.Node(step->gameObject())) (*node)["active"] = false;
    if (Json* c = w.Component(step->gameObject(), "DragObject")) {
      (*c)["myIndex"] = step->myIndex;
      (*c)["myLevel"] = "";
      // Without option data the groups in the source are left as written; with it, a SELECTOPTION
      // step has its whole list replaced by the live one.
      if (generated && step->type == DragObject::TYPE::SELECTOPTION) {
        Json groups = Json::array();
        for (const auto& group : step->infoLstTargetObjects) groups.push_back(GroupJson(group));
        (*c)["infoLstTargetObjects"] = groups;
      }
    }
    for (const auto& group : step->infoLstTargetObjects) {
      for (const auto& info : group.infoTargetObj) {
        if (info.targetObjs) WriteTarget(w, *info.targetObjs);
      }
    }
  }
}

// Builds a template outside any scene's life: it is taken down again before returning.
struct Built {
  // Owns one built root and takes it down on every way out of the scope, early returns included.
  // Destroy only marks the object, so DestroyPending follows to finish the removal here. Don't
  // copy a Built: both copies would destroy the same root.
  engine::GameObject* root = nullptr;
  ~Built() {
    if (!root) return;
    root->SetActive(false);
    engine::GameObject::Destroy(root);
    engine::World::Get().DestroyPending();
  }
};

}  // namespace

// Stops at the first fault, with `error` filled and `baked` left empty. The raw JSON is checked
// before anything is built, and the live level only after Load has filled its step list.
LevelBake::Result LevelBake::Bake(const Json& source, std::string_view templateName,
                                  const LevelValidator::Limits& limits) {
  const std::string file(templateName);
  Result result;
  // Copying a value recurses once per level: the depth is checked first.
  if (auto fault = engine::JsonTreeNestingFault(source)) {
    result.error = file + ": " + *fault;
    return result;
  }
  if (auto fault = LevelValidator::CheckReferences(source)) {
    result.error = file + ": " + *fault;
    return result;
  }
  // The build reads `source` and the results go into this copy, so the caller's value stays
  // unchanged.
  Json baked = source;
  {
    // The inner scope takes the first build down before the second one is made, so the two never
    // exist together.
    Built built{engine::InstantiateTemplate(source, file, nullptr)};
    if (!built.root) {
      result.error = file + ": the source could not be built (the line above names the field)";
      return result;
    }
    auto* level = built.root->GetComponent<LevelController>();
    if (!level) {
      result.error = file + ": object \"\": field components: the root has no LevelController";
      return result;
    }
    // Must run before both checks and before the writer: it fills dragObjs and sets the step state
    // that they read.
    level->Load(limits.options, templateName);
    if (auto fault = LevelValidator::Check(*level, limits, true)) {
      result.error = file + ": " + *fault;
      return result;
    }
    if (auto fault = LevelValidator::CheckAuthoring(*level, limits)) {
      result.error = file + ": " + *fault;
      return result;
    }
    Writer writer(*built.root, baked);
    WriteResults(writer, *level, limits.options != nullptr);
  }
  // What play will load must pass the same check.
  Built again{engine::InstantiateTemplate(baked, file, nullptr)};
  // A failed build and a root without LevelController both give null here, and share one message
  // below.
  auto* level = again.root ? again.root->GetComponent<LevelController>() : nullptr;
  std::optional<std::string> fault =
      level ? LevelValidator::Check(*level, limits, true)
            : std::optional<std::string>("the baked template could not be built");
  if (fault) {
    result.error = file + ": " + *fault;
    return result;
  }
  result.baked = std::move(baked);
  return result;
}

// A refusal is logged and counted and the loop goes on, so baked plus refused equals the number of
// files listed.
LevelBake::FolderReport LevelBake::BakeFolder(const std::filesystem::path& sources,
                                              const std::filesystem::path& assets,
                                              const LevelValidator::Limits& limits) {
  FolderReport report;
  const std::filesystem::path out = assets / "PrefabManager" / "LevelManager";
  std::error_code ec;
  // Passing `ec` keeps a failure from being thrown out of the whole pass.
  std::filesystem::create_directories(out, ec);
  for (const std::filesystem::path& file : engine::ListFiles(sources, ".json")) {
    const std::string name = file.stem().string();
    std::optional<std::string> text = engine::ReadAllText(file);
    // This text stands when the file gives no text at all; otherwise the parser can replace it
    // with its own reason. Both cases end in a discarded value, so one test covers them.
    std::string why = "cannot be read";
    Json source = text ? engine::ParseJsonText<Json>(*text, &why) : Json(Json::value_t::discarded);
    if (source.is_discarded()) {
      engine::Log::Error("bake " + file.string() + ": not readable JSON (" + why + ")");
      ++report.refused;
      continue;
    }
    Result r = Bake(source, name, limits);
    if (!r.baked) {
      engine::Log::Error("bake " + file.string() + ": " + r.error);
      ++report.refused;
      continue;
    }
    // The stem is reused as the file name: "Level 7.json" is written as "Level 7.json" in the
    // output folder, the path that LevelController::TemplatePath(7) names without its extension.
    if (!engine::WriteAllText(out / (name + ".json"), r.baked->dump(2) + "\n")) {
      engine::Log::Error("bake " + file.string() + ": could not write " + (out / (name + ".json")).string());
      ++report.refused;
      continue;
    }
    ++report.baked;
  }
  return report;
}

}  // namespace makeover
