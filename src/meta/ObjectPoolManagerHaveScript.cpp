/*
 * Keeps one pool of reusable effect objects for each configured template and runs the reward fly,
 * in which icons scatter from a point and travel to a label. SpawnResources records the request in
 * a Burst and starts a routine that launches the icons one after another. Launch moves each icon
 * in two tweens, and Arrive counts the landings: the first starts the sound and the cash count-up,
 * the last runs the callback. ClearAllPool cancels whatever is still flying.
 */
#include "meta/ObjectPoolManagerHaveScript.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "meta/MusicManager.h"
#include "meta/ObjectPoolerHaveScript.h"
#include "meta/UnitParent.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace makeover {

namespace {
// Over every screen, the loading panel included: icons fly over the result panel.
constexpr int kCanvasSortingOrder = 100;
// An index into MusicManager's effect clips, so this is "Sounds/sound_8".
constexpr int kCashArrivalSound = 8;
constexpr float kCountSeconds = 0.5f;
}  // namespace

// The state of one fly, shared by its routine and the tween callbacks of its icons. They own it
// through shared pointers while bursts_ only watches it, so it goes away once the last of them
// lets go.
struct ObjectPoolManagerHaveScript::Burst {
  int indexResources = 0;
  engine::Vec2 startPos, scale;
  engine::Ref<engine::Text> label;
  int amount = 1;
  bool randomPos = false;
  float timeDelay = 0, speedMove = 0;
  std::function<void()> callback;
  int arrivals = 0;
  int launched = 0;
  bool cancelled = false;
  engine::RoutineHandle routine;
};

// The order is the pool index used by Take and SpawnResources. The cash icon must stay first,
// because the label code treats index 0 as cash.
std::vector<UnitPoolerHaveScript> ObjectPoolManagerHaveScript::DefaultPools() {
  return {{kCashIconPath, 5}, {kSparklePath, 6}, {kSpawnPuffPath, 4}, {kTouchRipplePath, 3}};
}

// When a manager already lives it is returned as it is, and `pools` is ignored.
ObjectPoolManagerHaveScript* ObjectPoolManagerHaveScript::Spawn(std::vector<UnitPoolerHaveScript> pools) {
  if (Instance) return Instance;
  engine::GameObject* object = engine::GameObject::Create("ObjectPoolManagerHaveScript");
  // The interface effects draw on the manager's own canvas; the world effects under it draw in the
  // world as usual.
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kCanvasSortingOrder);
  object->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
  // The object is inactive while the component is added, so that Awake runs only at the activation
  // below. Awake builds the pools from unitPooler, which must be filled by then.
  object->SetActive(false);
  auto* manager = object->AddComponent<ObjectPoolManagerHaveScript>();
  manager->unitPooler = std::move(pools);
  object->SetActive(true);
  return manager;
}

void ObjectPoolManagerHaveScript::Awake() {
  // A duplicate leaves before Init and so builds no pools of its own.
  if (Instance && Instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  Init();
  Instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void ObjectPoolManagerHaveScript::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ObjectPoolManagerHaveScript::Init() {
  for (const UnitPoolerHaveScript& entry : unitPooler) {
    // The pool object is named after the last part of the path: "Effects/Spark" gives "Spark", and
    // a path without a slash is used whole.
    const std::size_t slash = entry.unit.rfind('/');
    go = engine::GameObject::Create(slash == std::string::npos ? entry.unit : entry.unit.substr(slash + 1),
                                    &transform());
    auto* pooler = go->AddComponent<ObjectPoolerHaveScript>();
    pooler->unitPooledObject = entry.unit;
    pooler->InitializeUnit(entry.amount);
    // Pools are appended in the order of unitPooler, which makes an entry's position there its
    // index for Take.
    listPooler.push_back(pooler);
    AllPool.push_back(pooler);
  }
}

UnitParent* ObjectPoolManagerHaveScript::Take(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= listPooler.size()) {
    engine::Log::Error("no effect pool " + std::to_string(index) + " (there are " +
                       std::to_string(listPooler.size()) + ")");
    return nullptr;
  }
  return listPooler[static_cast<std::size_t>(index)]->GetUnitPooledObject();
}

void ObjectPoolManagerHaveScript::ClearAllPool() {
  // A fly still in the air goes with its icons: nothing of it may land in the next scene.
  for (const std::weak_ptr<Burst>& weak : bursts_) {
    if (std::shared_ptr<Burst> burst = weak.lock()) {
      // The flag is set as well as stopping the routine, since tween callbacks hold the burst too
      // and test it before they go on. A cancelled fly never runs its callback.
      burst->cancelled = true;
      if (burst->routine) StopRoutine(burst->routine);
    }
  }
  bursts_.clear();
  for (ObjectPoolerHaveScript* pool : AllPool) {
    for (engine::Transform* child : pool->transform().children()) {
      // Launch sets the icon's transform as the tween target, so killing by the child transform
      // ends both legs of its flight. The objects are hidden, not destroyed, and stay in their
      // pools.
      engine::Tweens::Get().KillTarget(child);
      child->gameObject().SetActive(false);
    }
  }
}

// Counts flies, not icons, and includes icons not launched yet: a fly of 5 with 3 landed still
// counts as one.
int ObjectPoolManagerHaveScript::FliesInTheAir() const {
  return static_cast<int>(std::count_if(bursts_.begin(), bursts_.end(), [](const std::weak_ptr<Burst>& b) {
    auto burst = b.lock();
    return burst && !burst->cancelled && burst->arrivals < burst->amount;
  }));
}

// ---- reward fly ----

void ObjectPoolManagerHaveScript::SpawnResources(int indexResources, engine::Vec2 startPos, engine::Vec2 scale,
                                                 engine::Text* textDisplayResources, int amount, bool randomPos,
                                                 float timeDelay, float speedMove, std::function<void()> _callback) {
  if (indexResources < 0 || static_cast<std::size_t>(indexResources) >= listPooler.size()) {
    engine::Log::Error("reward fly: no effect pool " + std::to_string(indexResources));
    return;
  }
  auto burst = std::make_shared<Burst>();
  burst->indexResources = indexResources;
  burst->startPos = startPos;
  burst->scale = scale;
  burst->label = textDisplayResources;
  // An amount of 0 or less becomes 1, so the fly still has a landing that can run the callback.
  burst->amount = std::max(amount, 1);
  burst->randomPos = randomPos;
  burst->timeDelay = timeDelay;
  burst->speedMove = speedMove;
  burst->callback = std::move(_callback);
  // Finished flies are dropped from the list here, which keeps it from growing with each reward.
  std::erase_if(bursts_, [](const std::weak_ptr<Burst>& b) { return b.expired(); });
  bursts_.push_back(burst);
  // The handle is kept so that ClearAllPool can stop launches that are still to come.
  burst->routine = StartRoutine(delaySpawnResources(burst));
}

engine::Routine ObjectPoolManagerHaveScript::delaySpawnResources(std::shared_ptr<Burst> burst) {
  // The label goes back to the old total first, so that the count-up at the first landing starts
  // from what the player sees.
  if (burst->indexResources == 0 && burst->label)
    burst->label->SetText(std::to_string(DataParamManager::totalCashBefore));
  while (!burst->cancelled) {
    Launch(burst);
    // The test comes before the wait, so nothing is waited for after the last icon: an amount of 3
    // makes three launches with two waits between them.
    if (++burst->launched >= burst->amount) break;
    co_await DataParamManager::GETTIME0_1S;
  }
}

void ObjectPoolManagerHaveScript::Launch(const std::shared_ptr<Burst>& burst) {
  UnitParent* unit = Take(burst->indexResources);
  if (!unit) return;
  const engine::Vec3 start{burst->startPos.x, burst->startPos.y, 0};
  // Position and scale are set before the icon is activated, so it does not show where its last
  // flight left it.
  unit->SetWorldPosition(start);
  unit->transform().SetLocalScale({burst->scale.x, burst->scale.y, 0});
  unit->gameObject().SetActive(true);

  // Without a label the icon scatters and then returns to its start.
  const engine::Vec3 target = burst->label ? EffectWorldPosition(burst->label->gameObject()) : start;
  engine::Vec3 scatter = start;
  if (burst->randomPos) {
    scatter.x += engine::Random::Range(-1.0f, 1.0f);
    scatter.y += engine::Random::Range(-1.0f, 1.0f);
  } else {
    scatter.x += engine::Random::Range(-0.3f, 0.3f);
  }

  // The icon or the manager may be destroyed during the flight, so the tween callbacks hold
  // checked references instead of raw pointers.
  engine::Ref<UnitParent> icon(unit);
  engine::Ref<ObjectPoolManagerHaveScript> self(this);
  auto get = [icon] { return icon ? icon->WorldPosition() : engine::Vec3{}; };
  auto set = [icon](engine::Vec3 p) {
    if (icon) icon->SetWorldPosition(p);
  };
  engine::TweenManager& tweens = engine::Tweens::Get();
  // The duration is distance times speedMove, so a larger speedMove means a slower icon: a
  // distance of 4 at 0.2 takes 0.8 seconds.
  tweens.ToVec3(get, set, scatter, engine::Distance(start.xy(), scatter.xy()) * burst->speedMove)
      .SetEase(engine::Ease::OutBack)
      .SetTarget(&unit->transform())
      .OnComplete([=, &tweens] {
        // The second leg is created only when the first ends, and timeDelay holds the icon at its
        // scatter point before it leaves for the target.
        if (!icon || burst->cancelled) return;
        tweens.ToVec3(get, set, target, engine::Distance(scatter.xy(), target.xy()) * burst->speedMove)
            .SetDelay(burst->timeDelay)
            .SetEase(engine::Ease::InBack)
            .SetTarget(&icon->transform())
            .OnComplete([=] {
              if (self && icon && !burst->cancelled) self->Arrive(burst, *icon.get());
            });
      });
}

void ObjectPoolManagerHaveScript::Arrive(const std::shared_ptr<Burst>& burst, UnitParent& unit) {
  // The count before this landing tells first from last. With an amount of 3, 0 starts the sound
  // and the count-up and 2 runs the callback; with an amount of 1, the same landing does both.
  const int before = burst->arrivals++;
  if (before == 0) {
    if (MusicManager::instance) MusicManager::instance->PlaySoundOther(true, kCashArrivalSound);
    DisplayTextResources(burst);
  }
  if (before + 1 == burst->amount && burst->callback) burst->callback();
  unit.OnClose();
}

void ObjectPoolManagerHaveScript::DisplayTextResources(const std::shared_ptr<Burst>& burst) {
  if (burst->indexResources != 0 || !burst->label) return;
  // The new total is read at the first landing, so the reward must be in the save data by then.
  // With 100 before and 150 saved, the label counts from 100 to 150; without a DataManager both
  // ends are equal.
  const int to = DataManager::instance ? DataManager::instance->SaveData().totalCash : DataParamManager::totalCashBefore;
  // The getter, the setter and the update step work on this one number, which must outlive this
  // method.
  auto value = std::make_shared<int>(DataParamManager::totalCashBefore);
  engine::Ref<engine::Text> label = burst->label;
  engine::Tweens::Get()
      .ToInt([value] { return *value; }, [value](int v) { *value = v; }, to, kCountSeconds)
      .SetTarget(&label->gameObject())
      .OnUpdate([label, value] {
        if (label) label->SetText(std::to_string(*value));
      })
      .OnComplete([label, to] {
        if (label) label->SetText(std::to_string(to));
      });
}

}  // namespace makeover
