#pragma once
// Scene objects: a name, an active flag, a transform and components. Objects belong to the scene
// that was current when they were made, or to the persistent root after DontDestroyOnLoad.
// Destroy is deferred to the end of the frame, so an object may destroy itself in its own Update.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace engine {

class GameObject {
 public:
  /// Makes an object in the current scene (or under `parent`, whose scene it joins).
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  /// Marks the object and its children for destruction at the end of the frame.
  static void Destroy(GameObject* object);
  /// Moves a root object (or the root of the given object) to the persistent root: it survives scene changes.
  static void DontDestroyOnLoad(GameObject* object);
  /// The first active object with this name, or null.
  static GameObject* Find(std::string_view name);

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  /// Marked for destruction (it still exists until the end of the frame).
  bool destroyed() const { return destroyPending_; }
  bool persistent() const { return scene_ == 0; }
  int scene() const { return scene_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// Searches this object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// A token that expires when the object is deleted; lets callbacks check the object is still there.
  std::weak_ptr<void> lifeToken() const { return life_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(std::string name, int scene);
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);
  void Activate(Component& c);
  void Deactivate(Component& c);

  std::string name_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  int scene_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool inBatch_ = false;
};

/// A borrowed pointer that knows whether its object still exists.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : ptr_(p) {  // NOLINT: implicit on purpose, like a pointer
    if (p) token_ = ObjectOf(p)->lifeToken();
  }
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  static const GameObject* ObjectOf(const GameObject* g) { return g; }
  static const GameObject* ObjectOf(const Component* c) { return &c->gameObject(); }
  static const GameObject* ObjectOf(const Transform* t) { return &t->gameObject(); }
  T* ptr_ = nullptr;
  std::weak_ptr<void> token_;
};

}  // namespace engine
