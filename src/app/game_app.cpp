#include "app/game_app.h"

#include "app/AutoplayBot.h"
#include "app/AutoplayBotMenu.h"
#include "app/ConsentAndUpdateSetup.h"
#include "app/DemoScene.h"
#include "app/FlowScenes.h"
#include "app/MenuScreens.h"
#include "app/PlayScene.h"
#include "analytics/publisher/VelquinMain.h"
#include "core/CreateLevel.h"
#include "core/DataManager.h"
#include "core/EventManager.h"
#include "gameplay/GalleryPanel.h"
#include "gameplay/OptionPanel.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/core/wall_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/loop/engine.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/resources/resources.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/services/analytics_file.h"
#include "platform/services/analytics_reader.h"
#include "platform/services/remote_config_service.h"
#include "platform/store/data_folder.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui_system.h"

#ifndef MO_APP_VERSION
#define MO_APP_VERSION "1.0.0"
#endif

#ifndef MO_DEFAULT_ASSETS
#define MO_DEFAULT_ASSETS "assets"
#endif

namespace makeover {
namespace {

// Without a limit a headless run of the bare start-up scene would never end.
constexpr double kDefaultHeadlessSeconds = 5.0;

void RegisterComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterAudioComponents();
  RegisterGameplayComponents();
  // The option panel is made in code under its template path; the data holder makes it on its first frame.
  RegisterOptionPanel();
  RegisterGalleryPanel();
  RegisterMenuScreens();
}

void RegisterScenes(const Options& options) {
  engine::SceneManager::Register("Startup", [options] { BuildStartupScene(options); });
  engine::SceneManager::Register("Loading", [] { BuildLoadingScene(); });
  engine::SceneManager::Register("Menu", [] { BuildMenuScene(); });
  engine::SceneManager::Register("Play", [] { BuildPlayScene(); });
  engine::SceneManager::Register("Demo", [] { BuildDemoScene(); });
}

/// The packaged level catalogue's size, for checking `--level` before the run starts.
int PackagedLevelCount() {
  std::optional<std::string> text = engine::Resources::LoadText("TextAssetManager/Level");
  if (!text) return 0;
  std::optional<CreateLevel> catalogue = CreateLevel::FromJsonText(*text, /*strict=*/false, nullptr);
  return catalogue ? static_cast<int>(catalogue->info.size()) : 0;
}

/// The house ads as the packaged services settings say, with the command line's mode over them.
void ConfigureAds(const Options& options) {
  engine::AdSettings ads = engine::AdSettings::FromFile(engine::Resources::Root() / "Data" / "Services.json");
  if (!options.ads.empty()) {
    if (std::optional<engine::AdMode> mode = engine::ParseAdMode(options.ads)) ads.mode = *mode;
  }
  engine::Log::Info("ads: the rewarded videos run in mode " + std::string(engine::ToString(ads.mode)));
  engine::AdMediationService::Configure(std::move(ads));
}

}  // namespace

int RunGame(const Options& given) {
  Options options = given;
  if (options.seed) engine::Random::Seed(*options.seed);
  if (!options.now.empty()) {
    auto now = engine::DateTime::ParseIso(options.now);
    if (!now) {
      std::fprintf(stderr, "makeover: --now needs YYYY-MM-DDTHH:MM:SS, not \"%s\"\n%s\n", options.now.c_str(),
                   Usage().c_str());
      return 2;
    }
    engine::WallClock::Set(*now);
  }

  std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::DataFolder::Default() : std::filesystem::path(options.dataDir);
  engine::DataFolder::Set(dataDir);
  std::string error;
  if (!engine::DataFolder::Ensure(&error)) {
    std::fprintf(stderr, "makeover: cannot use the data folder %s: %s\n", dataDir.c_str(), error.c_str());
  }
  std::unique_ptr<engine::KeyValueStore> store =
      engine::KeyValueStore::Open(dataDir / "prefs.sqlite", &error);
  if (!store) std::fprintf(stderr, "makeover: cannot open the store: %s\n", error.c_str());
  engine::Prefs::Use(store.get());

  if (options.printSave) {
    std::string saved = engine::Prefs::GetString("savedata");
    if (!saved.empty()) std::printf("%s\n", saved.c_str());
    engine::Prefs::Use(nullptr);
    return 0;
  }

  engine::Resources::SetRoot(options.assetsDir.empty() ? std::string(MO_DEFAULT_ASSETS) : options.assetsDir);
  if (options.level > 0) {
    const int levels = PackagedLevelCount();
    if (options.level > levels) {
      std::fprintf(stderr, "makeover: --level %d is past the level catalogue, which has %d level%s\n%s\n",
                   options.level, levels, levels == 1 ? "" : "s", Usage().c_str());
      engine::Prefs::Use(nullptr);
      return 2;
    }
  }

  // The contact sheet needs a player: without --autoplay the bot plays every packaged level.
  if (!options.contactSheet.empty() && options.autoplay == 0) options.autoplay = std::max(PackagedLevelCount(), 1);

  // A window when asked for one and a display is there; otherwise the same drawing, headless.
  bool headless = options.headless || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"));
  engine::EngineConfig config;
  config.headless = headless;
  config.fixedClock = headless;
  config.screenWidth = options.screenWidth;
  config.screenHeight = options.screenHeight;
  // Nobody watches a headless run: it draws only the frames that are captured or saved.
  config.drawEveryFrame = !headless;
  engine::Engine eng(config);

  engine::BackendOptions backendOptions;
  backendOptions.headless = headless;
  backendOptions.width = options.screenWidth;
  backendOptions.height = options.screenHeight;
  // The window opens at the largest 9:16 size the display allows and keeps its place and size for
  // the next start; an explicit --screen size wins for one run.
  backendOptions.sizeGiven = options.screenGiven;
  backendOptions.windowStateFile = dataDir / "window.json";
  if (options.screenGiven) {
    backendOptions.windowWidth = options.screenWidth;
    backendOptions.windowHeight = options.screenHeight;
  }
  std::unique_ptr<engine::SdlBackend> backend = engine::CreateSdlBackend(backendOptions);
  engine::SdlBackend* drawing = backend.get();
  if (!backend) {
    std::fprintf(stderr, "makeover: no renderer could be made; running without drawing\n");
  } else {
    eng.SetBackend(std::move(backend));
  }
  RegisterComponents();
  engine::UiSystem::InstallOverlayPass();
  engine::UiSystem::InstallHitTest();
  eng.AddAfterInputHook([] { engine::UiSystem::ProcessInput(); });

  DataManager::SetBootOptions(
      {.hack = options.hack, .debug = options.debug, .commitRealSpacing = headless ? 0.1 : 0.0});
  engine::RemoteConfigService::SetAddress(options.remoteConfig.empty() ? EventManager::PackagedRemoteConfigAddress()
                                                                       : options.remoteConfig);
  engine::Application::SetVersion(MO_APP_VERSION);
  ConfigureConsentAndUpdate(options);
  LoadPublisherSettings();
  // The publisher SDK: the packaged publisher settings, the host given on the command line winning.
  VelquinSettings publisher = VelquinSettings::ReadPackaged();
  if (!options.publisherUrl.empty()) publisher.publisherUrl = options.publisherUrl;
  VelquinMain::Configure({.appVersion = engine::Application::version(), .dataDir = dataDir, .settings = publisher});
  ConfigureAds(options);
  RegisterScenes(options);
  engine::SceneManager::LoadScene(options.demo ? "Demo" : "Startup");

  double seconds = options.seconds;
  // The bot ends the run itself; a bare headless run needs a limit.
  if (headless && options.frames == 0 && seconds == 0 && options.autoplay == 0 &&
      !options.autoplayMenu)
    seconds = kDefaultHeadlessSeconds;
  int status = 0;
  long frames = eng.Run(options.frames, seconds);
  engine::Log::Info("ran " + std::to_string(frames) + " frames");
  // The quit was a game stop: the publisher SDK sends its last session record and stores its queue.
  VelquinMain::Shutdown();
  if (options.autoplay > 0 && !(AutoplayBot::instance && AutoplayBot::instance->allFinished())) {
    std::fprintf(stderr, "makeover: the bot did not finish every level\n");
    status = 1;
  }
  if (options.autoplayMenu && !(AutoplayMenuBot::instance && AutoplayMenuBot::instance->succeeded())) {
    std::fprintf(stderr, "makeover: the menu bot did not finish its round\n");
    status = 1;
  }
  // Quitting saved the record (a loss of focus); when that failed the run's progress is not on disk.
  if (DataManager::instance && DataManager::instance->LastSaveFailed()) {
    const std::string why = DataManager::instance->LastSaveError();
    if (headless) {
      std::fprintf(stderr, "makeover: progress could not be saved at quit (%s); exit status 3\n", why.c_str());
      status = 3;
    } else {
      engine::Log::Error("progress could not be saved at quit (" + why + ")");
    }
  }
  if (!options.screenshot.empty() && drawing) {
    if (!config.drawEveryFrame) drawing->Draw();  // the last frame, as it stands
    if (!drawing->SaveScreenshot(options.screenshot)) status = 1;
  }

  // Every analytics line of the run is on disk before the run says where.
  engine::AnalyticsWriter::WaitIdle();
  if (headless) {
    std::printf("analytics receivers (read them merged with makeover-events --data-dir %s):\n", dataDir.c_str());
    for (const auto& receiver : engine::AnalyticsReader::Receivers())
      std::printf("  %-12s %s\n", receiver.c_str(),
                  engine::AnalyticsReader::FileOf(engine::AnalyticsWriter::Folder(), receiver).c_str());
  }

  engine::Audio::Close();
  engine::Prefs::Use(nullptr);
  return status;
}

}  // namespace makeover
