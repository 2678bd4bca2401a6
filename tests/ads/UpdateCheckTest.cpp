// The first scene's update check against the update service: the manifest read through libcurl
// (file: addresses here), every way the check can end, and the manifests and store addresses that
// are refused.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <atomic>
#include <string>
#include <thread>

#include "ads/CheckUpdateGame.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"
#include "platform/services/browser.h"
#include "platform/services/consent_service.h"
#include "platform/services/in_app_update_service.h"
#include "platform/ui/text.h"

namespace makeover::testing {
namespace {

using engine::InAppUpdateService;
using engine::UpdateAvailability;

// Runs the start-up scene frame by frame against a manifest that the test supplies, and judges the
// check by two results: the scene that is active at the end and the addresses handed to the
// browser. A test sets activeCheckUpdate and the service's settings first, because the "Startup"
// builder passes the switch on when the scene loads. RunStartup then steps the engine until
// "Loading" is active or the frames run out. The version, the service settings and the browser's
// record are process-wide, so SetUp and TearDown put them back around each test.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers go into the name so that test processes running at the same time do not
    // write each other's manifest.
    dir_ = std::filesystem::temp_directory_path() / ("mo-update-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    oldVersion_ = engine::Application::version();
    // Every manifest in these tests is measured against 1.4.0: "1.5.0" is an update, "1.4" is the
    // same version, "1.3.9" is older.
    engine::Application::SetVersion("1.4.0");
    engine::Browser::ClearOpened();
    eng_.emplace(engine::EngineConfig{});
    // The builder runs each time "Startup" loads and captures the fixture, so it leaves the new
    // component in `check`. A non-null `check` is how the tests know that the scene has been
    // built.
    engine::SceneManager::Register("Startup", [this] {
      check = engine::GameObject::Create("CheckUpdateGame")->AddComponent<CheckUpdateGame>();
      check->activeCheckUpdate = activeCheckUpdate;
      check->versionText = engine::GameObject::Create("Version")->AddComponent<engine::Text>();
    });
    // An empty scene is enough, since the tests look only at the active scene's name.
    engine::SceneManager::Register("Loading", [] {});
  }
  void TearDown() override {
    // The engine goes first, before the settings, the version and the folder that a check still
    // under way could be using.
    eng_.reset();
    InAppUpdateService::Configure({});
    engine::Application::SetVersion(oldVersion_);
    engine::Browser::ClearOpened();
    // With an error code remove_all does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Each call overwrites the same file, so a test can run the scene again with another manifest,
  // but an address returned earlier then reads the new text.
  std::string Manifest(const std::string& text) {
    const std::filesystem::path file = dir_ / "manifest.json";
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // address is returned.
    std::ofstream(file, std::ios::binary) << text;
    return "file:" + file.string();
  }
  void UseManifest(std::string address) {
    engine::InAppUpdateSettings settings;
    settings.manifestAddress = std::move(address);
    settings.timeoutSeconds = 2;
    InAppUpdateService::Configure(settings);
  }

  /// Runs the start-up scene until "Loading" is active or `frames` frames (a millisecond of real time
  /// apart, for the read off the main thread) have run; the active scene's name then.
  std::string RunStartup(int frames = 1500) {
    engine::SceneManager::LoadScene("Startup");
    // Cleared so that a pointer left by an earlier run in the same test cannot end the wait below
    // at once. This relies on LoadScene building the scene in a later frame, not inside the call.
    check = nullptr;
    RunFramesUntil([this] { return check != nullptr; });  // the start-up scene becomes active
    for (int i = 0; i < frames && engine::SceneManager::ActiveSceneName() != "Loading"; ++i) {
      eng_->Step();
      // The first three frames run without a pause. After that, 400 frames take at least about 0.4
      // s and the default 1500 at least about 1.5 s, which is the real time a read gets to finish.
      if (i > 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return engine::SceneManager::ActiveSceneName();
  }

  // Tests the condition before each step, so nothing is stepped when it already holds, and once
  // more at the end, so a condition met by the last frame still counts.
  bool RunFramesUntil(const std::function<bool()>& done, int frames = 20) {
    for (int i = 0; i < frames && !done(); ++i) eng_->Step();
    return done();
  }

  std::filesystem::path dir_;
  std::string oldVersion_;
  std::optional<engine::Engine> eng_;
  bool activeCheckUpdate = true;
  CheckUpdateGame* check = nullptr;
};

TEST_F(UpdateCheckTest, SwitchedOffItLoadsLoadingOnTheFirstFrameWithoutAskingTheStore) {
  activeCheckUpdate = false;
  // 9.0 is newer than 1.4.0, so a check that ran in spite of the switch would open the store and
  // fail the last expectation.
  UseManifest(Manifest(R"({"latestVersion":"9.0"})"));
  engine::SceneManager::LoadScene("Startup");
  ASSERT_TRUE(RunFramesUntil([this] { return check != nullptr; }));
  eng_->Step();  // its first frame asks for "Loading"
  EXPECT_EQ(check->appUpdateManager, nullptr) << "no update service was made";
  // A scene asked for during a frame becomes active in a later one, so "Startup" is still active
  // here and the next line allows up to five more frames.
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Startup");
  EXPECT_TRUE(RunFramesUntil([] { return engine::SceneManager::ActiveSceneName() == "Loading"; }, 5))
      << "loaded as soon as a scene loads";
  EXPECT_TRUE(engine::Browser::Opened().empty());
}

TEST_F(UpdateCheckTest, TheVersionLabelShowsTheAppsVersion) {
  activeCheckUpdate = false;
  engine::SceneManager::LoadScene("Startup");
  ASSERT_TRUE(RunFramesUntil([this] { return check != nullptr; }));
  // The builder only hands over an empty label; the component fills it in once it runs, so a frame
  // has to pass before the text is read.
  eng_->Step();
  EXPECT_EQ(check->versionText->text(), "1.4.0");
}

TEST_F(UpdateCheckTest, AnUpdateOnOfferOpensTheStoreAndLoadsNoScene) {
  UseManifest(Manifest(R"({"latestVersion":"1.5.0","storeAddress":"https://store.example/apps/makeover"})"));
  // Nothing ends this run early, so all 400 frames pass. The single opened address below therefore
  // also shows that the store is opened once and not again each frame.
  EXPECT_EQ(RunStartup(400), "Startup") << "the old version goes no further";
  ASSERT_EQ(engine::Browser::Opened().size(), 1u);
  EXPECT_EQ(engine::Browser::Opened()[0], "https://store.example/apps/makeover");
}

TEST_F(UpdateCheckTest, WithoutAStoreAddressTheUpdateOpensTheAppsStorePage) {
  // Neither the manifest nor the settings name a store page here, which leaves the address built
  // from the app's identifier.
  UseManifest(Manifest(R"({"latestVersion":"2.0"})"));
  EXPECT_EQ(RunStartup(400), "Startup");
  ASSERT_EQ(engine::Browser::Opened().size(), 1u);
  EXPECT_EQ(engine::Browser::Opened()[0], "market://details?id=" + engine::Application::identifier());
}

// Every other answer, and every failure, goes on to "Loading" without the store.
struct GoOnCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  const char* manifest;  // null: no address configured
};
// GoogleTest finds this by argument-dependent lookup; without it a failure would print the
// struct's raw bytes.
void PrintTo(const GoOnCase& c, std::ostream* os) { *os << c.name; }
class UpdateGoOnTest : public UpdateCheckTest, public ::testing::WithParamInterface<GoOnCase> {};

TEST_P(UpdateGoOnTest, TheCheckGoesOnToLoading) {
  if (GetParam().manifest) UseManifest(Manifest(GetParam().manifest));
  else UseManifest("");
  EXPECT_EQ(RunStartup(), "Loading");
  EXPECT_TRUE(engine::Browser::Opened().empty());
}

// "1.4" equals 1.4.0 because a missing part counts as zero. The two store address cases offer 2.0,
// a real update, so they show that a refused address drops the whole manifest instead of falling
// back to the app's own page. The script case needs the j delimiter because its text contains )",
// which would end a plain raw string.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateGoOnTest,
    ::testing::Values(GoOnCase{"no_address", nullptr}, GoOnCase{"same_version", R"({"latestVersion":"1.4"})"},
                      GoOnCase{"older_version", R"({"latestVersion":"1.3.9"})"},
                      GoOnCase{"not_json", R"({"latestVersion": )"}, GoOnCase{"an_array", R"(["1.5"])"},
                      GoOnCase{"version_a_number", R"({"latestVersion":1.5})"},
                      GoOnCase{"version_not_numeric", R"({"latestVersion":"1.five"})"},
                      GoOnCase{"version_past_an_int", R"({"latestVersion":"99999999999.0"})"},
                      GoOnCase{"store_address_a_script", R"j({"latestVersion":"2.0","storeAddress":"javascript:alert(1)"})j"},
                      GoOnCase{"store_address_a_file", R"({"latestVersion":"2.0","storeAddress":"file:///etc/passwd"})"}),
    [](const ::testing::TestParamInfo<GoOnCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, AMissingOrHugeManifestGoesOnToLoading) {
  UseManifest("file:" + (dir_ / "nowhere.json").string());
  EXPECT_EQ(RunStartup(), "Loading");
  // The padding alone is 65536 bytes. The JSON is well formed and offers 9.0, so only its size can
  // keep the store closed.
  UseManifest(Manifest(R"({"latestVersion":"9.0","pad":")" + std::string(64 * 1024, 'x') + "\"}"));
  EXPECT_EQ(RunStartup(), "Loading") << "larger than the manifest's limit";
  EXPECT_TRUE(engine::Browser::Opened().empty());
}

/// A manifest server on 127.0.0.1: GET /manifest answers `status` with `body` after `delayMs`.
class ManifestServer {
 public:
  ManifestServer(std::string body, int status, int delayMs) : body_(std::move(body)), status_(status), delayMs_(delayMs) {
    // The handler runs on the server's threads and reads members that are set before listening
    // starts and never change afterwards, so it needs no lock.
    server_.Get("/manifest", [this](const httplib::Request&, httplib::Response& res) {
      if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    // Binding comes before the thread starts, so the port the system picked is known by the time
    // Address() is called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The constructor returns only once the server is running; otherwise a first request could be
    // refused, or a stop() could come before listening had begun.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ManifestServer() {
    // stop() makes listen_after_bind return, which lets the join finish. Destroying a thread that
    // is still joinable would end the process.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/manifest"; }

 private:
  httplib::Server server_;
  std::string body_;
  int status_;
  int delayMs_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(UpdateCheckTest, OverHttpAnOfferedUpdateOpensTheStore) {
  ManifestServer server(R"({"latestVersion":"1.5","storeAddress":"https://store.example/m"})", 200, 0);
  UseManifest(server.Address());
  EXPECT_EQ(RunStartup(400), "Startup");
  ASSERT_EQ(engine::Browser::Opened().size(), 1u);
  EXPECT_EQ(engine::Browser::Opened()[0], "https://store.example/m");
}

TEST_F(UpdateCheckTest, OverHttpAnErrorStatusOrATimeOutGoesOnToLoading) {
  {
    // The body offers a newer version, so the status alone must send the check on. The block ends
    // this server before the next one starts.
    ManifestServer server(R"({"latestVersion":"1.5"})", 500, 0);
    UseManifest(server.Address());
    EXPECT_EQ(RunStartup(), "Loading") << "HTTP 500";
  }
  {
    // Only this case waits for the time-out.
    ManifestServer server(R"({"latestVersion":"1.5"})", 200, 1500);
    // UseManifest is not used here: its 2 s limit is longer than the server's 1.5 s delay, so the
    // answer would arrive in time and open the store.
    engine::InAppUpdateSettings settings;
    settings.manifestAddress = server.Address();
    settings.timeoutSeconds = 0.3;
    InAppUpdateService::Configure(settings);
    EXPECT_EQ(RunStartup(), "Loading") << "the server answers after the time-out";
  }
  EXPECT_TRUE(engine::Browser::Opened().empty());
}

TEST(UpdateManifestTest, ReadsTheAvailabilityAgainstTheAppsVersion) {
  std::string why;
  // Parts are compared as numbers from the left: 1 equals 1, then 10 is greater than 9, and the 3
  // is not needed. Compared as text, "1.10" would sort before "1.9.3".
  auto info = InAppUpdateService::ParseManifest(R"({"latestVersion":"1.10"})", "1.9.3", &why);
  ASSERT_TRUE(info) << why;
  EXPECT_EQ(info->updateAvailability, UpdateAvailability::UpdateAvailable) << "10 is past 9, not before it";
  // Trailing zeros add nothing, so four parts against two still come out equal.
  info = InAppUpdateService::ParseManifest(R"({"latestVersion":"1.4.0.0"})", "1.4", &why);
  ASSERT_TRUE(info) << why;
  EXPECT_EQ(info->updateAvailability, UpdateAvailability::UpdateNotAvailable);
  EXPECT_FALSE(InAppUpdateService::ParseManifest(R"({"latestVersion":"2.0"})", "", &why)) << "an app without a version";
}

struct StoreAddressCase {
  const char* address;
  bool store;
};
class StoreAddressTest : public ::testing::TestWithParam<StoreAddressCase> {};

TEST_P(StoreAddressTest, OnlyWebPagesAndStoreDetailsAreStoreAddresses) {
  EXPECT_EQ(engine::IsStoreAddress(GetParam().address), GetParam().store) << GetParam().address;
}

// A market address passes only as a details page with an id that is not empty. A web address needs
// a host after the scheme and may not contain a space.
INSTANTIATE_TEST_SUITE_P(Addresses, StoreAddressTest,
                         ::testing::Values(StoreAddressCase{"https://store.example/apps/makeover", true},
                                           StoreAddressCase{"http://store.example/x", true},
                                           StoreAddressCase{"market://details?id=com.makeover.game", true},
                                           StoreAddressCase{"market://search?q=makeover", false},
                                           StoreAddressCase{"market://details?id=", false},
                                           StoreAddressCase{"javascript:alert(1)", false},
                                           StoreAddressCase{"file:///etc/passwd", false},
                                           StoreAddressCase{"https://", false},
                                           StoreAddressCase{"https://store.example/a b", false},
                                           StoreAddressCase{"", false}));

}  // namespace
}  // namespace makeover::testing

namespace makeover::testing {
namespace {

TEST(UpdateSettingsTest, BadMembersAreLoggedAndKeepTheirDefaults) {
  const auto good = InAppUpdateService::SettingsFromJson(nlohmann::json::parse(
      R"({"updateManifestAddress":"https://u.example/m.json","storePageAddress":"https://s.example/app","updateTimeoutSeconds":2})"));
  EXPECT_EQ(good.manifestAddress, "https://u.example/m.json");
  EXPECT_EQ(good.storePageAddress, "https://s.example/app");
  EXPECT_EQ(good.timeoutSeconds, 2);
  // Each bad member falls back by itself: a number where text is needed, a script address, and a
  // time-out far out of range, which returns to the default of 5 s.
  const auto bad = InAppUpdateService::SettingsFromJson(nlohmann::json::parse(
      R"j({"updateManifestAddress":7,"storePageAddress":"javascript:alert(1)","updateTimeoutSeconds":1e9})j"));
  EXPECT_EQ(bad.manifestAddress, "");
  EXPECT_EQ(bad.storePageAddress, "") << "refused: the store's own page is used";
  EXPECT_EQ(bad.timeoutSeconds, 5);
}

TEST(UpdateSettingsTest, ThePackagedBlockHasEveryMember) {
  // Reads the packaged file itself, so a member dropped from it fails here. If the file cannot be
  // opened, parse throws and the test fails.
  std::ifstream in(std::filesystem::path(MO_DEFAULT_ASSETS) / "Data" / "Services.json");
  const nlohmann::json services = nlohmann::json::parse(in);
  // at() throws when the block is missing, whereas [] on a const object requires the key to exist.
  const nlohmann::json& block = services.at("consentAndUpdate");
  for (const char* name : {"privacyPolicyAddress", "storePageAddress", "updateManifestAddress", "consentPolicy",
                           "consentMode", "consentTestDeviceIds"})
    EXPECT_TRUE(block.contains(name)) << name;
  const engine::ConsentSettings consent = engine::ConsentService::SettingsFromJson(block);
  EXPECT_EQ(consent.mode, engine::ConsentMode::Policy);
  EXPECT_TRUE(engine::IsWebAddress(consent.privacyPolicyAddress));
  // The exact count keeps the loop below from passing on an empty list; adding or removing a
  // device means changing it.
  ASSERT_EQ(block["consentTestDeviceIds"].size(), 4u);
  for (const auto& id : block["consentTestDeviceIds"]) EXPECT_TRUE(engine::IsTestDeviceId(id.get<std::string>())) << id;
  // An unknown mode falls back to Policy and an ill-formed device id is dropped, both without an
  // exception.
  const engine::ConsentSettings badMode =
      engine::ConsentService::SettingsFromJson(nlohmann::json::parse(R"({"consentMode":"always","consentDeviceId":"abc"})"));
  EXPECT_EQ(badMode.mode, engine::ConsentMode::Policy);
  EXPECT_EQ(badMode.deviceId, "");
}

}  // namespace
}  // namespace makeover::testing
