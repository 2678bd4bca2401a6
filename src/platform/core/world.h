#pragma once
// Every live object of the run, in creation order, with the scene each belongs to, and the passes
// of the frame loop over their components.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace engine {

class World {
 public:
  static World& Get();

  GameObject* Create(std::string name, Transform* parent);
  /// Id of the scene new root objects join (0 is the persistent root).
  int currentScene() const { return currentScene_; }
  /// Starts a new scene id; objects made from now on belong to it.
  int BeginScene() { return currentScene_ = ++lastScene_; }

  const std::vector<Transform*>& roots() const { return roots_; }
  std::size_t objectCount() const { return objects_.size(); }
  template <class F>
  void ForEachObject(F&& f) const {
    for (std::size_t i = 0; i < objects_.size(); ++i) f(*objects_[i]);
  }

  /// While a batch is open (a template being built), components are not woken; closing the last
  /// batch wakes every active object made in it, in creation order.
  void BeginBatch() { ++batch_; }
  void EndBatch();
  bool batching() const { return batch_ > 0; }
  /// Components added to this object during the batch are woken when it closes.
  void NoteBatched(GameObject* object);

  void CallFixedUpdate();
  void CallUpdate();
  void CallLateUpdate();
  void SendFocus(bool focus);
  void SendPause(bool pause);

  void MarkDestroy(GameObject* object);
  /// Destroys every object marked so far (and those their OnDestroy marks).
  void DestroyPending();
  /// Destroys every object that is not persistent (a scene change).
  void DestroyScene();
  /// Destroys everything (the end of the run).
  void DestroyAll();

  /// Called with the address of each object, transform and component that is destroyed,
  /// so services that hold targets (tweens) can let go of them.
  using DestroyListener = std::function<void(const void*)>;
  void SetDestroyListener(DestroyListener listener) { destroyListener_ = std::move(listener); }

 private:
  friend class GameObject;
  friend class Transform;
  template <class F>
  void ForEachComponent(F&& f);
  void TearDown(GameObject& object);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<GameObject*> pending_;
  std::vector<GameObject*> batchObjects_;
  DestroyListener destroyListener_;
  int currentScene_ = 1;
  int lastScene_ = 1;
  int batch_ = 0;
};

}  // namespace engine
