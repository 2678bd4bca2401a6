#pragma once
// The ad mediation service: rewarded videos of our own ("house ads"). There is no ad network on a
// desktop, so the service fills its videos itself: a load takes `loadSeconds`, then a video is ready;
// showing it opens a full-screen overlay above every screen (a reel of finished looks sliding past,
// a countdown, a progress bar and a close button). When the countdown ends the reward is earned and,
// a moment later, the overlay closes by itself; the close button ends it at any time (before the end
// of the countdown: without the reward).
//
// Every wait runs on the engine's unscaled clock (Time::unscaledDeltaTime), so a fixed-clock run plays
// a video frame by frame, and the game's time scale (0 under the consent form) never holds it. Events
// are raised on the main thread from the service's own object ("HouseAds", kept across scenes), in
// the order a real mediation service raises them:
//   initialisation completed (one frame after Init)
//   available / unavailable (when a load ends)
//   opened, then the impression record (the frame the show starts)
//   reward earned (the countdown's end), then closed; or closed without it (closed early)
//   failed to show (the frame after the show was asked for, in that mode or with no video ready)
//
// `AdMode` picks the outcome so every path of the game can be played: fill, no fill (every load ends
// unavailable), fail to show, close early (the video ends by itself at half its length, as if the
// player had closed it), late reward and too-late reward (the video ends at its countdown without the
// reward; the reward is reported lateRewardSeconds / tooLateRewardSeconds after the close).
//
// Consent and the metadata pair are honoured: without consent, or with "is_child_directed" = "true",
// the videos still play (they are our own content and use nothing of the player's) but no impression
// record is raised, since that record is the revenue data an analytics service would receive.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

enum class AdMode { Fill, NoFill, FailToShow, CloseEarly, LateReward, TooLateReward };

/// "fill", "no-fill", "fail-to-show", "close-early", "late-reward", "too-late-reward".
std::string_view ToString(AdMode mode);
std::optional<AdMode> ParseAdMode(std::string_view text);

/// How the house ads behave; the "ads" block of the packaged services settings.
struct AdSettings {
  /// The application key the game initialises the service with ("appKey").
  std::string appKey = "makeover-house-ads";
  AdMode mode = AdMode::Fill;
  /// The countdown of one video ("videoSeconds"): the reward is earned when it ends.
  double videoSeconds = 5;
  /// From a load request to the ready video ("loadSeconds").
  double loadSeconds = 0.5;
  /// How long the end card stays after the reward before the overlay closes itself ("endCardSeconds").
  double endCardSeconds = 1;
  /// After the close, in the late-reward modes ("lateRewardSeconds", "tooLateRewardSeconds").
  double lateRewardSeconds = 0.05;
  double tooLateRewardSeconds = 0.2;
  /// The revenue of one impression, in USD ("revenue").
  double revenue = 0.002;
  /// The sprites the reel shows, in order ("reel": resource paths).
  std::vector<std::string> reel{"Sprites/Levels/Level 1", "Sprites/Levels/Level 2", "Sprites/Levels/Level 3",
                                "Sprites/Levels/Level 4", "Sprites/Levels/Level 5", "Sprites/Levels/Level 6"};

  /// Reads the "ads" block over the defaults. A value of the wrong kind or out of range is logged
  /// (naming `where`) and the default kept; unknown keys are ignored.
  static AdSettings FromJson(const nlohmann::json& block, std::string_view where);
  /// The "ads" block of a services settings file; the defaults (logged) when the file is missing,
  /// not JSON or has no such block.
  static AdSettings FromFile(const std::filesystem::path& file);
};

/// One impression's revenue record.
struct AdImpressionData {
  std::string adNetwork;
  std::string instanceName;
  std::string adUnit;
  std::optional<double> revenue;
  /// A record without content: nothing to report.
  bool empty() const { return adNetwork.empty() && instanceName.empty() && adUnit.empty() && !revenue; }
};

/// An ordered list of handlers taking one value.
template <typename... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void Add(Handler handler) { handlers_.push_back(std::move(handler)); }
  void Clear() { handlers_.clear(); }
  std::size_t Count() const { return handlers_.size(); }
  void Raise(Args... args) const {
    // A copy: a handler may subscribe another one.
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& handler : handlers) handler(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

class AdMediationService {
 public:
  /// The settings every later call uses (the game sets them at start, tests per test).
  static void Configure(AdSettings settings);
  static const AdSettings& settings();

  static void SetConsent(bool consent);
  static void SetMetaData(std::string key, std::string value);
  static void ShouldTrackNetworkState(bool track);
  /// Writes what the service will do to the log (a diagnostic only).
  static void ValidateIntegration();
  static void Init(std::string appKey);
  /// The app's pause and resume: a paused app's video stands still.
  static void OnApplicationPause(bool paused);

  static void LoadRewardedVideo();
  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo(std::string placement);

  // The events; handlers run on the main thread.
  static AdEvent<>& rewardedVideoOpened();
  static AdEvent<>& rewardedVideoClosed();
  static AdEvent<>& rewardedVideoAvailable();
  static AdEvent<>& rewardedVideoUnavailable();
  static AdEvent<std::string>& rewardedVideoFailedToShow();  ///< the reason
  static AdEvent<std::string>& rewardedVideoRewarded();      ///< the placement
  static AdEvent<>& initializationCompleted();
  static AdEvent<AdImpressionData>& impressionDataReady();

  /// What the overlay's close button does: ends the video now (without the reward before the
  /// countdown's end).
  static void CloseVideo();
  /// The overlay's close button while a video shows (a bot taps it at its screen rectangle), or null.
  static GameObject* closeButton();

  // What it did, for the game's tests and the bot.
  static bool initialized();
  static bool consent();
  static std::string metaData(std::string_view key);
  static bool showing();
  /// Seconds of the countdown left (0 when no video shows).
  static double secondsLeft();
  /// Whether the video now showing has earned its reward.
  static bool rewardEarned();
  static int loadsRequested();
  /// Videos whose overlay opened.
  static int videosShown();
  /// Videos that earned their reward.
  static int rewardsEarned();
  static const std::string& lastPlacement();

  /// Runs the service's clock by one frame (its object does this every frame; tests without a loop may).
  static void Tick(double unscaledSeconds);
  /// Drops every handler, the state and the overlay, and takes the default settings (between tests).
  static void Reset();
};

}  // namespace engine
