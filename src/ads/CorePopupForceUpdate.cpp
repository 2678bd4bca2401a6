/*
 * Compares the running version with two configured ones and puts up the matching popup.
 * SubscribeAtLoad waits for the SDK, whose completion adds this component; Awake then starts
 * LoadResources, which compares, builds a canvas, instantiates the template and freezes game time.
 * The subscribed flag and the popup reference are file-wide, so they outlast any one component.
 */
#include "ads/CorePopupForceUpdate.h"

#include <charconv>
#include <string>
#include <vector>

#include "ads/VelquinPopupForceUpdate.h"
#include "analytics/publisher/ForceUpdateConfig.h"
#include "analytics/publisher/VelquinConfig.h"
#include "analytics/publisher/VelquinMain.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/resources/resources.h"
#include "platform/ui/canvas.h"

namespace makeover {
namespace {

bool subscribed = false;
// A Ref rather than a raw pointer, so it reads null once the popup is destroyed.
engine::Ref<engine::GameObject> shownPopup;

// The parts are views into the caller's text, which must outlive them. Empty parts are kept:
// "1..2" gives "1", "" and "2", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

/// A whole number that fits an int, with surrounding spaces and a sign allowed; nothing else.
std::optional<int> ParsePart(std::string_view part) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  // std::from_chars accepts a leading minus but not a plus, so the plus is removed by hand.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Comparing end with the end of the part rejects trailing characters: "3b" stops at the b and
  // gives no value. A number too large for int is refused through ec.
  if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

void CorePopupForceUpdate::SubscribeAtLoad() {
  if (subscribed) return;
  subscribed = true;
  VelquinMain::SubscribeInitComplete([] {
    // Uses the live SDK object, or makes one if it is gone, so the check has an object to sit on.
    VelquinMain* sdk = VelquinMain::instance ? VelquinMain::instance : VelquinMain::Spawn();
    sdk->gameObject().AddComponent<CorePopupForceUpdate>();
  });
}

void CorePopupForceUpdate::ResetForTests() {
  subscribed = false;
  if (engine::GameObject* popup = shownPopup.get()) engine::GameObject::Destroy(popup);
  shownPopup = nullptr;
}

engine::GameObject* CorePopupForceUpdate::ShownPopup() { return shownPopup.get(); }

// Parts are compared as numbers, left to right, and the first difference decides: "1.10.0" against
// "1.9.5" gives 1 because 10 > 9. Extra parts are ignored, so "1.2" against "1.2.5" gives 0.
int CorePopupForceUpdate::CompareVersion(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> x = Split(a), y = Split(b);
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
    const std::optional<int> p = ParsePart(x[i]), q = ParsePart(y[i]);
    // An unreadable part counts as not higher, so an empty or malformed configured version does
    // not bring up the popup.
    if (!p || !q) return -1;
    if (*p != *q) return *p > *q ? 1 : -1;
  }
  return 0;
}

void CorePopupForceUpdate::Awake() { StartRoutine(LoadResources()); }

engine::Routine CorePopupForceUpdate::LoadResources() {
  const ForceUpdateConfig& config = VelquinConfigStore::Instance().Get<ForceUpdateConfig>();
  const std::string& app = engine::Application::version();
  const int a = CompareVersion(config.v_core_popupUpdate_minVersion_android, app);
  const int b = CompareVersion(config.v_core_popupUpdate_targetVersion_android, app);
  // A value of 1 means the configured version is above the app's. For app 1.4.0 with minimum 1.3.0
  // and target 1.5.0, a is -1 and b is 1, so the cancellable popup is shown.
  if (a < 1 && b < 1) co_return;
  // The template is made at the next frame, as a resource loaded in the background would arrive.
  co_await engine::NextFrame{};
  engine::GameObject* canvas = engine::GameObject::Create("VelquinPopupForceUpdateCanvas");
  engine::GameObject::DontDestroyOnLoad(canvas);
  // Above the game's screens, below the consent dialog.
  canvas->AddComponent<engine::Canvas>()->SetSortingOrder(4000);
  canvas->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
  engine::GameObject* object = engine::Resources::Instantiate(VelquinPopupForceUpdate::kTemplatePath, &canvas->transform());
  auto* popup = object ? object->GetComponent<VelquinPopupForceUpdate>() : nullptr;
  if (!popup) {
    engine::Log::Error(std::string("force update: the template ") + VelquinPopupForceUpdate::kTemplatePath +
                       " is missing or has no popup; nothing is shown");
    // Without this the empty canvas, which is kept across scenes, would stay behind.
    engine::GameObject::Destroy(canvas);
    co_return;
  }
  shownPopup = object;
  // The minimum is tested first, so an app below both versions gets the popup without a cancel
  // button.
  if (a >= 1) {
    popup->ShowOkOnly();
    popup->UpdateUI();
    engine::Time::SetTimeScale(0);
    engine::Log::Info("==================== hien thi pop up TH 1");
  } else {
    popup->ShowOkCancel();
    popup->UpdateUI();
    // ButtonCancel sets the scale back to 1 when the player chooses to go on.
    engine::Time::SetTimeScale(0);
    engine::Log::Info("==================== hien thi pop up TH 2");
  }
}

}  // namespace makeover
