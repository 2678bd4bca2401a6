/*
 * Owns the game objects and runs their components' callbacks in creation order. Destruction has
 * two stages: MarkDestroy flags a whole subtree and queues its top object, and DestroyPending
 * later runs the final callbacks, detaches the object and frees the memory, so pointers stay
 * usable for the rest of the frame. Batches put off waking components until the objects built
 * together are complete.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

World& World::Get() {
  static World world;
  return world;
}

GameObject* World::Create(std::string name, Transform* parent) {
  int scene = parent ? parent->gameObject().scene_ : currentScene_;
  auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
  // The pointer stays good when objects_ grows, since only the owning pointers move.
  GameObject* raw = object.get();
  objects_.push_back(std::move(object));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    roots_.push_back(&raw->transform_);
  }
  if (batch_ > 0) NoteBatched(raw);
  return raw;
}

void World::EndBatch() {
  // Batches nest, so only the outermost close wakes objects; a close with no batch open does
  // nothing.
  if (batch_ == 0 || --batch_ > 0) return;
  // The list is moved out first, so a batch opened by a woken component fills a fresh list instead
  // of the one being walked.
  auto objects = std::move(batchObjects_);
  batchObjects_.clear();
  for (GameObject* o : objects) o->inBatch_ = false;
  for (GameObject* o : objects) {
    // Waking an earlier object may have destroyed or deactivated this one.
    if (o->destroyPending_ || !o->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) o->Activate(*o->components_[i]);
  }
}

void World::NoteBatched(GameObject* object) {
  if (object->inBatch_) return;
  object->inBatch_ = true;
  batchObjects_.push_back(object);
}

template <class F>
void World::ForEachComponent(F&& f) {
  // Index loops with the size read each time allow a callback to add objects or components; those
  // appended are reached in the same pass.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    for (std::size_t j = 0; j < o->components_.size(); ++j) {
      // Tested again before each component, because the previous one may have destroyed or
      // deactivated the object.
      if (o->destroyPending_ || !o->activeInHierarchy_) break;
      Component* c = o->components_[j].get();
      if (!c->enabled_ || !c->onEnableCalled_) continue;
      f(*c);
    }
  }
}

void World::CallFixedUpdate() {
  ForEachComponent([](Component& c) {
    if (c.started_) c.FixedUpdate();
  });
}

void World::CallUpdate() {
  ForEachComponent([](Component& c) {
    if (!c.started_) {
      // Only this pass sets the flag, so a component gets no FixedUpdate or LateUpdate before its
      // Start has been called.
      c.started_ = true;
      c.Start();
      // Start may have disabled or destroyed the component, and then its first Update is skipped.
      if (!c.isActiveAndEnabled() || c.gameObject().destroyed()) return;
    }
    c.Update();
  });
}

void World::CallLateUpdate() {
  ForEachComponent([](Component& c) {
    if (c.started_) c.LateUpdate();
  });
}

void World::SendFocus(bool focus) {
  ForEachComponent([focus](Component& c) { c.OnApplicationFocus(focus); });
}

void World::SendPause(bool pause) {
  ForEachComponent([pause](Component& c) { c.OnApplicationPause(pause); });
}

void World::MarkDestroy(GameObject* object) {
  if (!object || object->destroyPending_) return;
  // Children go with their parent; marking them too keeps their updates from running this frame.
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    for (Transform* t : o->transform_.children_) stack.push_back(&t->gameObject());
  }
  // Only the top object is queued, since TearDown reaches the children itself.
  pending_.push_back(object);
}

void World::TearDown(GameObject& object) {
  // Children are torn down before their parent, over a copy of the list because callbacks may
  // change the original.
  for (Transform* child : std::vector<Transform*>(object.transform_.children_)) TearDown(child->gameObject());
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.onEnableCalled_) {
      c.onEnableCalled_ = false;
      c.OnDisable();
    }
    // A component that was never woken gets no OnDestroy.
    if (c.awoken_) c.OnDestroy();
    RoutineRunner::Get().StopAllOf(&c);
    if (destroyListener_) destroyListener_(&c);
  }
  if (destroyListener_) {
    destroyListener_(&object.transform_);
    destroyListener_(&object);
  }
}

void World::DestroyPending() {
  while (!pending_.empty()) {
    auto batch = std::move(pending_);
    pending_.clear();
    for (GameObject* o : batch) {
      TearDown(*o);
      // Detach from the parent (or the roots) so nothing reaches the subtree any more.
      auto& siblings = o->transform_.Siblings();
      std::erase(siblings, &o->transform_);
      // Cleared last, because Siblings() needs the old parent to find the right list.
      o->transform_.parent_ = nullptr;
    }
    std::erase_if(objects_, [](const auto& o) { return o->destroyPending_; });
  }
}

void World::DestroyScene() {
  for (Transform* root : std::vector<Transform*>(roots_)) {
    // Only roots are asked, so everything under a persistent root stays with it.
    if (!root->gameObject().persistent()) MarkDestroy(&root->gameObject());
  }
  DestroyPending();
}

void World::DestroyAll() {
  for (Transform* root : std::vector<Transform*>(roots_)) MarkDestroy(&root->gameObject());
  DestroyPending();
  objects_.clear();
  roots_.clear();
  batchObjects_.clear();
  batch_ = 0;
  // Scene ids start again at 1 for the next run.
  currentScene_ = lastScene_ = 1;
}

}  // namespace engine
