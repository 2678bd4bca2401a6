/*
 * Simulates a rewarded-video ad provider inside the game: loads, shows, rewards and event reports
 * are all driven by one per-frame clock. The service's state sits in a single static object
 * reached through S(), and nearly every function reads or changes it. EnsureHost makes a kept game
 * object whose component calls Tick; Tick fires due reports, then advances a running load, then
 * the running video. The calls go Init, LoadRewardedVideo, ShowRewardedVideo, since a load before
 * Init is ignored and a show without a ready video is refused. The overlay component only draws
 * what the state says; its close button goes through CloseVideo into the same EndVideo the clock
 * uses.
 */
#include "platform/services/ad_mediation_service.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace engine {
namespace {

// The warnings below spell out the limits held here (1 MiB, 32 sprites, 600 seconds) as text, so a
// changed limit needs its message changed too.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;
constexpr std::size_t kMaxReelSprites = 32;
constexpr double kMaxSeconds = 600;
/// Above every screen of the game (the menu's canvas is 10, popups and effects below 1000).
constexpr int kOverlaySortingOrder = 30000;

// ---- the state ----

struct Pending {
  // Seconds still to wait; each Tick that is not paused takes its frame time off.
  double delay;
  std::function<void()> fire;
};

// A load goes None, Loading, Ready. It returns to None when the load ends without fill, when the
// video is shown, or when a show is refused while none is playing.
enum class LoadState { None, Loading, Ready };

class HouseAdsOverlay;

// Everything the service knows, in one value, so that assigning State{} is a complete restart,
// handlers and waiting reports included.
struct State {
  AdSettings settings;
  bool consent = false;
  bool trackNetwork = false;
  // The transparent comparator lets metaData() look up a string_view without building a string.
  std::map<std::string, std::string, std::less<>> metaData;
  bool initialized = false;
  bool paused = false;
  std::string appKey;

  LoadState load = LoadState::None;
  // Seconds until the load ends; it has a meaning only while load is Loading.
  double loadLeft = 0;

  bool showing = false;
  // Seconds the current video has played, pauses left out. The reward, the close and the whole
  // drawing of the overlay derive from it.
  double elapsed = 0;
  bool earned = false;
  std::string placement;

  std::vector<Pending> pending;
  // Tells "no host yet" from "the host was destroyed", which EnsureHost treats differently.
  bool hostMade = false;
  Ref<GameObject> host;
  Ref<GameObject> overlay;
  Ref<GameObject> closeButton;
  Ref<HouseAdsOverlay> overlayView;

  int loads = 0;
  int shown = 0;
  int rewards = 0;
  std::string lastPlacement;

  AdEvent<> opened, closed, available, unavailable, initCompleted;
  AdEvent<std::string> failedToShow, rewarded;
  AdEvent<AdImpressionData> impression;
};

// A restart assigns into this same object, so a State& taken before EnsureHost still refers to the
// live state afterwards.
State& S() {
  static State state;
  return state;
}

// Queues a report for a later Tick, never for the current call. A delay of 0 fires on the next
// Tick, which gives a caller time to subscribe after asking.
void Later(double delay, std::function<void()> fire) { S().pending.push_back({delay, std::move(fire)}); }

// ---- the object that runs the clock ----

class HouseAdsHost : public Component {
 public:
  void Update() override { AdMediationService::Tick(Time::unscaledDeltaTime()); }
};

/// Makes the service's object. When the one it had is gone (its world was torn down: a test, a new
/// engine), the service starts afresh with the same settings, as a new run would.
void EnsureHost() {
  State& s = S();
  if (s.host) return;
  // Only a lost host causes a restart. On the very first call the state is kept, so handlers
  // subscribed before any host existed survive; on a restart handlers, consent, metadata and loads
  // all go.
  if (s.hostMade) {
    // The settings must be moved out before the assignment below wipes the state.
    AdSettings settings = std::move(s.settings);
    s = State{};
    s.settings = std::move(settings);
  }
  s.hostMade = true;
  GameObject* object = GameObject::Create("HouseAds");
  GameObject::DontDestroyOnLoad(object);
  object->AddComponent<HouseAdsHost>();
  s.host = object;
}

// ---- the overlay ----

GameObject* Box(Transform* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  object->AddComponent<RectTransform>()->PlaceAt(anchor, pos, size);
  return object;
}

GameObject* Stretched(Transform* parent, std::string name) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  object->AddComponent<RectTransform>()->StretchOverParent();
  return object;
}

UiImage* Solid(GameObject* object, Color colour, bool takesTouches) {
  auto* image = object->AddComponent<UiImage>();
  image->SetColor(colour);
  image->SetRaycastTarget(takesTouches);
  return image;
}

Text* Label(GameObject* object, std::string text, int size, Color colour, TextAnchor alignment) {
  auto* label = object->AddComponent<Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(colour);
  label->SetAlignment(alignment);
  return label;
}

constexpr Color kBackdrop{0.05f, 0.03f, 0.08f, 0.97f};
constexpr Color kScreenTop{0.99f, 0.80f, 0.87f, 1};
constexpr Color kScreenBottom{0.80f, 0.72f, 0.98f, 1};
constexpr Color kCardColour{1, 0.97f, 0.94f, 1};
constexpr Color kPlum{0.30f, 0.20f, 0.34f, 1};
constexpr Color kPink{0.96f, 0.47f, 0.66f, 1};
constexpr Color kGold{1.0f, 0.82f, 0.30f, 1};
constexpr Color kGreen{0.34f, 0.78f, 0.47f, 1};

constexpr Vec2 kVideoSize{960, 1340};
constexpr float kCardSide = 560;
// Leaves a gap of 100 units between cards 560 wide. At 330 units a second the next card reaches
// the centre every 2 seconds.
constexpr float kCardSpacing = 660;
/// Canvas units a second the reel slides by.
constexpr float kReelSpeed = 330;

/// The overlay's view: it follows the service's clock (it draws what the service says).
class HouseAdsOverlay : public Component {
 public:
  std::vector<Ref<GameObject>> cards;
  Ref<Text> countdown;
  Ref<Text> caption;
  Ref<UiImage> progress;
  Ref<UiImage> closeBack;
  Ref<Text> closeText;

  void LateUpdate() override { Refresh(); }

  // Recomputes the whole picture from the elapsed time and keeps nothing between frames, so it may
  // be called at any moment. Each reference is checked because the object behind it may already be
  // gone.
  void Refresh() {
    const State& s = S();
    const double length = std::max(s.settings.videoSeconds, 0.0);
    const double t = s.elapsed;
    // The reel: cards slide from right to left and come round again; the one at the centre swells.
    const float loop = kCardSpacing * static_cast<float>(std::max<std::size_t>(cards.size(), 1));
    for (std::size_t i = 0; i < cards.size(); ++i) {
      GameObject* card = cards[i].get();
      if (!card) continue;
      // Card i starts i spacings right of the centre and moves left. With six cards the loop is
      // 3960: at t = 3 card 0 is at -990, and card 5 is at 3300 - 990 = 2310, beyond 1980, so it
      // wraps to -1650.
      float x = static_cast<float>(i) * kCardSpacing - kReelSpeed * static_cast<float>(t);
      // fmod keeps the sign of x and leaves it within one loop of zero, so a single correction
      // either way is enough to bring it into the half loop on each side of the centre.
      x = std::fmod(x, loop);
      if (x < -loop / 2) x += loop;
      if (x > loop / 2) x -= loop;
      auto* rect = card->GetComponent<RectTransform>();
      if (rect) rect->SetAnchoredPosition({x, 80});
      // Falls from 1 at the centre to 0 one spacing away, so the scale runs from 1.05 down to 0.8
      // and stays there for cards farther out.
      const float near = std::max(0.0f, 1.0f - std::abs(x) / kCardSpacing);
      const float scale = 0.8f + 0.25f * near;
      card->transform().SetLocalScale({scale, scale, 1});
    }
    const double left = std::max(0.0, length - t);
    if (Text* label = countdown.get()) {
      // Rounding up keeps the text from reaching 0 early: 4.2 seconds left reads 5, and 1 stays
      // until the time is over.
      label->SetText(s.earned || left <= 0 ? std::string("Reward earned!")
                                           : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s");
    }
    // A video of length 0 shows a full bar and avoids the division by zero.
    if (UiImage* bar = progress.get()) bar->SetFillAmount(length > 0 ? static_cast<float>(std::min(t / length, 1.0)) : 1);
    if (Text* text = caption.get()) {
      static constexpr const char* kLines[] = {"Brand new looks every day", "Style her your way",
                                               "Hair, make-up, dresses", "Play Makeover now"};
      // Each line stays for 1.5 seconds and the four repeat every 6. At t = 4, 4 / 1.5 is cut to
      // 2, which picks the third line.
      const std::size_t line = static_cast<std::size_t>(t / 1.5) % std::size(kLines);
      text->SetText(kLines[line]);
    }
    // Before the reward the close button is small and grey (closing then loses the reward).
    const bool done = s.earned || left <= 0;
    if (UiImage* back = closeBack.get()) back->SetColor(done ? kGreen : Color{0.35f, 0.33f, 0.38f, 0.9f});
  }
};

// Builds the overlay's object tree and hands the view the parts it updates. The show's elapsed
// time, earned flag and settings must be set before this call, because the Refresh at its end
// already reads them.
void BuildOverlay() {
  State& s = S();
  EnsureHost();
  GameObject* root = GameObject::Create("HouseAdOverlay", &s.host->transform());
  root->AddComponent<Canvas>()->SetSortingOrder(kOverlaySortingOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* view = root->AddComponent<HouseAdsOverlay>();

  // The backdrop takes every touch: nothing under the video can be pressed while it plays.
  Solid(Stretched(&root->transform(), "Backdrop"), kBackdrop, true);

  GameObject* screen = Box(&root->transform(), "Video", {0.5f, 0.5f}, {0, -40}, kVideoSize);
  Solid(screen, kScreenBottom, false);
  // Cards travel well outside the 960-wide screen before they wrap; the mask is there to cut them
  // off at its edge.
  screen->AddComponent<RectMask>();
  GameObject* top = Box(&screen->transform(), "Sky", {0.5f, 1}, {0, 0}, {kVideoSize.x, kVideoSize.y * 0.55f});
  Solid(top, kScreenTop, false);
  GameObject* title = Box(&screen->transform(), "Title", {0.5f, 1}, {0, -40}, {kVideoSize.x - 80, 120});
  Label(title, "MAKEOVER", 96, kPlum, TextAnchor::MiddleCenter);

  // The reel is read once, here, so a later Configure changes the pictures of the next video only.
  // Cards are pushed in reel order, and Refresh takes a card's starting place from its index.
  for (std::size_t i = 0; i < s.settings.reel.size(); ++i) {
    GameObject* card = Box(&screen->transform(), "Card " + std::to_string(i), {0.5f, 0.5f}, {0, 80},
                           {kCardSide, kCardSide});
    Solid(card, kCardColour, false);
    GameObject* picture = Box(&card->transform(), "Look", {0.5f, 0.5f}, {0, 0}, {kCardSide - 40, kCardSide - 40});
    auto* image = picture->AddComponent<UiImage>();
    image->SetSprite(s.settings.reel[i]);
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    image->SetHideWithoutSprite(true);
    view->cards.push_back(card);
  }

  GameObject* captionBox = Box(&screen->transform(), "Caption", {0.5f, 0}, {0, 150}, {kVideoSize.x - 80, 100});
  view->caption = Label(captionBox, "", 64, kPlum, TextAnchor::MiddleCenter);
  GameObject* barBack = Box(&screen->transform(), "ProgressBack", {0.5f, 0}, {0, 50}, {kVideoSize.x - 120, 28});
  Solid(barBack, Color{1, 1, 1, 0.6f}, false);
  GameObject* bar = Stretched(&barBack->transform(), "Progress");
  UiImage* fill = Solid(bar, kPink, false);
  fill->SetType(UiImage::Type::Filled);
  fill->SetFillMethod(FillMethod::Horizontal);
  fill->SetFillOrigin(FillOrigin::Left);
  fill->SetFillAmount(0);
  view->progress = fill;

  GameObject* tag = Box(&root->transform(), "AdTag", {0, 1}, {40, -60}, {110, 64});
  Solid(tag, kGold, false);
  Label(Stretched(&tag->transform(), "Text"), "AD", 40, kPlum, TextAnchor::MiddleCenter);
  GameObject* count = Box(&root->transform(), "Countdown", {0, 1}, {170, -60}, {560, 64});
  view->countdown = Label(count, "", 48, Color::White(), TextAnchor::MiddleLeft);

  GameObject* close = Box(&root->transform(), "BtnClose", {1, 1}, {-40, -40}, {110, 110});
  // Of the overlay's images only this one and the backdrop are set to take touches, so a press
  // elsewhere on the video lands on the backdrop and does nothing.
  UiImage* closeImage = Solid(close, Color{0.35f, 0.33f, 0.38f, 0.9f}, true);
  closeImage->SetSprite("Sprites/UI/btn_round");
  view->closeBack = closeImage;
  view->closeText = Label(Stretched(&close->transform(), "X"), "X", 60, Color::White(), TextAnchor::MiddleCenter);
  auto* button = close->AddComponent<Button>();
  button->SetTargetGraphic(closeImage);
  // Captures nothing, so the handler does not depend on this overlay's objects; CloseVideo finds
  // the current show in the state.
  button->onClick().Add([] { AdMediationService::CloseVideo(); });

  s.overlay = root;
  s.overlayView = view;
  s.closeButton = close;
  // Fills in the texts, which were created empty, without waiting for the first LateUpdate. With
  // the default settings the countdown starts at "Reward in 5 s".
  view->Refresh();
}

// May be called with no overlay up. The close button's reference is left alone, since
// closeButton() answers null whenever no video shows.
void DropOverlay() {
  State& s = S();
  if (GameObject* overlay = s.overlay.get()) GameObject::Destroy(overlay);
  s.overlay = nullptr;
  s.overlayView = nullptr;
}

// Consent starts as false, so nothing is reported until it is given. The metadata value is
// compared exactly: only "true" in lower case blocks the reports.
bool ImpressionsAllowed() {
  const State& s = S();
  const auto child = s.metaData.find("is_child_directed");
  return s.consent && !(child != s.metaData.end() && child->second == "true");
}

// The one way a video ends, from the clock or from the button. A second call does nothing, because
// showing is cleared before anything else happens.
void EndVideo() {
  State& s = S();
  if (!s.showing) return;
  s.showing = false;
  DropOverlay();
  Log::Info("house ads: the video for \"" + s.placement + "\" closed" + (s.earned ? " after its reward" : " without its reward"));
  // Copied before the handlers run, since a closed handler may start another show or call
  // Configure and so change both values.
  const std::string placement = s.placement;
  const AdMode mode = s.settings.mode;
  s.closed.Raise();
  if (mode == AdMode::LateReward || mode == AdMode::TooLateReward) {
    const double after = mode == AdMode::LateReward ? s.settings.lateRewardSeconds : s.settings.tooLateRewardSeconds;
    // The wait begins with the Tick after the close. The placement is captured by value, so the
    // report names the video that earned it even if another has started by then.
    Later(after, [placement] {
      ++S().rewards;
      S().rewarded.Raise(placement);
    });
  }
}

// The flag and the count are set before the event, so a handler that asks rewardEarned() or closes
// the video sees the reward as earned.
void EarnReward() {
  State& s = S();
  s.earned = true;
  ++s.rewards;
  s.rewarded.Raise(s.placement);
}

// Advances the playing video and ends or rewards it as the mode demands. The settings are read on
// every call, so a Configure during a video affects that video's timing.
void RunVideo(double dt) {
  State& s = S();
  if (!s.showing) return;
  s.elapsed += dt;
  const double length = s.settings.videoSeconds;
  switch (s.settings.mode) {
    case AdMode::CloseEarly:
      // With a 5-second video this closes at 2.5 seconds; EarnReward is not reached in this mode.
      if (s.elapsed >= length / 2) EndVideo();
      break;
    case AdMode::LateReward:
    case AdMode::TooLateReward:
      // The countdown ends in a close without EarnReward; EndVideo then queues the reward for
      // later.
      if (s.elapsed >= length) EndVideo();
      break;
    default:
      // The earned flag makes the reward happen once per show, as this condition stays true for
      // the whole end card.
      if (!s.earned && s.elapsed >= length) EarnReward();
      // Showing is tested again because a reward handler may have closed the video. With the
      // defaults the reward comes at 5 seconds and the close at 6; one long frame past both still
      // gives the reward first, then the close.
      if (s.showing && s.elapsed >= length + s.settings.endCardSeconds) EndVideo();
      break;
  }
}

// ---- settings ----

bool ReadSeconds(const nlohmann::json& block, const char* key, double& into, std::string_view where) {
  const auto it = block.find(key);
  if (it == block.end()) return false;
  // The type test must come first, because get<double>() throws on a value that is not a number.
  // Both 0 and 600 are accepted.
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 || it->get<double>() > kMaxSeconds) {
    Log::Warning(std::string("ads settings ") + std::string(where) + ": \"" + key +
                 "\" must be a number of seconds from 0 to 600; " + std::to_string(into) + " is used");
    return false;
  }
  into = it->get<double>();
  return true;
}

}  // namespace

std::string_view ToString(AdMode mode) {
  switch (mode) {
    case AdMode::Fill: return "fill";
    case AdMode::NoFill: return "no-fill";
    case AdMode::FailToShow: return "fail-to-show";
    case AdMode::CloseEarly: return "close-early";
    case AdMode::LateReward: return "late-reward";
    case AdMode::TooLateReward: return "too-late-reward";
  }
  // Reached only by a value outside the enumeration.
  return "fill";
}

// Compares with ToString, so the names are written in one place. The match is exact and
// case-sensitive: "Fill" gives nullopt. A new mode must be added to this list as well as to the
// switch above.
std::optional<AdMode> ParseAdMode(std::string_view text) {
  for (AdMode mode : {AdMode::Fill, AdMode::NoFill, AdMode::FailToShow, AdMode::CloseEarly, AdMode::LateReward,
                      AdMode::TooLateReward}) {
    if (ToString(mode) == text) return mode;
  }
  return std::nullopt;
}

// Every key is judged by itself: a bad one is logged and keeps its default while the others still
// apply. Missing keys keep their defaults silently.
AdSettings AdSettings::FromJson(const nlohmann::json& block, std::string_view where) {
  AdSettings settings;
  if (!block.is_object()) {
    Log::Warning("ads settings " + std::string(where) + ": \"ads\" is not an object; the defaults are used");
    return settings;
  }
  if (const auto it = block.find("appKey"); it != block.end()) {
    if (it->is_string() && !it->get<std::string>().empty() && it->get<std::string>().size() <= 256)
      settings.appKey = it->get<std::string>();
    else
      Log::Warning("ads settings " + std::string(where) + ": \"appKey\" must be a text of 1 to 256 characters; \"" +
                   settings.appKey + "\" is used");
  }
  if (const auto it = block.find("mode"); it != block.end()) {
    // A value that is not a string takes the same path as an unknown name.
    const std::optional<AdMode> mode = it->is_string() ? ParseAdMode(it->get<std::string>()) : std::nullopt;
    if (mode)
      settings.mode = *mode;
    else
      Log::Warning("ads settings " + std::string(where) +
                   ": \"mode\" is not one of fill, no-fill, fail-to-show, close-early, late-reward, too-late-reward; "
                   "fill is used");
  }
  ReadSeconds(block, "videoSeconds", settings.videoSeconds, where);
  ReadSeconds(block, "loadSeconds", settings.loadSeconds, where);
  ReadSeconds(block, "endCardSeconds", settings.endCardSeconds, where);
  ReadSeconds(block, "lateRewardSeconds", settings.lateRewardSeconds, where);
  ReadSeconds(block, "tooLateRewardSeconds", settings.tooLateRewardSeconds, where);
  if (const auto it = block.find("revenue"); it != block.end()) {
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0)
      settings.revenue = it->get<double>();
    else
      Log::Warning("ads settings " + std::string(where) + ": \"revenue\" must be a number from 0; " +
                   std::to_string(settings.revenue) + " is used");
  }
  if (const auto it = block.find("reel"); it != block.end()) {
    // Gathered apart from the settings, so the list is taken whole or not at all: one bad entry
    // leaves the default reel untouched.
    std::vector<std::string> reel;
    bool good = it->is_array() && !it->empty() && it->size() <= kMaxReelSprites;
    if (good) {
      for (const auto& entry : *it) {
        if (!entry.is_string() || entry.get<std::string>().empty() || entry.get<std::string>().size() > 256) {
          good = false;
          break;
        }
        reel.push_back(entry.get<std::string>());
      }
    }
    if (good)
      settings.reel = std::move(reel);
    else
      Log::Warning("ads settings " + std::string(where) +
                   ": \"reel\" must be a list of 1 to 32 sprite paths; the packaged looks are used");
  }
  return settings;
}

// Does not let a file problem stop the game: each failure logs a line and returns the defaults.
// The size is checked before any parsing, so an oversized file is never read into memory.
AdSettings AdSettings::FromFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload reports a missing file through ec where the plain one would throw.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    Log::Warning("ads settings " + file.string() + " cannot be read; the defaults are used");
    return {};
  }
  if (size > kMaxSettingsBytes) {
    Log::Warning("ads settings " + file.string() + " is larger than 1 MiB; the defaults are used");
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  // With exceptions off, broken JSON yields a discarded value, for which is_object() is false, so
  // the test below covers bad syntax and a wrong top-level type together.
  const nlohmann::json settings = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!settings.is_object()) {
    Log::Warning("ads settings " + file.string() + " is not a JSON object; the defaults are used");
    return {};
  }
  const auto it = settings.find("ads");
  if (it == settings.end()) {
    Log::Info("ads settings " + file.string() + " has no \"ads\" block; the defaults are used");
    return {};
  }
  return FromJson(*it, file.string());
}

// ---- the service ----

void AdMediationService::Configure(AdSettings settings) { S().settings = std::move(settings); }
const AdSettings& AdMediationService::settings() { return S().settings; }

void AdMediationService::SetConsent(bool consent) {
  // Must come before the value is stored: if the old host is gone, EnsureHost resets the state and
  // would wipe a consent written earlier. The other setters keep the same order.
  EnsureHost();
  S().consent = consent;
  Log::Info(std::string("house ads: consent ") + (consent ? "given" : "not given"));
}

void AdMediationService::SetMetaData(std::string key, std::string value) {
  EnsureHost();
  // Logged first, because the next line moves both strings away.
  Log::Info("house ads: metadata \"" + key + "\" = \"" + value + "\"");
  S().metaData[std::move(key)] = std::move(value);
}

void AdMediationService::ShouldTrackNetworkState(bool track) {
  EnsureHost();
  S().trackNetwork = track;
}

void AdMediationService::ValidateIntegration() {
  const State& s = S();
  Log::Info("house ads: integration: mode " + std::string(ToString(s.settings.mode)) + ", video " +
            std::to_string(s.settings.videoSeconds) + " s, load " + std::to_string(s.settings.loadSeconds) + " s, " +
            std::to_string(s.settings.reel.size()) + " reel pictures, network tracking " +
            (s.trackNetwork ? "on" : "off") + ", impressions " + (ImpressionsAllowed() ? "reported" : "not reported"));
}

// Starts the service and queues the completion event. An empty key leaves it stopped and raises
// nothing, so a caller waiting for the completion would wait on.
void AdMediationService::Init(std::string appKey) {
  EnsureHost();
  State& s = S();
  if (appKey.empty()) {
    Log::Warning("house ads: no application key; the service is not started");
    return;
  }
  if (s.initialized && s.appKey != appKey) {
    Log::Warning("house ads: already started with another application key; \"" + appKey + "\" is ignored");
  }
  // Started twice (a second manager): the completion is reported again, so the caller goes on.
  s.initialized = true;
  // The first key is kept until the state is reset.
  if (s.appKey.empty()) s.appKey = std::move(appKey);
  // The lambda goes through S() when it fires, so handlers added after Init returned, but before
  // the next Tick, are called too.
  Later(0, [] { S().initCompleted.Raise(); });
}

// While paused, Tick returns at once, so loads and queued reports stand still along with the
// video. CloseVideo still works, as it does not need the clock.
void AdMediationService::OnApplicationPause(bool paused) { S().paused = paused; }

// Asks for one video; a repeated request while one is loading or ready is dropped without an
// event. A show sets the state back to None, so the next video may be loaded while the current one
// plays.
void AdMediationService::LoadRewardedVideo() {
  EnsureHost();
  State& s = S();
  if (!s.initialized) {
    Log::Warning("house ads: a load before the service was started is ignored");
    return;
  }
  if (s.load != LoadState::None) return;  // one under way, or one ready
  ++s.loads;
  s.load = LoadState::Loading;
  // The duration is fixed at the request, whereas the fill or no-fill mode is read when the load
  // ends.
  s.loadLeft = s.settings.loadSeconds;
}

// Tests the host without making one, so a video left ready by a destroyed host is not offered and
// a mere question never restarts the service.
bool AdMediationService::IsRewardedVideoAvailable() {
  return S().host && S().load == LoadState::Ready && !S().showing;
}

// Either starts a video or queues a failure with its reason, so the caller gets no event before
// this call returns. The placement is remembered even when the show is refused.
void AdMediationService::ShowRewardedVideo(std::string placement) {
  EnsureHost();
  State& s = S();
  s.lastPlacement = placement;
  std::string refused;
  if (s.showing)
    refused = "a video is already showing";
  else if (s.load != LoadState::Ready)
    refused = "no video is ready";
  else if (s.settings.mode == AdMode::FailToShow)
    refused = "the video could not be shown";
  // A refusal during a running video leaves the load state alone, so a next video already loaded
  // is not lost.
  if (!refused.empty()) {
    // A video that could not be shown is spent: the next show needs a new load.
    if (!s.showing) s.load = LoadState::None;
    Log::Warning("house ads: \"" + placement + "\" not shown: " + refused);
    Later(0, [refused] { S().failedToShow.Raise(refused); });
    return;
  }
  // These fields are set before BuildOverlay because its first Refresh draws from them.
  s.load = LoadState::None;
  s.showing = true;
  s.elapsed = 0;
  s.earned = false;
  s.placement = placement;
  ++s.shown;
  BuildOverlay();
  Log::Info("house ads: showing a video for \"" + placement + "\"");
  // Opened is raised before the impression. The permission is checked when the report fires, so a
  // consent change made in an opened handler already counts.
  Later(0, [placement] {
    State& st = S();
    st.opened.Raise();
    if (!ImpressionsAllowed()) return;
    st.impression.Raise(AdImpressionData{"house", placement, "rewarded_video", st.settings.revenue});
  });
}

AdEvent<>& AdMediationService::rewardedVideoOpened() { return S().opened; }
AdEvent<>& AdMediationService::rewardedVideoClosed() { return S().closed; }
AdEvent<>& AdMediationService::rewardedVideoAvailable() { return S().available; }
AdEvent<>& AdMediationService::rewardedVideoUnavailable() { return S().unavailable; }
AdEvent<std::string>& AdMediationService::rewardedVideoFailedToShow() { return S().failedToShow; }
AdEvent<std::string>& AdMediationService::rewardedVideoRewarded() { return S().rewarded; }
AdEvent<>& AdMediationService::initializationCompleted() { return S().initCompleted; }
AdEvent<AdImpressionData>& AdMediationService::impressionDataReady() { return S().impression; }

void AdMediationService::CloseVideo() { EndVideo(); }
GameObject* AdMediationService::closeButton() { return S().showing ? S().closeButton.get() : nullptr; }

bool AdMediationService::initialized() { return S().initialized; }
bool AdMediationService::consent() { return S().consent; }
// An unknown key and a key stored with an empty value both give an empty string.
std::string AdMediationService::metaData(std::string_view key) {
  const auto it = S().metaData.find(key);
  return it == S().metaData.end() ? std::string() : it->second;
}
bool AdMediationService::showing() { return S().showing; }
// Stays at 0 during the end card, when the elapsed time has passed the countdown.
double AdMediationService::secondsLeft() {
  return S().showing ? std::max(0.0, S().settings.videoSeconds - S().elapsed) : 0.0;
}
// Keeps its value after the close, until the next show clears it.
bool AdMediationService::rewardEarned() { return S().earned; }
int AdMediationService::loadsRequested() { return S().loads; }
int AdMediationService::videosShown() { return S().shown; }
// Late rewards are counted when they are reported, not when their video closes.
int AdMediationService::rewardsEarned() { return S().rewards; }
const std::string& AdMediationService::lastPlacement() { return S().lastPlacement; }

void AdMediationService::Tick(double unscaledSeconds) {
  State& s = S();
  if (s.paused) return;
  // A negative step counts as 0, so time never runs backwards. Tick(0) still fires the reports
  // queued with no delay.
  const double dt = std::max(0.0, unscaledSeconds);
  // Reports that fell due, oldest first; the ones they add wait for the next frame.
  std::vector<Pending> due;
  // Due reports are moved out before any is fired, because a handler may call Later, and a
  // push_back into pending would invalidate the iterator of this loop.
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    it->delay -= dt;
    // The tolerance absorbs rounding. A delay of 0.05 at 1/60 second a frame is used up after
    // three frames, and a tiny remainder must not cost a fourth.
    if (it->delay <= 1e-9) {
      due.push_back(std::move(*it));
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) p.fire();
  if (s.load == LoadState::Loading) {
    s.loadLeft -= dt;
    if (s.loadLeft <= 1e-9) {
      if (s.settings.mode == AdMode::NoFill) {
        // The state is changed before the event, so an unavailable handler can ask for a new load
        // at once; below, an available handler can likewise show the video straight away.
        s.load = LoadState::None;
        s.unavailable.Raise();
      } else {
        s.load = LoadState::Ready;
        s.available.Raise();
      }
    }
  }
  RunVideo(dt);
}

// The overlay and the host are destroyed first, since the references to them are lost when the
// state is replaced. hostMade becomes false again, so settings and handlers given after a Reset
// survive the next EnsureHost.
void AdMediationService::Reset() {
  DropOverlay();
  State& s = S();
  if (GameObject* host = s.host.get()) GameObject::Destroy(host);
  s = State{};
}

}  // namespace engine
