/*
 * Builds a tree of game objects from a JSON template in two passes. InstantiateTemplate checks the
 * nesting depth, then Build creates objects, components and children recursively while
 * TemplateReader queues the references between objects. ResolveRefs binds these once the tree is
 * complete, so a reference may name an object that comes later in the file. Faults are not thrown:
 * TemplateBuild keeps the first one, the loops check for it, and InstantiateTemplate then discards
 * the tree.
 */
#include "platform/resources/template.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

// ---- field codecs ----

bool FieldCodec<bool>::Read(const Json& j, bool& out, std::string& why) {
  // The comma expression sets the reason and returns false in one statement; `out` keeps its old
  // value.
  if (!j.is_boolean()) return why = "expected true or false", false;
  out = j.get<bool>();
  return true;
}

bool FieldCodec<int>::Read(const Json& j, int& out, std::string& why) {
  // The JSON library stores 3.0 as a floating-point number, so it is refused here even though its
  // value is whole.
  if (j.is_number_integer()) {
    auto v = j.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      return why = "integer out of range", false;
    }
    out = static_cast<int>(v);
    return true;
  }
  return why = "expected an integer", false;
}

bool FieldCodec<double>::Read(const Json& j, double& out, std::string& why) {
  // Whole numbers count as numbers too, so 5 reads as 5.0.
  if (!j.is_number()) return why = "expected a number", false;
  out = j.get<double>();
  if (!std::isfinite(out)) return why = "not a finite number", false;
  return true;
}

bool FieldCodec<float>::Read(const Json& j, float& out, std::string& why) {
  double d = 0;
  if (!FieldCodec<double>::Read(j, d, why)) return false;
  // 1e308 is a finite double but no float: it would come out as infinity.
  if (std::fabs(d) > std::numeric_limits<float>::max()) return why = "out of range for a float", false;
  out = static_cast<float>(d);
  return true;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& out, std::string& why) {
  if (!j.is_string()) return why = "expected a text", false;
  out = j.get<std::string>();
  return true;
}

namespace {
// Reads between `min` and `max` numbers into `out`, which must have room for `max`. Entries the
// array does not supply keep the caller's values, which is how the codecs below give optional
// components their defaults.
bool ReadFloats(const Json& j, float* out, std::size_t min, std::size_t max, std::string& why) {
  if (!j.is_array() || j.size() < min || j.size() > max) {
    why = "expected an array of " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
          " numbers";
    return false;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!FieldCodec<float>::Read(j[i], out[i], why)) return false;
  }
  return true;
}
}  // namespace

bool FieldCodec<Vec2>::Read(const Json& j, Vec2& out, std::string& why) {
  float v[2] = {0, 0};
  if (!ReadFloats(j, v, 2, 2, why)) return false;
  out = {v[0], v[1]};
  return true;
}

bool FieldCodec<Vec3>::Read(const Json& j, Vec3& out, std::string& why) {
  float v[3] = {0, 0, 0};
  // The third number is optional: [3, 4] reads as (3, 4, 0).
  if (!ReadFloats(j, v, 2, 3, why)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, std::string& why) {
  // Alpha is optional and starts at 1, so three numbers give an opaque colour.
  float v[4] = {1, 1, 1, 1};
  if (!ReadFloats(j, v, 3, 4, why)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// ---- the registry ----

namespace {
// How to make one component type and fill it from JSON; `read` may be empty for a type without
// fields, and Build tests it before calling.
struct RegistryEntry {
  ComponentRegistry::Make make;
  ComponentRegistry::ReadFields read;
};
// Constructed on first use, so component types can be added during static initialisation whatever
// the order of the source files.
std::map<std::string, RegistryEntry, std::less<>>& Registry() {
  static std::map<std::string, RegistryEntry, std::less<>> r;
  return r;
}
}  // namespace

void ComponentRegistry::Add(const std::string& type, Make make, ReadFields read) {
  // Adding a type again replaces its earlier entry.
  Registry()[type] = {std::move(make), std::move(read)};
}
bool ComponentRegistry::Has(const std::string& type) { return Registry().count(type) > 0; }

// ---- one build ----

class TemplateBuild {
 public:
  explicit TemplateBuild(std::string_view file) : file_(file) {}

  // Records a fault and returns normally, so the caller has to stop by itself or test failed(). A
  // non-empty error_ is the failed state; there is no separate flag.
  void Fail(const std::string& objectPath, const std::string& field, std::string_view why) {
    if (!error_.empty()) return;  // the first fault is the one reported
    error_ =
        "template " + file_ + ": object \"" + objectPath + "\": field " + field + ": " + std::string(why);
  }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  GameObject* Build(const Json& node, Transform* parent, const std::string& path);
  void ResolveRefs();

  // A reference waiting for the finished tree. `target` is the path to look up, `assign` stores
  // the object found, and the other two only name the place in a fault message.
  struct PendingRef {
    std::string objectPath, field, target;
    std::function<void(GameObject*)> assign;
  };
  std::vector<PendingRef> refs;
  // Set by InstantiateTemplate from Build's result; it must not be null when ResolveRefs runs,
  // which starts its lookups there.
  GameObject* root = nullptr;

 private:
  std::string file_;
  std::string error_;
};

TemplateReader::TemplateReader(TemplateBuild& build, const Json& fields, std::string objectPath,
                               std::string fieldPrefix)
    : build_(build), fields_(fields), objectPath_(std::move(objectPath)), prefix_(std::move(fieldPrefix)) {}

std::string TemplateReader::Join(std::string_view key) const {
  // Prefix "Button" and key "label" give "Button.label"; without a prefix the key stands alone.
  return prefix_.empty() ? std::string(key) : prefix_ + "." + std::string(key);
}

void TemplateReader::Fail(std::string_view key, std::string_view why) {
  build_.Fail(objectPath_, Join(key), why);
}
void TemplateReader::FailSelf(std::string_view why) { build_.Fail(objectPath_, prefix_, why); }
bool TemplateReader::failed() const { return build_.failed(); }

std::function<void(std::string_view)> TemplateReader::FailureFor(std::string_view key) const {
  // The path and field name are copied, so the function may outlive this reader. The build is held
  // by pointer, so it must not be called after the build has ended.
  return [build = &build_, path = objectPath_, field = Join(key)](std::string_view why) {
    build->Fail(path, field, why);
  };
}

void TemplateReader::ReadObject(std::string_view key, const std::function<void(TemplateReader&)>& read) {
  if (!Has(key)) return;
  const Json& obj = fields_.at(std::string(key));
  // The nested reader carries the joined name as its prefix, so a fault two levels down still
  // shows the full field path.
  TemplateReader sub(build_, obj, objectPath_, Join(key));
  if (!obj.is_object()) {
    sub.FailSelf("expected an object");
    return;
  }
  read(sub);
}

void TemplateReader::ReadRefWith(std::string_view key, std::function<void(GameObject*)> assign) {
  if (!Has(key)) return;
  const Json& v = fields_.at(std::string(key));
  // An explicit null acts like a missing key: nothing is queued and the field keeps its value.
  if (v.is_null()) return;
  if (!v.is_string()) {
    Fail(key, "expected an object path");
    return;
  }
  // Only queued here, because the target may not have been created yet; ResolveRefs calls `assign`
  // later.
  build_.refs.push_back({objectPath_, Join(key), v.get<std::string>(), std::move(assign)});
}

void TemplateReader::ReadRefListWith(std::string_view key, std::function<void(std::size_t)> resize,
                                     std::function<void(std::size_t, GameObject*)> assign) {
  if (!Has(key)) return;
  const Json& arr = fields_.at(std::string(key));
  if (!arr.is_array()) {
    Fail(key, "expected an array of object paths");
    return;
  }
  // Sizing comes first and happens at once, so the indices handed to `assign` later exist. A null
  // entry keeps its slot: in ["A", null, "B"], B is still assigned to index 2.
  resize(arr.size());
  for (std::size_t i = 0; i < arr.size(); ++i) {
    std::string field = Join(key) + "[" + std::to_string(i) + "]";
    if (arr[i].is_null()) continue;
    if (!arr[i].is_string()) {
      build_.Fail(objectPath_, field, "expected an object path");
      return;
    }
    build_.refs.push_back(
        {objectPath_, field, arr[i].get<std::string>(), [assign, i](GameObject* g) { assign(i, g); }});
  }
}

void TemplateReader::ReadRef(std::string_view key, GameObject*& out) {
  // `out` is captured by reference and written only in ResolveRefs, so the field must stay at the
  // same address until then. An element of a vector that grows in between would not.
  ReadRefWith(key, [&out](GameObject* g) { out = g; });
}
void TemplateReader::ReadRef(std::string_view key, Transform*& out) {
  ReadRefWith(key, [&out](GameObject* g) { out = g ? &g->transform() : nullptr; });
}

// Creates one object and, recursively, its children. `path` is the parent's path as shown in
// messages. The result is null only when the node is not a JSON object; other faults still return
// the object, so that the caller can destroy it.
GameObject* TemplateBuild::Build(const Json& node, Transform* parent, const std::string& path) {
  if (!node.is_object()) {
    Fail(path, "(object)", "expected an object");
    return nullptr;
  }
  std::string name = "GameObject";
  std::string why;
  if (node.contains("name") && !FieldCodec<std::string>::Read(node["name"], name, why))
    Fail(path, "name", why);
  GameObject* object = GameObject::Create(name, parent);
  std::string here = parent ? (path.empty() ? name : path + "/" + name) : "";
  // The root can have an empty path, so messages fall back to its name.
  std::string shown = here.empty() ? name : here;

  if (node.contains("layer")) {
    int layer = 0;
    if (FieldCodec<int>::Read(node["layer"], layer, why))
      object->SetLayer(layer);
    else
      Fail(shown, "layer", why);
  }
  if (node.contains("transform")) {
    const Json& t = node["transform"];
    if (!t.is_object()) {
      Fail(shown, "transform", "expected an object");
    } else {
      Vec3 v;
      float f = 0;
      if (t.contains("position")) {
        if (FieldCodec<Vec3>::Read(t["position"], v, why))
          object->transform().SetLocalPosition(v);
        else
          Fail(shown, "transform.position", why);
      }
      if (t.contains("rotation")) {
        if (FieldCodec<float>::Read(t["rotation"], f, why))
          object->transform().SetLocalRotation(f);
        else
          Fail(shown, "transform.rotation", why);
      }
      if (t.contains("scale")) {
        v = {1, 1, 1};
        if (FieldCodec<Vec3>::Read(t["scale"], v, why))
          object->transform().SetLocalScale(v);
        else
          Fail(shown, "transform.scale", why);
      }
    }
  }
  if (node.contains("components")) {
    const Json& comps = node["components"];
    if (!comps.is_array()) {
      Fail(shown, "components", "expected an array");
    } else {
      // Field readers report faults through the build and return nothing, so failed() is tested
      // before each further component.
      for (std::size_t i = 0; i < comps.size() && !failed(); ++i) {
        const Json& c = comps[i];
        std::string type;
        std::string field = "components[" + std::to_string(i) + "]";
        // The order of the tests matters: contains and the lookup of "type" are reached only once
        // `c` is known to be an object.
        if (!c.is_object() || !c.contains("type") || !FieldCodec<std::string>::Read(c["type"], type, why)) {
          Fail(shown, field + ".type", "missing component type");
          break;
        }
        auto it = Registry().find(type);
        if (it == Registry().end()) {
          Fail(shown, field + ".type", "unknown component type \"" + type + "\"");
          break;
        }
        Component* component = it->second.make(*object);
        // The type name becomes the prefix, so a fault reads as "Type.field" rather than as an
        // index.
        TemplateReader reader(*this, c, shown, type);
        if (it->second.read) it->second.read(*component, reader);
        // Handled here for every component type, after its own fields, so the registered readers
        // need not know the key.
        if (c.contains("enabled")) {
          bool enabled = true;
          if (FieldCodec<bool>::Read(c["enabled"], enabled, why))
            component->SetEnabled(enabled);
          else
            Fail(shown, type + ".enabled", why);
        }
      }
    }
  }
  if (node.contains("children")) {
    const Json& children = node["children"];
    if (!children.is_array()) {
      Fail(shown, "children", "expected an array");
    } else {
      for (const Json& child : children) {
        if (failed()) break;
        // The result can be ignored: the child is already attached through its parent, and a null
        // one has recorded its fault.
        Build(child, &object->transform(), here);
      }
    }
  }
  if (node.contains("active")) {
    bool active = true;
    if (FieldCodec<bool>::Read(node["active"], active, why))
      object->SetActive(active);
    else
      Fail(shown, "active", why);
  }
  return object;
}

void TemplateBuild::ResolveRefs() {
  for (auto& ref : refs) {
    if (failed()) return;
    // An empty target means the root itself. Other paths are looked up from the root, not from the
    // object that holds the reference.
    GameObject* target = ref.target.empty() ? root : nullptr;
    if (!target) {
      Transform* t = root->transform().Find(ref.target);
      target = t ? &t->gameObject() : nullptr;
    }
    if (!target) {
      Fail(ref.objectPath, ref.field, "no object at \"" + ref.target + "\"");
      return;
    }
    ref.assign(target);
  }
}

// Build recurses once per level, so depth has to be limited before it runs. This walk keeps its
// own stack instead of recursing, so that measuring a very deep template does not use up the call
// stack. The root counts as level 1: with a limit of 2, children pass and grandchildren are a
// fault.
std::optional<std::string> TemplateDepthFault(const Json& root, int limit) {
  std::vector<std::pair<const Json*, int>> open{{&root, 1}};
  while (!open.empty()) {
    // Copied rather than bound by reference, because pop_back destroys the entry.
    const auto [node, depth] = open.back();
    open.pop_back();
    if (depth > limit) return "objects nested deeper than " + std::to_string(limit) + " levels";
    if (!node->is_object()) continue;
    const auto children = node->find("children");
    // Malformed children are passed over here; Build reports them with their object's path.
    if (children == node->end() || !children->is_array()) continue;
    for (const Json& child : *children) open.emplace_back(&child, depth + 1);
  }
  return std::nullopt;
}

GameObject* InstantiateTemplate(const Json& root, std::string_view file, Transform* parent) {
  if (std::optional<std::string> fault = TemplateDepthFault(root)) {
    Log::Error("template " + std::string(file) + ": " + *fault);
    return nullptr;
  }
  World& world = World::Get();
  // Both ways out below must reach EndBatch; a new early return in between would leave the batch
  // open.
  world.BeginBatch();
  TemplateBuild build(file);
  build.root = build.Build(root, parent, "");
  // References are bound only in a tree built without a fault. A null root has always recorded
  // one, so the failure branch below covers it too.
  if (build.root && !build.failed()) build.ResolveRefs();
  if (build.failed()) {
    // Nothing of a refused template may run: it is made inactive before the batch wakes anything.
    if (build.root) {
      build.root->SetActive(false);
      GameObject::Destroy(build.root);
    }
    world.EndBatch();
    Log::Error(build.error());
    return nullptr;
  }
  world.EndBatch();
  return build.root;
}

}  // namespace engine
