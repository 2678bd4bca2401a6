#include "app/PlayScene.h"

#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "ads/AdsManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "gameplay/ResultPanel.h"
#include "meta/MusicManager.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/SharedTemplates.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/spline_path_follower.h"

namespace makeover {

namespace {

constexpr engine::Color kBackground{0.99f, 0.89f, 0.92f, 1};
constexpr int kStageMarkers = 3;
constexpr int kToolSorting = 40;

// Picture backgrounds, one of which the finished level is photographed on.
const std::vector<engine::Color> kColorForCam = {
    {0.99f, 0.89f, 0.92f, 1}, {0.86f, 0.93f, 0.99f, 1}, {0.93f, 0.98f, 0.88f, 1}, {1.0f, 0.95f, 0.84f, 1}};

// The analytics names of the steps, picked by a step's indexNameSubStep.
const std::vector<std::string> kNameSubStep = {"wash",  "scrub",     "mask",   "paint", "makeup",
                                               "hair",  "eyes",      "lashes", "brows", "lips",
                                               "nails", "accessory", "dress",  "tap",   "spawn"};

// The result effect's path from the view's centre, at the whole view's size: up the left side, over
// the top and down the right.
const std::vector<engine::Vec3> kResultPath = {
    {-4.3f, -7.5f, 0}, {-3.6f, -1.0f, 0}, {-2.2f, 5.0f, 0}, {0.6f, 7.2f, 0}, {3.3f, 4.0f, 0}, {4.2f, -7.5f, 0}};

// Cash for each stage, by stage number.
const std::vector<int> kRewardStage = {100, 150, 200, 250, 300};

engine::Camera* MakeCamera() {
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  object->transform().SetPosition({0, 0, -10});
  auto* cam = object->AddComponent<engine::Camera>();
  cam->SetOrthographicSize(kPlayCameraSize);
  cam->SetBackgroundColor(kBackground);
  return cam;
}

engine::GameObject* MakeHand() {
  engine::GameObject* hand = engine::GameObject::Create("Hand");
  auto* sprite = hand->AddComponent<engine::SpriteRenderer>();
  sprite->SetSprite("Sprites/UI/hand_pointer");
  sprite->SetSortingOrder(kToolSorting + 10);
  hand->SetActive(false);
  return hand;
}

// The tool effects in the order the levels' indexVFX count them: soap bubbles, sparkles, paint
// drops and foam.
std::vector<engine::ParticleSystem*> MakeToolEffects() {
  struct Look {
    const char* name;
    const char* sprite;
    float size, speed, rate, gravity;
  } looks[] = {
      {"Bubbles", "Sprites/Tools/bubbles", 0.35f, 0.8f, 14, -0.4f},
      {"Sparkles", "Sprites/UI/sparkle", 0.3f, 1.2f, 12, 0},
      {"Drops", "Sprites/UI/circle", 0.18f, 0.6f, 18, 2.5f},
      {"Foam", "Sprites/UI/circle", 0.45f, 0.4f, 10, -0.2f},
  };
  std::vector<engine::ParticleSystem*> effects;
  for (const Look& look : looks) {
    engine::GameObject* object = engine::GameObject::Create(look.name);
    auto* ps = object->AddComponent<engine::ParticleSystem>();
    ps->SetSprite(engine::Sprites::Load(look.sprite));
    ps->SetSortingOrder(kToolSorting - 1);
    ps->settings.startSize = {look.size * 0.6f, look.size};
    ps->settings.startSpeed = {look.speed * 0.5f, look.speed};
    ps->settings.emissionRate = look.rate;
    ps->settings.gravity = look.gravity;
    ps->settings.startLifetime = {0.5f, 1.0f};
    ps->settings.shapeRadius = 0.2f;
    object->SetActive(false);
    effects.push_back(ps);
  }
  return effects;
}

// The effect that runs over the finished character before its picture: a glittering comet with a
// trail of sparkles, along a path that sweeps up one side of the character and down the other.
engine::GameObject* MakeResultEffect() {
  engine::GameObject* effect = engine::GameObject::Create("EffectResult");
  auto* comet = effect->AddComponent<engine::SpriteRenderer>();
  comet->SetSprite("Sprites/UI/comet");
  comet->SetSortingOrder(kToolSorting + 20);
  engine::GameObject* trail = engine::GameObject::Create("Trail", &effect->transform());
  auto* ps = trail->AddComponent<engine::ParticleSystem>();
  ps->SetSprite(engine::Sprites::Load("Sprites/UI/sparkle"));
  ps->SetSortingOrder(kToolSorting + 19);
  ps->settings.emissionRate = 40;
  ps->settings.startLifetime = {0.4f, 0.8f};
  ps->settings.startSpeed = {0.2f, 0.8f};
  ps->settings.startSize = {0.2f, 0.45f};
  ps->settings.startColor = {1, 0.95f, 0.7f, 1};
  ps->settings.startColorMax = {1, 0.75f, 0.9f, 1};
  ps->settings.randomColor = true;
  ps->settings.endSizeScale = 0.2f;
  effect->AddComponent<engine::SplinePathFollower>();
  effect->SetActive(false);
  return effect;
}

}  // namespace

void BuildPlayScene() {
  RegisterGameplayComponents();
  RegisterSharedTemplates();
  RegisterResultPanel();
  // Started straight in "Play" (a developer's shortcut), the run has no holder or catalogue yet.
  if (!DataManager::instance) DataManager::Spawn();
  if (DataParamManager::createLevel.info.empty()) DataParamManager::LoadInfoLevelFunc();
  AdsManager::Spawn();
  MusicManager::Spawn();
  ObjectPoolManagerHaveScript::Spawn();

  MakeCamera();
  engine::GameObject* hand = MakeHand();
  std::vector<engine::ParticleSystem*> effects = MakeToolEffects();
  GamePlayUIManager::Create(kStageMarkers);

  // Made inactive so that its scene values are in place when it wakes and makes the level.
  engine::GameObject* object = engine::GameObject::Create("GamePlayManager");
  object->SetActive(false);
  auto* gm = object->AddComponent<GamePlayManager>();
  gm->ColorForCam = kColorForCam;
  gm->lm = kTargetAreaMask;
  gm->particleEffect = effects;
  gm->hand = hand;
  gm->nameSubStep = kNameSubStep;
  gm->rewardStage = kRewardStage;
  gm->effectResult = MakeResultEffect();
  gm->pathEffectResult = kResultPath;
  object->SetActive(true);
}

}  // namespace makeover
