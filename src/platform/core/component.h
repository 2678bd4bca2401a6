#pragma once
// The base of every behaviour attached to an object. The frame loop calls the hooks:
// Awake once when the object is first active, OnEnable/OnDisable as it becomes active and enabled
// or stops being so, Start before its first Update, Update/LateUpdate/FixedUpdate while active and
// enabled, OnDestroy when the object goes (if it was ever awake), and the application's focus and
// pause changes.

#include <functional>

#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  virtual void OnApplicationPause(bool /*pause*/) {}

  /// Starts a routine owned by this component (refused, with a log line, while the object is inactive).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  /// Calls `fn` once after `delay` seconds of scaled time.
  RoutineHandle Invoke(std::function<void()> fn, float delay);
  /// Calls `fn` after `delay`, then every `interval` seconds of scaled time, until stopped.
  RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float interval);

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;
};

}  // namespace engine
