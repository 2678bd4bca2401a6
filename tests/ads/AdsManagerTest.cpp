// The ad manager over the house ads, in the "Play" test scene with its result panel: what a video
// grants and when, what it counts and reports, the audio around it, and the impression records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../gameplay/level_end_test_support.h"
#include "ads/AdsManager.h"
#include "ads/ads_test_support.h"
#include "gameplay/ResultPanel.h"
#include "meta/MusicManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/services/ad_mediation_service.h"
#include "platform/services/primary_analytics.h"
#include "support/analytics.h"

namespace makeover::testing {
namespace {

using engine::AdMediationService;
using engine::AdMode;

// Plays rewarded videos through AdsManager in a running level and checks what comes out: the
// reward callback, the saved count, the events, the cash, the volumes and the lines the primary
// analytics receiver got. Start sets the ad mode, starts the level and finds the manager;
// OpenResult then opens the panel for tests that go through its buttons. A typical test calls
// ShowVideoAds with a callback and a placement name, lets PlayVideoThrough run the frames, and
// then counts. The grant comes only after a short wait behind the close, so tests step past that
// wait before they conclude anything.
class AdsManagerTest : public LevelEndTest {
 protected:
  void SetUp() override {
    LevelEndTest::SetUp();
    EnterPlayScene();
  }

  /// The level scene with its managers; `mode` for the videos; runs until a video is ready.
  void Start(AdMode mode = AdMode::Fill, DataManagerSettings settings = {}) {
    // StartAt is not handed the mode, so the member has to be set before the call.
    adMode = mode;
    StartAt(3, 0, settings);
    ads = AdsManager::instance;
    // A failed assertion leaves only this function, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE; without that they would go on with a null manager.
    ASSERT_NE(ads, nullptr);
    // Frames for the manager to start the service and for the first load to end.
    eng_->StepFrames(3);
  }

  /// The result panel opened, its decline shown.
  void OpenResult() {
    hud->ShowResultPanel();
    panel = hud->GetResultPanel();
    ASSERT_NE(panel, nullptr);
    // The decline button appears some time after the panel, so this waits for it, for at most 180
    // frames (3 s).
    ASSERT_TRUE(RunUntil([&] { return Shown(panel->btnNoThank); }, 3 * 60));
  }

  // Read back from what was written under the test's folder, so it shows what was delivered and
  // not merely what was asked for.
  std::vector<std::string> Primary() const { return ReceivedNames(dir_, "primary"); }
  int Count(const std::vector<std::string>& names, const std::string& name) const {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  // Keeps the whole lines, where Primary keeps only names, because the impression tests look at
  // the parameters.
  std::vector<engine::AnalyticsLine> Impressions() const {
    std::vector<engine::AnalyticsLine> out;
    for (auto& line : ReceivedLines(dir_, "primary"))
      if (line.name == "ad_impression") out.push_back(line);
    return out;
  }

  // Null until Start has run; the panel below is null until OpenResult has.
  AdsManager* ads = nullptr;
  ResultPanel* panel = nullptr;
};

// ---- the developer switch ----

TEST_F(AdsManagerTest, WithAnAdsOnEveryRewardIsGrantedAtOnceWithoutAVideoAnEventOrACount) {
  ASSERT_NO_FATAL_FAILURE(Start(AdMode::Fill, DataManagerSettings{.anAds = true}));
  ASSERT_TRUE(holder->AnAds());
  // A count of 3 makes the later checks mean something: if this reward were counted, it would
  // become 4, and 4 is one of the counts that sends a NUMBER_REWARD event.
  holder->SaveData().countShowVideo = 3;
  EXPECT_FALSE(AdMediationService::initialized()) << "the service is not started";
  EXPECT_TRUE(ads->CheckVideoReady());
  int granted = 0;
  // The callback runs inside this call, before any frame. The second of stepping further down
  // shows that it does not run again.
  ads->ShowVideoAds([&] { ++granted; }, "X3Cash");
  EXPECT_EQ(granted, 1) << "at once";
  EXPECT_FALSE(AdMediationService::showing());
  eng_->StepSeconds(1);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(holder->SaveData().countShowVideo, 3);
  EXPECT_TRUE(EventArgs("SUM_VIDEO_SHOW_NAME").empty());
  EXPECT_TRUE(EventArgs("NUMBER_REWARD").empty());
  EXPECT_TRUE(EventArgs("SUM_VIDEO_SHOW_SUCCESS_NAME").empty());
}

// ---- a watched video ----

TEST_F(AdsManagerTest, AWatchedVideoGrantsItsRewardATenthOfASecondAfterItClosesAndReportsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(ads->CheckVideoReady());
  int granted = 0;
  ads->ShowVideoAds([&] { ++granted; }, "BtnSkip");
  ASSERT_TRUE(AdMediationService::showing());
  EXPECT_EQ(EventArgs("SUM_VIDEO_SHOW_NAME"), (std::vector<nlohmann::json>{{"BtnSkip"}})) << "sent when asked";
  // The frames on which the overlay was first seen gone and the reward first seen granted; -1
  // means not yet. If it closes on frame 40, the grant is due near frame 46.
  int closedAt = -1, grantedAt = -1;
  // Stops at the grant, or after 120 frames so that a reward that never comes fails the checks
  // instead of hanging the test.
  for (int frame = 0; frame < 120 && grantedAt < 0; ++frame) {
    eng_->Step();
    if (closedAt < 0 && !AdMediationService::showing()) closedAt = frame;
    if (granted > 0) grantedAt = frame;
  }
  // Without a close there is no wait to measure, and the difference below would be taken from -1.
  ASSERT_GE(closedAt, 0);
  EXPECT_EQ(granted, 1);
  EXPECT_NEAR(grantedAt - closedAt, 6, 1) << "0.1 s of frames at 60 a second";
  EXPECT_EQ(EventArgs("SUM_VIDEO_SHOW_SUCCESS_NAME"), (std::vector<nlohmann::json>{{"BtnSkip"}}));
  eng_->Step();
  EXPECT_TRUE(ads->CheckVideoReady()) << "the next video is loaded after the close";
}

TEST_F(AdsManagerTest, TheWaitAfterTheVideoCountsRealTimeSoItEndsWhileTheGameStandsStill) {
  ASSERT_NO_FATAL_FAILURE(Start());
  int granted = 0;
  ads->ShowVideoAds([&] { ++granted; }, "UnlockOption");
  // Stopped after the ask, so both the video and the wait behind it run with game time standing
  // still. A wait counted in scaled time would never end and the callback would not run.
  engine::Time::SetTimeScale(0);
  PlayVideoThrough(*eng_);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(granted, 1);
}

// ---- the count and the numbered events ----

struct CountCase {
  const char* name;
  int before;
  AdMode mode;
  std::vector<int> numbered;
};

class CountTest : public AdsManagerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountTest, EachAskedForVideoCountsAndTheSecondToSixthSendTheirNumber) {
  const CountCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.mode));
  // Lets the primary receiver finish its check and gives one frame for the flag to turn true, so
  // the names counted below are not asked for while it is still starting.
  engine::PrimaryAnalytics::WaitForCheck();
  eng_->Step();
  ASSERT_TRUE(EventManager::primaryInitDone);
  holder->SaveData().countShowVideo = c.before;
  ads->ShowVideoAds([] {}, "X3Cash");
  EXPECT_EQ(holder->SaveData().countShowVideo, c.before + 1) << "counted when asked, whatever follows";
  PlayVideoThrough(*eng_);
  std::vector<nlohmann::json> expected;
  // Each event's arguments are a JSON array, so the number 2 is expected as [2].
  for (int n : c.numbered) expected.push_back({n});
  EXPECT_EQ(EventArgs("NUMBER_REWARD"), expected);
  const std::vector<std::string> primary = Primary();
  // Looks at both sides of the range that sends, so a stray reward_1 or reward_7 is caught as well
  // as a missing one. A number sent twice fails too.
  for (int n = 1; n <= 8; ++n) {
    const bool sent = std::find(c.numbered.begin(), c.numbered.end(), n) != c.numbered.end();
    EXPECT_EQ(Count(primary, "reward_" + std::to_string(n)), sent ? 1 : 0) << "reward_" << n;
  }
  // The event with the placement's name goes out once in every row, also when the video fails to
  // show or is closed early.
  EXPECT_EQ(Count(primary, "rewardshow_X3Cash"), 1);
}

// The number is the count after the ask: 1 becomes 2 and sends 2, 5 becomes 6 and sends 6, 6
// becomes 7 and sends nothing. The row that fails to show still sends 3, because the number
// belongs to the ask and not to the outcome.
INSTANTIATE_TEST_SUITE_P(Cases, CountTest,
                         ::testing::Values(CountCase{"FirstVideo", 0, AdMode::Fill, {}},
                                           CountCase{"SecondVideo", 1, AdMode::Fill, {2}},
                                           CountCase{"SixthVideo", 5, AdMode::Fill, {6}},
                                           CountCase{"SeventhVideo", 6, AdMode::Fill, {}},
                                           CountCase{"ThirdVideoFailsToShow", 2, AdMode::FailToShow, {3}},
                                           CountCase{"FirstVideoClosedEarly", 0, AdMode::CloseEarly, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, SixVideosInARowSendTheNumbersTwoToSixOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Eight rounds, so the count runs past the last number that is sent: the first, seventh and
  // eighth asks add nothing to the list below.
  for (int i = 0; i < 8; ++i) {
    // Each video is used up by its show, so the next round has to wait for the load that follows
    // the close.
    ASSERT_TRUE(RunUntil([&] { return ads->CheckVideoReady(); }, 60)) << "video " << i + 1;
    ads->ShowVideoAds([] {}, "BtnSkip");
    PlayVideoThrough(*eng_);
  }
  EXPECT_EQ(holder->SaveData().countShowVideo, 8);
  EXPECT_EQ(EventArgs("NUMBER_REWARD"), (std::vector<nlohmann::json>{{2}, {3}, {4}, {5}, {6}}));
  EXPECT_EQ(EventArgs("SUM_VIDEO_SHOW_SUCCESS_NAME").size(), 8u);
}

// ---- videos that end without their reward ----

struct EndCase {
  const char* name;
  AdMode mode;
  bool granted;
  bool reloads;
};

class VideoEndTest : public AdsManagerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(VideoEndTest, TheResultPanelPaysOnlyAnEarnedRewardAndIsReleasedOtherwise) {
  const EndCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.mode));
  ASSERT_NO_FATAL_FAILURE(OpenResult());
  // Cash and the number of loads are taken just before the tap, so the checks see only what this
  // video changes.
  const int before = Cash();
  const int loads = AdMediationService::loadsRequested();
  TapUi(panel->btnWatchAds);
  // (A video that fails to show has said so by the time the tap is over.)
  if (c.mode != AdMode::FailToShow) {
    EXPECT_TRUE(panel->afterWatchAds) << "the panel's buttons wait for the video";
  }
  PlayVideoThrough(*eng_);
  // An earned video pays 750, three times the 250 that declining pays at the end of this test.
  EXPECT_EQ(Cash(), before + (c.granted ? 750 : 0));
  EXPECT_EQ(EventArgs("SUM_VIDEO_SHOW_SUCCESS_NAME").size(), c.granted ? 1u : 0u);
  // Every ending that closes an opened video asks for the next one; a show that failed asks for
  // none.
  EXPECT_EQ(AdMediationService::loadsRequested(), loads + (c.reloads ? 1 : 0));
  // The rest concerns only videos without a reward, where the panel must be usable again.
  if (c.granted) return;
  EXPECT_FALSE(panel->afterWatchAds) << "released: the player can decline now";
  EXPECT_TRUE(panel->IsOpen());
  // The decline button works again and pays the plain 250. The total is measured from the cash
  // before the video, so it also shows that the video itself paid nothing.
  TapUi(panel->btnNoThank);
  EXPECT_EQ(Cash(), before + 250);
}

// The two late rows lie on either side of the manager's 0.1 s wait after the close: a reward that
// arrives within it is paid, and one that arrives after it is lost, although the service did
// report it.
INSTANTIATE_TEST_SUITE_P(Modes, VideoEndTest,
                         ::testing::Values(EndCase{"Watched", AdMode::Fill, true, true},
                                           EndCase{"ClosedEarly", AdMode::CloseEarly, false, true},
                                           EndCase{"RewardAFiftiethAfterTheClose", AdMode::LateReward, true, true},
                                           EndCase{"RewardAFifthAfterTheClose", AdMode::TooLateReward, false, true},
                                           EndCase{"FailedToShow", AdMode::FailToShow, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, ThePlayersCloseBeforeTheCountdownsEndGrantsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  int granted = 0;
  ads->ShowVideoAds([&] { ++granted; }, "BtnUnlockItemRoom");
  // A few frames in, the overlay is up and the countdown is still running.
  eng_->StepFrames(6);
  engine::GameObject* close = AdMediationService::closeButton();
  ASSERT_NE(close, nullptr);
  TapUi(close);
  EXPECT_FALSE(AdMediationService::showing());
  // Longer than the wait after the close, so a grant that was only delayed would show.
  eng_->StepSeconds(1);
  EXPECT_EQ(granted, 0);
}

TEST_F(AdsManagerTest, AfterAFailedShowTheNextAskFindsNoVideoAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(Start(AdMode::FailToShow));
  int granted = 0;
  ads->ShowVideoAds([&] { ++granted; }, "BtnSkip");
  eng_->StepSeconds(1);
  EXPECT_FALSE(ads->CheckVideoReady()) << "no new load after a failed show";
  // A failed show tells the player nothing. The message belongs to an ask that finds no video, as
  // the next call does.
  EXPECT_EQ(ShownMessage(), "");
  ads->ShowVideoAds([&] { ++granted; }, "BtnSkip");
  EXPECT_EQ(ShownMessage(), "Ads Not Available");
  EXPECT_EQ(holder->SaveData().countShowVideo, 1) << "a show that was never asked of the service is not counted";
  // Neither the failed show nor the refused ask may run its callback later.
  eng_->StepSeconds(1);
  EXPECT_EQ(granted, 0);
}

TEST_F(AdsManagerTest, WithNoFillNothingIsShownNothingCountedAndTheResultPanelSaysSo) {
  ASSERT_NO_FATAL_FAILURE(Start(AdMode::NoFill));
  // Time for the load to end without a fill before the manager is asked.
  eng_->StepSeconds(1);
  EXPECT_FALSE(ads->CheckVideoReady());
  ASSERT_NO_FATAL_FAILURE(OpenResult());
  TapUi(panel->btnWatchAds);
  EXPECT_EQ(ShownMessage(), "Ads Not Available");
  // No video was started, so the panel must not be left waiting for one.
  EXPECT_FALSE(panel->afterWatchAds);
  EXPECT_FALSE(AdMediationService::showing());
  EXPECT_EQ(AdMediationService::videosShown(), 0);
  EXPECT_EQ(holder->SaveData().countShowVideo, 0);
}

// ---- audio ----

class AudioTest : public AdsManagerTest, public ::testing::WithParamInterface<AdMode> {};

TEST_P(AudioTest, AudioIsSilentFromTheAskToTheCloseThenBackAtTheSavedVolumes) {
  const AdMode mode = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(mode));
  // Two different values, neither of them full volume, so restoring to 1 or mixing up sound and
  // music would be noticed.
  holder->SaveData().soundVolume = 0.4;
  holder->SaveData().musicVolume = 0.7;
  MusicManager* sound = MusicManager::instance;
  ASSERT_NE(sound, nullptr);
  // The saved values reach the audio sources through these two calls; without them the sources
  // would not yet have the volumes expected later.
  sound->ChangeSettingSound();
  sound->ChangeSettingMusic();
  // Reads the music first and the three sound sources after it, the order in which the expected
  // lists are written: 0.7 once, then 0.4 three times.
  auto volumes = [&] {
    return std::vector<float>{sound->GetMusic()->volume(), sound->GetSoundOther()->volume(),
                              sound->GetSoundBtnClick()->volume(), sound->GetSoundLoopObject()->volume()};
  };
  const std::vector<float> silent{0, 0, 0, 0}, saved{0.7f, 0.4f, 0.4f, 0.4f};
  ads->ShowVideoAds([] {}, "X3Cash");
  EXPECT_EQ(volumes(), silent) << "silent as soon as it is asked for";
  // Tests the volumes before each step, so each frame on which the video is still showing is
  // covered. The limit of 600 frames keeps a video that never closes from hanging the test.
  for (int frame = 0; frame < 600 && AdMediationService::showing(); ++frame) {
    ASSERT_EQ(volumes(), silent) << "frame " << frame;
    eng_->Step();
  }
  if (mode == AdMode::FailToShow) eng_->Step();  // the failure is reported on the next frame
  EXPECT_EQ(volumes(), saved) << "the player's volumes, not full";
  // Runs past the wait after the close, so a change made at its end would be seen.
  eng_->StepSeconds(0.5);
  EXPECT_EQ(volumes(), saved);
}

INSTANTIATE_TEST_SUITE_P(Modes, AudioTest, ::testing::Values(AdMode::Fill, AdMode::FailToShow, AdMode::CloseEarly),
                         [](const auto& info) {
                           // The test framework does not allow a hyphen in a test's name, so
                           // "close-early" becomes "closeearly".
                           std::string name(engine::ToString(info.param));
                           std::erase(name, '-');
                           return name;
                         });

// ---- impressions ----

TEST_F(AdsManagerTest, AShownVideoSendsOneImpressionWithItsSixParametersInOrder) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ads->ShowVideoAds([] {}, "X3Cash");
  PlayVideoThrough(*eng_);
  const auto lines = Impressions();
  ASSERT_EQ(lines.size(), 1u);
  // The lists are compared entry by entry, so the order counts as well as the values. The unit
  // name is the placement given to ShowVideoAds, and the value is the revenue in the quick ad
  // settings.
  const engine::AnalyticsParams expected{{"ad_platform", std::string("house_ads")},
                                         {"ad_source", std::string("house")},
                                         {"ad_unit_name", std::string("X3Cash")},
                                         {"ad_format", std::string("rewarded_video")},
                                         {"currency", std::string("USD")},
                                         {"value", QuickAds().revenue}};
  EXPECT_EQ(lines[0].params, expected);
}

TEST_F(AdsManagerTest, AnEmptyImpressionRecordSendsNothingAndOneWithoutRevenueSendsZero) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Hands the record straight to the manager's handler, with no video and no service involved. An
  // empty record leaves no line.
  ads->ImpressionDataReadyEvent(engine::AdImpressionData{});
  EXPECT_TRUE(Impressions().empty());
  ads->ImpressionDataReadyEvent(engine::AdImpressionData{"net", "unit", "rewarded_video", std::nullopt});
  const auto lines = Impressions();
  ASSERT_EQ(lines.size(), 1u);
  // Guards the index below: the value is the last of the six parameters. A record without revenue
  // keeps all six and sends 0.
  ASSERT_EQ(lines[0].params.size(), 6u);
  EXPECT_EQ(lines[0].params[5], (engine::AnalyticsParam{"value", 0.0}));
}

TEST_F(AdsManagerTest, TheImpressionIsSentEvenBeforeThePrimaryReceiverSaysItIsReady) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Turned off after the start has set things up, so the impression meets a receiver that counts
  // as not ready. It must be sent all the same, neither dropped nor held back.
  EventManager::primaryInitDone = false;
  ads->ImpressionDataReadyEvent(engine::AdImpressionData{"net", "unit", "rewarded_video", 0.5});
  EXPECT_EQ(Impressions().size(), 1u);
}

// ---- start-up ----

TEST_F(AdsManagerTest, TheFirstFrameGivesConsentAndTheMetadataPairAndStartsTheServiceWithTheKey) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(AdMediationService::consent());
  EXPECT_EQ(AdMediationService::metaData("is_child_directed"), "false");
  EXPECT_TRUE(AdMediationService::initialized());
  EXPECT_EQ(ads->appIdTemp, ads->appId);
  // The service does not start with an empty key, so this and the started service belong together.
  EXPECT_FALSE(ads->appId.empty());
  EXPECT_EQ(ads->soundController, MusicManager::instance);
  EXPECT_GE(AdMediationService::loadsRequested(), 1) << "the completed start-up loads a video";
  // A second manager removes itself; the first stays the one.
  AdsManager* first = AdsManager::instance;
  engine::GameObject::Create("Another")->AddComponent<AdsManager>();
  // One frame for the second manager to find that the place is taken; the shared pointer must
  // still name the first.
  eng_->Step();
  EXPECT_EQ(AdsManager::instance, first);
}

TEST_F(AdsManagerTest, WithoutADataHolderNothingIsShownOrGranted) {
  // The ad manager and a ready video, but no data holder (the holder lives for the whole run, so
  // this is the manager made before it, or a tool without one).
  ASSERT_EQ(DataManager::instance, nullptr);
  // Start is not used here because it brings the data holder, so the ad settings and the manager
  // are set up by hand, settings first.
  UseQuickAds();
  ads = AdsManager::Spawn();
  eng_->StepFrames(3);
  // The service itself has a video, so the manager's "no" on the next line can only come from the
  // missing holder.
  ASSERT_TRUE(AdMediationService::IsRewardedVideoAvailable());
  EXPECT_FALSE(ads->CheckVideoReady());
  int granted = 0;
  ads->ShowVideoAds([&] { ++granted; }, "X3Cash");
  eng_->StepSeconds(1);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(AdMediationService::videosShown(), 0);
}

TEST_F(AdsManagerTest, TheApplicationsPauseHoldsTheVideo) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ads->ShowVideoAds([] {}, "X3Cash");
  // One frame of playing before the time left is read, so the pause falls inside a running
  // countdown.
  eng_->Step();
  const double left = AdMediationService::secondsLeft();
  // Goes through the engine, so it also tests that the application's pause is passed on to the
  // service. The time left must be the same afterwards, without even one frame taken off.
  eng_->SendPause(true);
  eng_->StepSeconds(2);
  EXPECT_TRUE(AdMediationService::showing());
  EXPECT_DOUBLE_EQ(AdMediationService::secondsLeft(), left);
  eng_->SendPause(false);
  // After the pause ends the video plays to its end and earns its reward once, so the pause
  // delayed it without cancelling it.
  PlayVideoThrough(*eng_);
  EXPECT_EQ(AdMediationService::rewardsEarned(), 1);
}

}  // namespace
}  // namespace makeover::testing
