#pragma once
// Templates: JSON trees of objects that the game instantiates (levels, rooms, panels, effects).
//
//   { "name": "Level 1", "active": true,
//     "transform": { "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1] },
//     "components": [ { "type": "LevelController", "zoom": ["Zoom/Face"], ... } ],
//     "children": [ ... ] }
//
// A component type is registered with a field reader. References between objects of one template
// are paths relative to the template root ("" is the root itself, "Body/Hand" a descendant), resolved
// once the whole tree is built. A bad field refuses the whole template with one log line naming the
// file, the object path and the field.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {

using Json = nlohmann::ordered_json;

/// How one field type is read from JSON. Specialise for the game's own records if a nested reader
/// (TemplateReader::ReadObject) is not enough.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& out, std::string& why);
};
template <>
struct FieldCodec<int> {
  static bool Read(const Json& j, int& out, std::string& why);
};
template <>
struct FieldCodec<float> {
  static bool Read(const Json& j, float& out, std::string& why);
};
template <>
struct FieldCodec<double> {
  static bool Read(const Json& j, double& out, std::string& why);
};
template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& out, std::string& why);
};
template <>
struct FieldCodec<Vec2> {
  static bool Read(const Json& j, Vec2& out, std::string& why);
};
template <>
struct FieldCodec<Vec3> {
  static bool Read(const Json& j, Vec3& out, std::string& why);
};
template <>
struct FieldCodec<Color> {
  static bool Read(const Json& j, Color& out, std::string& why);
};
/// Enumerations are stored as their integer values.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const Json& j, E& out, std::string& why) {
    int v = 0;
    if (!FieldCodec<int>::Read(j, v, why)) return false;
    out = static_cast<E>(v);
    return true;
  }
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, std::string& why) {
    if (!j.is_array()) {
      why = "expected an array";
      return false;
    }
    std::vector<T> items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(j[i], items[i], why)) {
        why = "item " + std::to_string(i) + ": " + why;
        return false;
      }
    }
    out = std::move(items);
    return true;
  }
};

class TemplateBuild;

/// Reads the fields of one component (or one nested record) of a template.
class TemplateReader {
 public:
  TemplateReader(TemplateBuild& build, const Json& fields, std::string objectPath, std::string fieldPrefix);

  const Json& fields() const { return fields_; }
  bool Has(std::string_view key) const { return fields_.is_object() && fields_.contains(key); }

  /// Reads the field if present; a value of the wrong kind refuses the template.
  template <class T>
  void Read(std::string_view key, T& out) {
    if (!Has(key)) return;
    std::string why;
    if (!FieldCodec<T>::Read(fields_.at(std::string(key)), out, why)) Fail(key, why);
  }
  /// Like Read, but a missing field refuses the template too.
  template <class T>
  void ReadRequired(std::string_view key, T& out) {
    if (!Has(key)) {
      Fail(key, "missing");
      return;
    }
    Read(key, out);
  }
  /// Reads a nested record with its own reader.
  void ReadObject(std::string_view key, const std::function<void(TemplateReader&)>& read);
  /// Reads an array of nested records.
  template <class T>
  void ReadObjectList(std::string_view key, std::vector<T>& out,
                      const std::function<void(TemplateReader&, T&)>& read) {
    if (!Has(key)) return;
    const Json& arr = fields_.at(std::string(key));
    if (!arr.is_array()) {
      Fail(key, "expected an array");
      return;
    }
    std::vector<T> items(arr.size());
    for (std::size_t i = 0; i < arr.size(); ++i) {
      TemplateReader sub(build_, arr[i], objectPath_, Join(key) + "[" + std::to_string(i) + "]");
      if (!arr[i].is_object()) {
        sub.FailSelf("expected an object");
        continue;
      }
      read(sub, items[i]);
    }
    out = std::move(items);
  }

  /// A reference to an object of the same template, by path from the template root; resolved later.
  void ReadRef(std::string_view key, GameObject*& out);
  void ReadRef(std::string_view key, Transform*& out);
  template <class T>
  void ReadRef(std::string_view key, T*& out) {
    static_assert(std::is_base_of_v<Component, T>);
    // References resolve after this reader is gone: the failure goes to the build directly.
    ReadRefWith(key, [&out, fail = FailureFor(key)](GameObject* g) {
      out = g ? g->GetComponent<T>() : nullptr;
      if (g && !out) fail("the object has no such component");
    });
  }
  template <class T>
  void ReadRefList(std::string_view key, std::vector<T*>& out);

  /// Refuses the template because of this field.
  void Fail(std::string_view key, std::string_view why);
  bool failed() const;

 private:
  friend class TemplateBuild;
  std::string Join(std::string_view key) const;
  void FailSelf(std::string_view why);
  /// Refuses the template because of this field, callable after the reader is gone.
  std::function<void(std::string_view)> FailureFor(std::string_view key) const;
  void ReadRefWith(std::string_view key, std::function<void(GameObject*)> assign);
  void ReadRefListWith(std::string_view key, std::function<void(std::size_t)> resize,
                       std::function<void(std::size_t, GameObject*)> assign);

  TemplateBuild& build_;
  const Json& fields_;
  std::string objectPath_;
  std::string prefix_;
};

template <class T>
void TemplateReader::ReadRefList(std::string_view key, std::vector<T*>& out) {
  ReadRefListWith(
      key, [&out](std::size_t n) { out.assign(n, nullptr); },
      [&out, fail = FailureFor(key)](std::size_t i, GameObject* g) {
        if constexpr (std::is_same_v<T, GameObject>) {
          out[i] = g;
        } else if constexpr (std::is_same_v<T, Transform>) {
          out[i] = g ? &g->transform() : nullptr;
        } else {
          out[i] = g ? g->GetComponent<T>() : nullptr;
          if (g && !out[i]) fail("the object has no such component");
        }
      });
}

/// Maps component type names to their factory and field reader.
class ComponentRegistry {
 public:
  using Make = std::function<Component*(GameObject&)>;
  using ReadFields = std::function<void(Component&, TemplateReader&)>;

  template <class T>
  static void Register(const std::string& type, std::function<void(T&, TemplateReader&)> read = {}) {
    Add(
        type, [](GameObject& g) -> Component* { return g.AddComponent<T>(); },
        [read](Component& c, TemplateReader& r) {
          if (read) read(static_cast<T&>(c), r);
        });
  }
  static bool Has(const std::string& type);

 private:
  friend class TemplateBuild;
  static void Add(const std::string& type, Make make, ReadFields read);
};

/// The deepest chain of objects a template may hold (the root is level 1). The builder and the
/// readers that walk a template's tree recurse once per level, so a deeper tree is refused first.
inline constexpr int kMaxTemplateDepth = 64;

/// Why `root`'s objects nest deeper than `limit` levels through their "children" ("objects nested
/// deeper than 64 levels"), or nullopt. Walks the tree without recursion.
std::optional<std::string> TemplateDepthFault(const Json& root, int limit = kMaxTemplateDepth);

/// Builds an object tree from template JSON. `file` names the template in error messages.
/// Returns null (and logs one line) if any field is bad or the tree is deeper than kMaxTemplateDepth;
/// nothing of a refused template runs.
GameObject* InstantiateTemplate(const Json& root, std::string_view file, Transform* parent);

}  // namespace engine
