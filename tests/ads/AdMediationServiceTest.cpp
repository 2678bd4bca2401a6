// The house-ads mediation service on its own, on the fixed clock: the order and timing of its
// reports in every mode, the close button, consent and the metadata pair, pause and time scale, and
// its settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/loop/engine.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/core/input.h"
#include "platform/services/services_fixture.h"

namespace engine {
namespace {

// Drives the static AdMediationService through an Engine stepped by hand and compares the reports
// it raises, by name, order and frame number, with what each mode should give. SetUp builds a
// fresh engine, Ready brings the service to a loaded video and empties the record, and a test then
// shows a video, steps time and reads the events. Reports arrive while the engine steps, so a
// check placed before the right number of steps sees an older state. The settings tests at the end
// need no engine: they parse JSON text or files and read the log.
class AdMediationServiceTest : public ::testing::Test {
 protected:
  // The service and the time scale are static and outlive a fixture, so both are put back to a
  // known state here as well as in TearDown. One test leaves the time scale at 0, which would
  // otherwise reach the next one.
  void SetUp() override {
    AdMediationService::Reset();
    eng_.emplace();
    // Runs the UI's input pass right after the engine has read its input, so a scripted tap
    // reaches the overlay's close button in the same frame.
    eng_->AddAfterInputHook([] { UiSystem::ProcessInput(); });
    Time::SetTimeScale(1);
  }
  void TearDown() override {
    AdMediationService::Reset();
    eng_.reset();
    Time::SetTimeScale(1);
  }

  /// Subscribes a recorder of every report, each with the frame it came on.
  void Record() {
    // The lambda holds this fixture and every handler holds a copy of the lambda, so all reports
    // land in one list in order of arrival. Ready already calls Record, so a test that uses Ready
    // does not subscribe again.
    auto note = [this](std::string what) { events.push_back({what, Time::frameCount()}); };
    AdMediationService::initializationCompleted().Add([note] { note("init"); });
    AdMediationService::rewardedVideoAvailable().Add([note] { note("available"); });
    AdMediationService::rewardedVideoUnavailable().Add([note] { note("unavailable"); });
    AdMediationService::rewardedVideoOpened().Add([note] { note("opened"); });
    AdMediationService::rewardedVideoClosed().Add([note] { note("closed"); });
    AdMediationService::rewardedVideoFailedToShow().Add([note](std::string) { note("failed"); });
    // The string that comes with the reward is joined to the name, so a test can tell which of two
    // shows was paid, as in "rewarded First".
    AdMediationService::rewardedVideoRewarded().Add([note](std::string p) { note("rewarded " + p); });
    AdMediationService::impressionDataReady().Add([note](AdImpressionData d) { note("impression " + d.instanceName); });
  }

  /// Settings with a one-second video, an end card of half a second and a load of 0.2 s.
  static AdSettings Settings(AdMode mode) {
    // Fields not set here keep their defaults, among them the two late-reward delays that the
    // ModeTest rows measure in frames.
    AdSettings s;
    s.mode = mode;
    s.videoSeconds = 1;
    s.endCardSeconds = 0.5;
    s.loadSeconds = 0.2;
    return s;
  }

  /// Started, loaded, consent given; the reports so far forgotten.
  void Ready(AdMode mode) {
    // The settings go in before Init, and the handlers are in place before anything can be
    // reported.
    AdMediationService::Configure(Settings(mode));
    Record();
    AdMediationService::SetConsent(true);
    AdMediationService::Init("key");
    // The start is completed on the next frame, and a load asked for before it comes to nothing,
    // so this step has to stand between Init and LoadRewardedVideo.
    eng_->Step();
    AdMediationService::LoadRewardedVideo();
    // Longer than the 0.2 s load, so in every mode that fills, a video is ready when this returns.
    eng_->StepSeconds(0.3);
    // Drops "init" and "available", so the lists in the tests hold only what the show itself
    // causes.
    events.clear();
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.first);
    return out;
  }
  // Gives the frame of the first report of that name, or -1 if it never came. Tests use ">= 0" as
  // "was reported"; a difference of two frames means something only when both reports are there.
  long FrameOf(const std::string& name) const {
    for (const auto& e : events)
      if (e.first == name) return e.second;
    return -1;
  }

  // Optional so that a test can destroy the engine in the middle of a video and build another.
  std::optional<Engine> eng_;
  // Each report's name with the frame it came on, oldest first.
  std::vector<std::pair<std::string, long>> events;
};

TEST_F(AdMediationServiceTest, StartsOnTheNextFrameAndALoadIsReadyAfterItsLoadTime) {
  AdMediationService::Configure(Settings(AdMode::Fill));
  Record();
  AdMediationService::Init("key");
  EXPECT_TRUE(events.empty()) << "reported on the main thread's next frame, not inside the call";
  eng_->Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"init"}));
  AdMediationService::LoadRewardedVideo();
  AdMediationService::LoadRewardedVideo();  // one under way: not a second load
  EXPECT_EQ(AdMediationService::loadsRequested(), 1);
  // 0.15 s is short of the 0.2 s load; the further 0.1 s below makes 0.25 s and passes it. The
  // single "available" at the end shows that the doubled call did not start a second load.
  eng_->StepSeconds(0.15);
  EXPECT_FALSE(AdMediationService::IsRewardedVideoAvailable()) << "0.2 s to load";
  eng_->StepSeconds(0.1);
  EXPECT_TRUE(AdMediationService::IsRewardedVideoAvailable());
  EXPECT_EQ(Names(), (std::vector<std::string>{"init", "available"}));
}

TEST_F(AdMediationServiceTest, WithoutAKeyOrBeforeTheStartNothingLoads) {
  // Made before Init so that it catches the line logged about the empty key.
  LogCapture log;
  AdMediationService::Init("");
  AdMediationService::LoadRewardedVideo();
  eng_->StepSeconds(1);
  EXPECT_FALSE(AdMediationService::initialized());
  EXPECT_FALSE(AdMediationService::IsRewardedVideoAvailable());
  EXPECT_TRUE(log.Contains("no application key"));
}

// One row per mode: the complete list of reports expected after the show, in order. The name
// becomes the suffix of the test's name.
struct ModeCase {
  const char* name;
  AdMode mode;
  std::vector<std::string> reports;
  /// Frames from the close to the reward report (late modes), or -1.
  int rewardAfterClose;
};

class ModeTest : public AdMediationServiceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, EachModeReportsItsOutcomeInOrder) {
  const ModeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Ready(c.mode));
  // Holds for FailToShow too: that mode loads normally and refuses only at the show. NoFill has no
  // row because it would stop here; it has its own test.
  ASSERT_TRUE(AdMediationService::IsRewardedVideoAvailable());
  AdMediationService::ShowRewardedVideo("X3Cash");
  // Covers the slowest row: 1 s of countdown, 0.5 s of end card and 12 frames (0.2 s) of late
  // reward make 1.7 s.
  eng_->StepSeconds(3);
  EXPECT_EQ(Names(), c.reports);
  EXPECT_FALSE(AdMediationService::showing());
  EXPECT_FALSE(AdMediationService::IsRewardedVideoAvailable()) << "a shown or refused video is spent";
  // Rows with -1 have no reward after the close to measure. The others may be off by one frame,
  // since delays in seconds end on whole frames.
  if (c.rewardAfterClose >= 0) {
    EXPECT_NEAR(FrameOf("rewarded X3Cash") - FrameOf("closed"), c.rewardAfterClose, 1);
  }
}

// Where the reward stands against "closed" is what separates the modes: before it in Fill, after
// it in the late ones, absent in CloseEarly. The two late rows have the same order and differ only
// in the delay, 3 frames against 12.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    ::testing::Values(
        ModeCase{"Fill", AdMode::Fill, {"opened", "impression X3Cash", "rewarded X3Cash", "closed"}, -1},
        ModeCase{"CloseEarly", AdMode::CloseEarly, {"opened", "impression X3Cash", "closed"}, -1},
        ModeCase{"FailToShow", AdMode::FailToShow, {"failed"}, -1},
        ModeCase{"LateReward", AdMode::LateReward, {"opened", "impression X3Cash", "closed", "rewarded X3Cash"}, 3},
        ModeCase{"TooLateReward", AdMode::TooLateReward, {"opened", "impression X3Cash", "closed", "rewarded X3Cash"},
                 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdMediationServiceTest, NoFillEndsEveryLoadUnavailable) {
  AdMediationService::Configure(Settings(AdMode::NoFill));
  Record();
  AdMediationService::Init("key");
  eng_->Step();
  // Two rounds, each waiting past the 0.2 s load, show that a load without a fill ends with its
  // own report and does not block the next request.
  for (int i = 0; i < 2; ++i) {
    AdMediationService::LoadRewardedVideo();
    eng_->StepSeconds(0.3);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"init", "unavailable", "unavailable"}));
  // With nothing loaded the show still answers, with "failed" on the next frame, and it does not
  // count as a video shown.
  AdMediationService::ShowRewardedVideo("X3Cash");
  eng_->Step();
  EXPECT_EQ(Names().back(), "failed");
  EXPECT_EQ(AdMediationService::videosShown(), 0);
}

TEST_F(AdMediationServiceTest, TheRewardComesWhenTheCountdownEndsAndTheOverlayClosesAfterItsEndCard) {
  ASSERT_NO_FATAL_FAILURE(Ready(AdMode::Fill));
  AdMediationService::ShowRewardedVideo("BtnSkip");
  // The starting point for the countdown. At 60 frames a second, a show on frame 100 is rewarded
  // near frame 160 and closed near frame 190.
  const long shown = Time::frameCount();
  eng_->StepSeconds(3);
  EXPECT_NEAR(FrameOf("rewarded BtnSkip") - shown, 60, 1) << "a one-second countdown";
  EXPECT_NEAR(FrameOf("closed") - FrameOf("rewarded BtnSkip"), 30, 1) << "half a second of end card";
  EXPECT_EQ(AdMediationService::videosShown(), 1);
  EXPECT_EQ(AdMediationService::rewardsEarned(), 1);
}

TEST_F(AdMediationServiceTest, TheCloseButtonEndsTheVideoWithoutItsRewardBeforeTheCountdownsEnd) {
  ASSERT_NO_FATAL_FAILURE(Ready(AdMode::Fill));
  AdMediationService::ShowRewardedVideo("X3Cash");
  // Half of the one-second countdown, so the reward is not yet earned when the button is tapped.
  eng_->StepSeconds(0.5);
  GameObject* close = AdMediationService::closeButton();
  ASSERT_NE(close, nullptr);
  const Rect r = close->GetComponent<RectTransform>()->ScreenRect();
  // The middle of the button in screen coordinates, used both for the hit test and for the tap.
  const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
  EXPECT_EQ(UiSystem::Raycast(at), close) << "the button is on top of everything";
  // A point away from the button, where only the backdrop can answer. The same point is tried
  // again at the end, when null proves that the backdrop went with the overlay.
  EXPECT_NE(UiSystem::Raycast({540, 200}), nullptr) << "the backdrop takes touches off the game";
  ScriptedInput::Tap(at);
  // Leaves a few frames for the tap to be handled and for the close to follow.
  eng_->StepFrames(3);
  EXPECT_FALSE(AdMediationService::showing());
  // Runs well past the moment the countdown would have ended, so a reward granted in spite of the
  // close would appear in the list.
  eng_->StepSeconds(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"opened", "impression X3Cash", "closed"}));
  EXPECT_EQ(UiSystem::Raycast({540, 200}), nullptr) << "the overlay is gone";
}

TEST_F(AdMediationServiceTest, TheVideoRunsOnRealTimeAndStandsStillWhileTheAppIsPaused) {
  ASSERT_NO_FATAL_FAILURE(Ready(AdMode::Fill));
  AdMediationService::ShowRewardedVideo("X3Cash");
  // Stops game time only. Half of the one-second countdown still passes, and the tolerance of 0.02
  // s is a little more than one frame at 60 a second.
  Time::SetTimeScale(0);
  eng_->StepSeconds(0.5);
  EXPECT_NEAR(AdMediationService::secondsLeft(), 0.5, 0.02) << "the game's time scale does not hold it";
  AdMediationService::OnApplicationPause(true);
  // Longer than the whole video with its end card, so a countdown that ran on during the pause
  // would be finished by now.
  eng_->StepSeconds(5);
  EXPECT_NEAR(AdMediationService::secondsLeft(), 0.5, 0.02);
  AdMediationService::OnApplicationPause(false);
  // 0.6 s is more than the 0.5 s left but ends inside the end card, so the reward is checked while
  // the overlay is still up.
  eng_->StepSeconds(0.6);
  EXPECT_TRUE(AdMediationService::rewardEarned());
}

TEST_F(AdMediationServiceTest, ASecondShowWhileOneIsShowingIsRefusedAndTheFirstGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Ready(AdMode::Fill));
  AdMediationService::ShowRewardedVideo("First");
  // Asked for in the same frame as the first. The refusal comes as a plain "failed" between the
  // first video's reports, and the later reward still carries "First", so the second call did not
  // replace the name.
  AdMediationService::ShowRewardedVideo("Second");
  eng_->StepSeconds(3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"opened", "impression First", "failed", "rewarded First", "closed"}));
}

// One combination of consent and the child-directed value, with whether an impression is expected.
// The value is text because SetMetaData is given strings.
struct PrivacyCase {
  const char* name;
  bool consent;
  const char* childDirected;
  bool impressions;
};

class PrivacyTest : public AdMediationServiceTest, public ::testing::WithParamInterface<PrivacyCase> {};

TEST_P(PrivacyTest, ImpressionsAreReportedOnlyWithConsentAndNotForChildren) {
  const PrivacyCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Ready(AdMode::Fill));
  // Ready has already given consent and loaded the video, so these two calls change the answer
  // after the load. What is in force at the show decides, not what held when the video was loaded.
  AdMediationService::SetConsent(c.consent);
  AdMediationService::SetMetaData("is_child_directed", c.childDirected);
  AdMediationService::ShowRewardedVideo("X3Cash");
  eng_->StepSeconds(3);
  // A missing impression gives frame -1, so the comparison is false exactly when none was
  // reported.
  EXPECT_EQ(FrameOf("impression X3Cash") >= 0, c.impressions);
  EXPECT_GE(FrameOf("rewarded X3Cash"), 0) << "the video itself plays either way";
}

// Each refused row breaks only one of the two conditions, so either one alone is shown to hold the
// impression back.
INSTANTIATE_TEST_SUITE_P(Cases, PrivacyTest,
                         ::testing::Values(PrivacyCase{"Consent", true, "false", true},
                                           PrivacyCase{"NoConsent", false, "false", false},
                                           PrivacyCase{"ChildDirected", true, "true", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdMediationServiceTest, AWorldTornDownMidVideoLeavesAFreshServiceWithItsSettings) {
  ASSERT_NO_FATAL_FAILURE(Ready(AdMode::CloseEarly));
  AdMediationService::ShowRewardedVideo("X3Cash");
  // The engine goes while the video is on screen. The new one must find neither a video showing
  // nor a started service, so a caller has to run Init again, while the settings stay.
  eng_.reset();
  eng_.emplace();
  AdMediationService::SetConsent(true);
  EXPECT_FALSE(AdMediationService::showing());
  EXPECT_FALSE(AdMediationService::initialized());
  // CloseEarly is not the default mode, so finding it here means the settings were kept and not
  // made anew.
  EXPECT_EQ(AdMediationService::settings().mode, AdMode::CloseEarly);
}

// ---- settings ----

TEST(AdSettingsTest, ReadsEveryKeyOfTheBlock) {
  // FromJson takes the settings block itself, and the second argument is a name for the source.
  // The numbers can be compared exactly because equal decimal text gives equal doubles in the
  // parser and in the compiler.
  const AdSettings s = AdSettings::FromJson(nlohmann::json::parse(R"({
    "appKey": "k", "mode": "too-late-reward", "videoSeconds": 3, "loadSeconds": 0.25, "endCardSeconds": 2,
    "lateRewardSeconds": 0.04, "tooLateRewardSeconds": 0.3, "revenue": 0.5, "reel": ["A", "B"]})"),
                                            "test");
  EXPECT_EQ(s.appKey, "k");
  EXPECT_EQ(s.mode, AdMode::TooLateReward);
  EXPECT_EQ(s.videoSeconds, 3);
  EXPECT_EQ(s.loadSeconds, 0.25);
  EXPECT_EQ(s.endCardSeconds, 2);
  EXPECT_EQ(s.lateRewardSeconds, 0.04);
  EXPECT_EQ(s.tooLateRewardSeconds, 0.3);
  EXPECT_EQ(s.revenue, 0.5);
  EXPECT_EQ(s.reel, (std::vector<std::string>{"A", "B"}));
}

// A block with one wrong value and a piece of the log line it must cause, for most rows the key in
// its quotes.
struct BadSetting {
  const char* json;
  const char* logged;
};

class BadSettingTest : public ::testing::TestWithParam<BadSetting> {};

TEST_P(BadSettingTest, AWrongValueIsLoggedAndItsDefaultKept) {
  LogCapture log;
  const AdSettings s = AdSettings::FromJson(nlohmann::json::parse(GetParam().json), "test");
  const AdSettings defaults;
  // Compares the neighbouring fields as well as the wrong one, so a bad value may not disturb the
  // rest of the block.
  EXPECT_EQ(s.appKey, defaults.appKey);
  EXPECT_EQ(s.mode, defaults.mode);
  EXPECT_EQ(s.videoSeconds, defaults.videoSeconds);
  EXPECT_EQ(s.loadSeconds, defaults.loadSeconds);
  EXPECT_EQ(s.revenue, defaults.revenue);
  EXPECT_EQ(s.reel, defaults.reel);
  // Exactly one line: the fault is named once and nothing else is complained of.
  EXPECT_EQ(log.Lines(), 1) << log.Text();
  EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
}

// Covers an unknown word, a wrong type, numbers below and above the range, and empty values. A
// number written as text is not converted, and a reel with one entry that is not text is refused
// whole instead of keeping "A".
INSTANTIATE_TEST_SUITE_P(Cases, BadSettingTest,
                         ::testing::Values(BadSetting{R"({"mode": "sometimes"})", "\"mode\""},
                                           BadSetting{R"({"mode": 3})", "\"mode\""},
                                           BadSetting{R"({"videoSeconds": -1})", "\"videoSeconds\""},
                                           BadSetting{R"({"videoSeconds": "5"})", "\"videoSeconds\""},
                                           BadSetting{R"({"loadSeconds": 1e9})", "\"loadSeconds\""},
                                           BadSetting{R"({"appKey": ""})", "\"appKey\""},
                                           BadSetting{R"({"revenue": -0.5})", "\"revenue\""},
                                           BadSetting{R"({"reel": []})", "\"reel\""},
                                           BadSetting{R"({"reel": ["A", 2]})", "\"reel\""},
                                           BadSetting{R"([1, 2])", "not an object"}));

TEST(AdSettingsTest, AFileThatIsMissingNotJsonOrTooLargeGivesTheDefaults) {
  test::TempFolder dir;
  // One capture serves the whole test and its text adds up, so each check looks for words that
  // belong to its own case.
  LogCapture log;
  EXPECT_EQ(AdSettings::FromFile(dir.Path() / "none.json").mode, AdMode::Fill);
  EXPECT_TRUE(log.Contains("cannot be read"));
  // Cut off after the key, so the text cannot be parsed.
  testing::WriteText(dir.Path() / "bad.json", "{\"ads\": ");
  EXPECT_EQ(AdSettings::FromFile(dir.Path() / "bad.json").videoSeconds, AdSettings{}.videoSeconds);
  EXPECT_TRUE(log.Contains("not a JSON object"));
  // 2 << 20 is 2,097,152 characters of padding, twice the limit. The text is valid JSON and asks
  // for no-fill, so getting Fill shows that the file was refused for its size and not read.
  testing::WriteText(dir.Path() / "huge.json", "{\"ads\": {\"mode\": \"no-fill\"}, \"pad\": \"" + std::string(2 << 20, 'x') + "\"}");
  EXPECT_EQ(AdSettings::FromFile(dir.Path() / "huge.json").mode, AdMode::Fill);
  EXPECT_TRUE(log.Contains("larger than 1 MiB"));
  // FromFile takes the "ads" block out of a larger object and passes over its neighbours.
  testing::WriteText(dir.Path() / "good.json", R"({"other": 1, "ads": {"mode": "close-early"}})");
  EXPECT_EQ(AdSettings::FromFile(dir.Path() / "good.json").mode, AdMode::CloseEarly);
}

TEST(AdSettingsTest, ThePackagedSettingsReadCleanly) {
  LogCapture log;
  const AdSettings s = AdSettings::FromFile(std::filesystem::path(MO_DEFAULT_ASSETS) / "Data" / "Services.json");
  // A wrong value costs one log line, so an empty log means that every setting in the file was
  // accepted.
  EXPECT_EQ(log.Lines(), 0) << log.Text();
  EXPECT_EQ(s.mode, AdMode::Fill);
  // Init refuses an empty key, so the packaged file has to bring one.
  EXPECT_FALSE(s.appKey.empty());
}

TEST(AdModeTest, EveryModeReadsBackFromItsName) {
  // The modes are listed by hand, so a new one is covered only once it is added here.
  for (AdMode mode : {AdMode::Fill, AdMode::NoFill, AdMode::FailToShow, AdMode::CloseEarly, AdMode::LateReward,
                      AdMode::TooLateReward})
    EXPECT_EQ(ParseAdMode(ToString(mode)), mode);
  // Names are matched with their case: the lower-case form is accepted and "Fill" is not. An
  // unknown or empty name gives no value, not a default mode.
  EXPECT_EQ(ParseAdMode("Fill"), std::nullopt);
  EXPECT_EQ(ParseAdMode(""), std::nullopt);
}

}  // namespace
}  // namespace engine
