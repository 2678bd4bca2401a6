/*
 * Builds the three scenes that lead up to play. Each builder calls InstallSceneFlow first, then
 * creates its objects in the current scene. Startup makes the run's managers, then hands over
 * either to a direct load of "Play" or to the update check. Loading leaves the step to the menu to
 * its panel, and Menu puts the panel factories, the video service and the map's ends in place
 * before it creates the menu screen.
 */
#include "app/FlowScenes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "ads/CheckUpdateGame.h"
#include "ads/GDPRScript.h"
#include "app/AutoplayBot.h"
#include "app/AutoplayBotMenu.h"
#include "app/ContactSheet.h"
#include "app/MenuScreens.h"
#include "analytics/publisher/VelquinMain.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/EventManager.h"
#include "ads/AdsManager.h"
#include "gameplay/GalleryPanel.h"
#include "meta/CameraDrag.h"
#include "meta/CheckResolutionManager.h"
#include "meta/LoadingPanel.h"
#include "meta/MenuUIManager.h"
#include "meta/MusicManager.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/RoomPanel.h"
#include "meta/SceneFlow.h"
#include "meta/UIParent.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/resources/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace makeover {

namespace {

constexpr engine::Color kMenuBackground{0.99f, 0.89f, 0.92f, 1};

engine::GameObject* MakeCamera(engine::Color background) {
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  object->transform().SetPosition({0, 0, -10});
  auto* cam = object->AddComponent<engine::Camera>();
  // The orthographic size is half the view's height: 9.6 gives 19.2 units, and on a 1080 by 1920
  // screen a width of 19.2 * 1080 / 1920 = 10.8, the same figure as kMenuMapHalfWidth.
  cam->SetOrthographicSize(9.6f);
  cam->SetBackgroundColor(background);
  return object;
}

// The developer's shortcut: straight into the level, as the menu's play button would start it.
class StraightToPlay : public engine::Component {
 public:
  explicit StraightToPlay(int level) : level_(level) {}
  // This waits for Start because while the builder runs the holder has not woken, so
  // DataManager::instance may still be null and the gallery list would be skipped.
  void Start() override {
    DataParamManager::LoadInfoLevelFunc();
    if (DataManager::instance) DataManager::instance->CreatGalleryList();
    LoadingPanel::firstLoadDone = true;
    // Levels count from 1 on the command line and from 0 here: --level 3 sets index 2. RunGame has
    // already turned down numbers past the catalogue.
    DataParamManager::currentLevel = level_ - 1;
    engine::SceneManager::LoadScene("Play");
  }

 private:
  int level_;
};

}  // namespace

void BuildStartupScene(const Options& options) {
  InstallSceneFlow();
  // The consent object, inactive until remote configuration asks for the consent step. (The holder
  // becomes the instance only when the scene's objects wake, after this builder.)
  DataManager::Spawn()->SetGDPR(GDPRScript::Spawn());
  EventManager::Spawn();
  MusicManager::Spawn();
  ObjectPoolManagerHaveScript::Spawn();
  AdsManager::Spawn();
  VelquinMain::Spawn();
  // The bots and the contact sheet are made before the early return below, so a run started with
  // --level gets them too.
  if (options.autoplay > 0) AutoplayBot::Spawn(options.autoplay);
  if (options.autoplayMenu) AutoplayMenuBot::Spawn();
  if (!options.contactSheet.empty()) ContactSheet::Spawn(options.contactSheet);
  if (options.level > 0) {
    engine::GameObject::Create("Boot")->AddComponent<StraightToPlay>(options.level);
    return;
  }
  auto* check = engine::GameObject::Create("CheckUpdateGame")->AddComponent<CheckUpdateGame>();
  check->activeCheckUpdate = CheckUpdateGame::ReadActiveCheckUpdate();
  // The app's version in the corner while the check runs.
  engine::GameObject* canvas = engine::GameObject::Create("StartupCanvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
  engine::GameObject* label = engine::GameObject::Create("VersionText", &canvas->transform());
  auto* rect = label->AddComponent<engine::RectTransform>();
  // Anchors and pivot share the lower right corner, so the position is an inset from it: on the
  // 1080 by 1920 reference the label covers x 650 to 1050 and y 30 to 90.
  rect->SetAnchorMin({1, 0});
  rect->SetAnchorMax({1, 0});
  rect->SetPivot({1, 0});
  rect->SetSizeDelta({400, 60});
  rect->SetAnchoredPosition({-30, 30});
  check->versionText = label->AddComponent<engine::Text>();
  check->versionText->SetFontSize(36);
  check->versionText->SetAlignment(engine::TextAnchor::LowerRight);
}

void BuildLoadingScene() {
  InstallSceneFlow();
  MakeCamera(kMenuBackground);
  engine::GameObject* root = engine::GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>()->SetSortingOrder(10);
  root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
  root->AddComponent<CheckResolutionManager>();
  // The scene's own loading panel: it opens itself for the menu on its first frame.
  if (!engine::Resources::Instantiate(UIParent::kLoadingPanelPath, &root->transform())) {
    engine::Log::Error("the loading scene has no loading panel; going on to the menu at once");
    engine::SceneManager::LoadScene("Menu");
  }
}

void BuildMenuScene() {
  InstallSceneFlow();
  engine::GameObject* camera = MakeCamera(kMenuBackground);
  InstallMenuVideoAds();
  RegisterGalleryPanel();
  RegisterRoomPanel();
  // The map's ends: a room is two screens wide (21.6 units), centred on the world's origin.
  engine::GameObject* minX = engine::GameObject::Create("ClaimMinX");
  minX->transform().SetPosition({-kMenuMapHalfWidth, 0, 0});
  engine::GameObject* maxX = engine::GameObject::Create("ClaimMaxX");
  maxX->transform().SetPosition({kMenuMapHalfWidth, 0, 0});
  // With a view 10.8 units wide, ends at -10.8 and 10.8 leave the camera's centre the range -5.4
  // to 5.4 before the view passes the map's edge.
  auto* drag = camera->AddComponent<CameraDrag>();
  drag->claimMinXObj = minX;
  drag->claimMaxXObj = maxX;
  MenuUIManager::Create();
}

}  // namespace makeover
