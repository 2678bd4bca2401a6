#pragma once
// The effect pools of the run, one per template, built once at start and kept across scenes: flying
// cash icons (pool 0), the sparkle over a chosen look (1), the puff of a spawned object (2) and the
// touch ripple (3). Every scene change returns all of them at once. It also runs the reward fly: a
// burst of cash icons that jump out of a button, fly to the cash counter and make it count up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace engine {
class Text;
}

namespace makeover {

class ObjectPoolerHaveScript;
class UnitParent;

/// One pool of the configuration: the template (a resource path) and how many copies to make at start.
struct UnitPoolerHaveScript {
  std::string unit;
  int amount = 0;
};

class ObjectPoolManagerHaveScript : public engine::Component {
 public:
  enum Pool : int { CASH = 0, SPARKLE = 1, SPAWN = 2, TOUCH = 3 };
  static constexpr const char* kCashIconPath = "PrefabManager/Effects/CashIcon";
  static constexpr const char* kSparklePath = "PrefabManager/Effects/SelectSparkle";
  static constexpr const char* kSpawnPuffPath = "PrefabManager/Effects/SpawnPuff";
  static constexpr const char* kTouchRipplePath = "PrefabManager/Effects/TouchRipple";
  /// The four pools of the game, in order.
  static std::vector<UnitPoolerHaveScript> DefaultPools();

  static inline ObjectPoolManagerHaveScript* Instance = nullptr;

  /// Makes the manager (kept across scenes, with its own canvas over every screen) with `pools`
  /// unless one lives already; returns the live one.
  static ObjectPoolManagerHaveScript* Spawn(std::vector<UnitPoolerHaveScript> pools = DefaultPools());

  std::vector<ObjectPoolerHaveScript*> listPooler;
  std::vector<UnitPoolerHaveScript> unitPooler;
  std::vector<ObjectPoolerHaveScript*> AllPool;
  /// The object made last for a pool.
  engine::GameObject* go = nullptr;

  /// Builds the pools of `unitPooler`.
  void Init();
  /// Returns every pooled object (and stops the reward flies in the air).
  void ClearAllPool();
  /// A free object of pool `index`, or null (logged) for a pool that does not exist.
  UnitParent* Take(int index);

  /// Starts the reward fly: `amount` objects of pool `indexResources` leave `startPos` 0.1 s apart,
  /// jump aside, wait `timeDelay`, and fly to `textDisplayResources`, `speedMove` seconds per world
  /// unit; the first to arrive starts the count on the label, the last runs `_callback`.
  void SpawnResources(int indexResources, engine::Vec2 startPos, engine::Vec2 scale, engine::Text* textDisplayResources,
                      int amount, bool randomPos, float timeDelay, float speedMove, std::function<void()> _callback);
  /// Reward flies still running.
  int FliesInTheAir() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Burst;
  engine::Routine delaySpawnResources(std::shared_ptr<Burst> burst);
  void Launch(const std::shared_ptr<Burst>& burst);
  void Arrive(const std::shared_ptr<Burst>& burst, UnitParent& unit);
  void DisplayTextResources(const std::shared_ptr<Burst>& burst);

  std::vector<std::weak_ptr<Burst>> bursts_;
};

}  // namespace makeover
