/*
 * Drives objects and components through waking, enabling and disabling, and starts their routines;
 * creation and destruction are handed to World. RefreshActive caches each object's active state
 * and pushes changes down the tree, calling Activate or Deactivate per component, while
 * onEnableCalled_ pairs each OnEnable with one OnDisable. During a World batch only the flags
 * change here and the hooks are held back.
 */
#include "platform/core/game_object.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

GameObject::GameObject(std::string name, int scene)
    : name_(std::move(name)), transform_(*this), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Get().Create(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) { World::Get().MarkDestroy(object); }

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Transform* root = &object->transform_;
  while (root->parent()) root = root->parent();
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // Each object stores its own scene number, so the whole tree is marked, not just the root; 0
    // is what persistent() tests.
    t->gameObject().scene_ = 0;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  World::Get().ForEachObject([&](GameObject& o) {
    if (!found && !o.destroyPending_ && o.activeInHierarchy_ && o.name_ == name) found = &o;
  });
  return found;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  if (World::Get().batching()) {
    World::Get().NoteBatched(this);
  } else if (activeInHierarchy_) {
    Activate(c);
  }
}

void GameObject::Activate(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Checked after Awake, which may itself disable the component or deactivate or destroy the
  // object.
  if (c.enabled_ && activeInHierarchy_ && !c.onEnableCalled_ && !destroyPending_) {
    // Set before the hook so isActiveAndEnabled() is already true inside OnEnable and a nested
    // call cannot run it twice.
    c.onEnableCalled_ = true;
    c.OnEnable();
  }
}

void GameObject::Deactivate(Component& c) {
  if (c.onEnableCalled_) {
    c.onEnableCalled_ = false;
    c.OnDisable();
  }
  // Runs for disabled components too: SetEnabled(false) leaves routines alone, deactivating the
  // object ends them.
  RoutineRunner::Get().StopAllOf(&c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // Descendants depend only on this result, so an unchanged one ends the walk; activating a child
  // of an inactive parent changes just its own flag.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (!World::Get().batching()) {
    // Walked by index because a hook may add components and reallocate the vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      if (now) {
        Activate(*components_[i]);
      } else {
        Deactivate(*components_[i]);
      }
      if (activeInHierarchy_ != now) return;  // a hook flipped it back; that call handled the rest
    }
  }
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
    transform_.children_[i]->gameObject().RefreshActive(activeInHierarchy_);
  }
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && onEnableCalled_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is already stored, so Activate will honour it once the object becomes active.
  if (!owner_ || !owner_->activeInHierarchy() || World::Get().batching()) return;
  if (enabled) {
    owner_->Activate(*this);
  } else if (onEnableCalled_) {
    onEnableCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_ || !owner_->activeInHierarchy() || owner_->destroyed()) {
    Log::Warning("a routine cannot start on inactive object \"" + (owner_ ? owner_->name() : std::string()) +
                 "\"");
    return {};
  }
  return RoutineRunner::Get().Start(std::move(routine), this);
}

namespace {
// The callback is taken by value so that it lives in the coroutine frame across the wait; a
// reference could dangle.
Routine CallLater(std::function<void()> fn, float delay) {
  co_await WaitForSeconds{delay};
  fn();
}
Routine CallRepeating(std::function<void()> fn, float delay, float interval) {
  // Delay 2 and interval 0.5 call at about 2, 2.5 and 3 seconds; a delay of 0 or less skips the
  // first wait.
  if (delay > 0) co_await WaitForSeconds{delay};
  for (;;) {
    fn();
    // An interval of 0 would call every frame, which is what repeating at "no interval" means.
    if (interval > 0) {
      co_await WaitForSeconds{interval};
    } else {
      co_await NextFrame{};
    }
  }
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
  return StartRoutine(CallLater(std::move(fn), delay));
}

RoutineHandle Component::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
  return StartRoutine(CallRepeating(std::move(fn), delay, interval));
}

void Component::StopRoutine(RoutineHandle handle) { RoutineRunner::Get().Stop(handle); }
void Component::StopAllRoutines() { RoutineRunner::Get().StopAllOf(this); }

}  // namespace engine
