#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/MenuBotSteps.h"
#include "ads/AdsManager.h"
#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/GetInfoSelectOption.h"
#include "core/OptionData.h"
#include "gameplay/DragObject.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/SlotSelectOption.h"
#include "gameplay/TargetObject.h"
#include "gameplay/ResultPanel.h"
#include "meta/LoadingPanel.h"
#include "meta/MenuUIManager.h"
#include "meta/PopUpMess.h"
#include "meta/RatingManager.h"
#include "platform/core/application.h"
#include "platform/core/camera.h"
#include "platform/core/event_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/scratch_surface.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/services/consent_service.h"

namespace makeover {

namespace {

using STATE = DataParamManager::STATEGAMEPLAY;
using TYPE = DragObject::TYPE;

// How close the working point must come to a waypoint before the sweep moves on, and how many
// frames it may chase one (the clamp can keep it from a point outside the view).
constexpr float kWaypointReach = 0.05f;
constexpr int kFramesPerWaypoint = 40;
// Seconds without progress after which an offered next button is pressed instead.
constexpr double kStallSeconds = 1.5;
constexpr int kSweepsBeforeRestart = 4;
// The most rows a sweep over one area takes.
constexpr int kMaxSweepRows = 200;
// A short pause after each tap, so the game has shown what the tap changed.
constexpr double kAfterTapSeconds = 0.15;
// After a slot is tapped, a video or a purchase may take a moment to put the look on.
constexpr double kAfterChoiceSeconds = 0.6;
// How long an open option panel may take to show a slot the bot can tap.
constexpr double kPanelPatienceSeconds = 3.0;
// How long a share may take to show its result, in real seconds: it waits for its picture's file,
// which a headless run's fast clock would otherwise leave far behind.
constexpr double kSharePatienceSeconds = 5.0;

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// The first object named `name` under `root`, or null.
engine::GameObject* FindNamed(engine::GameObject& root, std::string_view name) {
  for (engine::Transform* child : root.transform().children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (engine::GameObject* found = FindNamed(child->gameObject(), name)) return found;
  }
  return nullptr;
}

bool Waiting(const TargetObject* t) {
  return t && t->collider2D && t->collider2D->enabled() && t->gameObject().activeInHierarchy();
}

// Where a mask lies: over its surface picture when the picture draws through the mask, otherwise
// `size` world units centred on the mask's own object (the mask's own rule).
struct MaskArea {
  const engine::Transform* transform;
  engine::Vec2 size;
};

MaskArea AreaOf(const ScratchMask& mask) {
  if (mask.surface) {
    if (auto* r = mask.surface->GetComponent<engine::ScratchSurfaceRenderer>()) {
      if (r->size().x > 0 && r->size().y > 0) return {&mask.surface->transform(), r->size()};
      if (r->surface()) return {&mask.surface->transform(), r->surface()->worldSize()};
    }
  }
  return {&mask.transform(), mask.size};
}

engine::Vec2 Centre(const engine::PolygonCollider2D& collider) {
  const auto& points = collider.points();
  if (points.empty()) return collider.transform().position().xy();
  engine::Vec2 sum;
  for (engine::Vec2 p : points) sum = sum + collider.transform().TransformPoint(p);
  return sum / static_cast<float>(points.size());
}

}  // namespace

std::string AutoplayBot::Summary::Line() const {
  char text[200];
  std::snprintf(text, sizeof text, "level %d: %d steps, %d stages, %+d cash, result %+d, picture %s, %.1f s game, %.3f s wall%s",
                level, steps, stages, cash, resultCash, picture.empty() ? "none" : picture.c_str(), gameSeconds,
                wallSeconds, finished ? "" : why.empty() ? " (not finished)" : " (not finished: ");
  std::string line = text;
  if (!finished && !why.empty()) line += why + ")";
  return line;
}

AutoplayBot* AutoplayBot::Spawn(int levels) {
  engine::GameObject* object = engine::GameObject::Create("AutoplayBot");
  engine::GameObject::DontDestroyOnLoad(object);
  auto* bot = object->AddComponent<AutoplayBot>();
  bot->levelsToPlay = std::max(levels, 1);
  return bot;
}

void AutoplayBot::Awake() {
  instance = this;
  idleSince_ = engine::Time::time();
  fallBacksSeen_ = GamePlayManager::lastFallBack.count;
}

void AutoplayBot::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool AutoplayBot::allFinished() const {
  return !summaries_.empty() &&
         std::all_of(summaries_.begin(), summaries_.end(), [](const Summary& s) { return s.finished; });
}

// ---- input ----

engine::Vec2 AutoplayBot::ToScreen(engine::Vec2 world) const {
  const engine::Camera* cam = engine::Camera::main();
  return cam ? cam->WorldToScreenPoint({world.x, world.y, 0}).xy() : world;
}

engine::Vec2 AutoplayBot::ToWorld(engine::Vec2 screen) const {
  const engine::Camera* cam = engine::Camera::main();
  return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy() : screen;
}

void AutoplayBot::Send(engine::Vec2 screen, bool down) {
  engine::ScriptedInput::Push({screen, down});
  lastScreen_ = screen;
  down_ = down;
}

void AutoplayBot::Release() {
  if (gesture_) gesture_.reset();
  if (down_) Send(lastScreen_, false);
}

void AutoplayBot::TapScreen(engine::Vec2 screen) {
  Release();
  queued_.push_back({screen, true});
  queued_.push_back({screen, false});
  waitUntil_ = engine::Time::time() + kAfterTapSeconds;
}

bool AutoplayBot::TapButton(engine::GameObject* button) {
  auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return false;
  const engine::Rect r = rect->ScreenRect();
  const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
  // A tap goes to whatever is on top there; a button under another panel is a layout fault to know of.
  engine::GameObject* top = engine::UiSystem::Raycast(at);
  if (top && top != button && !top->transform().IsChildOf(button->transform())) {
    engine::Log::Warning("autoplay: \"" + top->name() + "\" lies over the button \"" + button->name() + "\"");
  }
  TapScreen(at);
  return true;
}

void AutoplayBot::TapWorld(engine::Vec2 world) { TapScreen(ToScreen(world)); }

// ---- levels ----

void AutoplayBot::BeginLevel() {
  current_ = Summary{};
  current_->level = DataParamManager::currentLevel + 1;
  levelStartGame_ = engine::Time::time();
  levelStartWall_ = std::chrono::steady_clock::now();
  cashAtStart_ = DataManager::instance ? DataManager::instance->SaveData().totalCash : 0;
  pictureTaken_ = false;
  shared_ = false;
  resultVideoTried_ = false;
  lastStepIndex_ = -1;
  lastStep_ = {};
  lastGroup_ = -1;
  endStageSeen_ = false;
  progressAt_ = levelStartGame_;
  lastProgress_ = 0;
}

void AutoplayBot::EndLevel(bool finished) {
  Release();
  Summary s = *current_;
  current_.reset();
  s.finished = finished;
  const int cash = DataManager::instance ? DataManager::instance->SaveData().totalCash : 0;
  s.cash = (pictureTaken_ ? cashAtPicture_ : cash) - cashAtStart_;
  s.resultCash = pictureTaken_ ? cash - cashAtPicture_ : 0;
  // The picture the level was kept as (its writer may still be at it: it finishes before the run ends).
  if (GamePlayManager* gm = GamePlayManager::Instance; gm && !gm->GetFilePath().empty())
    s.picture = std::filesystem::path(gm->GetFilePath()).filename().string();
  s.gameSeconds = engine::Time::time() - levelStartGame_;
  s.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStartWall_).count();
  if (!finished) {
    char why[80];
    std::snprintf(why, sizeof why, "not finished within %.0f s of game time", levelTimeLimit);
    s.why = why;
  }
  summaries_.push_back(s);
  if (printSummaries) std::printf("%s\n", s.Line().c_str());
  pictureTaken_ = false;
  idleSince_ = engine::Time::time();
  if (!finished) {
    engine::Log::Error("autoplay: level " + std::to_string(s.level) + " was " + s.why);
    Finish();
    return;
  }
  leaving_ = GamePlayManager::Instance;
  if (--levelsToPlay <= 0) Finish();
}

void AutoplayBot::GiveUp(const std::string& why) {
  Release();
  Summary s;
  s.level = DataParamManager::currentLevel + 1;
  s.why = why;
  s.gameSeconds = engine::Time::time() - idleSince_;
  summaries_.push_back(s);
  if (printSummaries) std::printf("%s\n", s.Line().c_str());
  engine::Log::Error("autoplay: gave up on level " + std::to_string(s.level) + ": " + why);
  Finish();
}

bool AutoplayBot::Stuck() {
  // A level whose template could not be made was replaced by the first: that is not the level asked
  // for, and the run says so.
  if (const GamePlayManager::FallBack fell = GamePlayManager::lastFallBack; fell.count != fallBacksSeen_) {
    fallBacksSeen_ = fell.count;
    Release();
    Summary s;
    s.level = fell.level;
    s.why = "it fell back to level 1";
    summaries_.push_back(s);
    const std::string line = "level " + std::to_string(fell.level) + " fell back to level 1";
    if (printSummaries) std::printf("%s\n", line.c_str());
    engine::Log::Error("autoplay: " + line);
    Finish();
    return true;
  }
  if (current_) return false;  // a level under way has its own limit
  // A scene with no level in it never becomes playable: no need to wait for it.
  GamePlayManager* gm = GamePlayManager::Instance;
  if (gm && !gm->LevelMade() && !Loading()) {
    GiveUp("the level is empty: its template could not be made");
    return true;
  }
  if (engine::Time::time() - idleSince_ <= levelTimeLimit) return false;
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.0f s", levelTimeLimit);
  const std::string scene = engine::SceneManager::ActiveSceneName();
  if (Loading()) {
    GiveUp(std::string("the loading bar did not finish in ") + limit + " of game time");
  } else if (scene == "Menu") {
    GiveUp(std::string("the menu did not start the level in ") + limit + " of game time");
  } else {
    GiveUp("no playable level in scene \"" + scene + "\" after " + limit + " of game time");
  }
  return true;
}

void AutoplayBot::Finish() {
  Release();
  done_ = true;
  if (quitWhenDone) engine::Application::Quit();
}

bool AutoplayBot::Loading() const {
  const LoadingPanel* panel = LoadingPanel::loadingPanel;
  return panel && panel->gameObject().activeInHierarchy();
}

void AutoplayBot::InMenu() {
  MenuUIManager* menu = MenuUIManager::Instance;
  if (!menu || levelsToPlay <= 0 || pressedPlayIn_.get() == menu) return;
  // The menu's first frames open what its start opens (the daily reward): look once they are shown.
  if (seenMenu_.get() != menu) {
    seenMenu_ = menu;
    waitUntil_ = engine::Time::time() + kAfterTapSeconds;
    return;
  }
  if (engine::Time::time() < waitUntil_) return;
  // The daily reward a first start offers lies over the menu: take today's, then play.
  const menu_bot::Next next = menu_bot::ClaimDailyIfOffered(*menu);
  if (next.tap()) {
    TapButton(next.control);
    return;
  }
  if (!next.done()) return;
  if (TapButton(menu->btnPlay)) pressedPlayIn_ = menu;
}

void AutoplayBot::Update() {
  if (done_) return;
  if (!queued_.empty()) {
    engine::ScriptedInput::Push(queued_.front());
    lastScreen_ = queued_.front().position;
    down_ = queued_.front().down;
    queued_.erase(queued_.begin());
    return;
  }
  if (AnswerConsent()) return;
  // A rewarded video plays over every screen: watch it (or close it early, in that mode).
  if (const menu_bot::Next video = menu_bot::WatchVideo(); !video.done()) {
    Release();
    if (video.tap()) TapButton(video.control);
    return;
  }
  if (Stuck()) return;
  if (pictureTaken_ && current_) {
    // The game leaves the level through its loading panel once the result panel has paid.
    if (Loading()) {
      EndLevel(true);
      return;
    }
    // A share waits for its picture's file in real time (bounded by its own patience). A headless
    // clock runs far ahead of the real one meanwhile: the bot lets the machine breathe between frames,
    // and the game time it waits is not the level's (the summary and the level's limit leave it out).
    const bool awaitingShare =
        shared_ && !shareAnswered_ &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sharedAt_).count() <= kSharePatienceSeconds;
    if (awaitingShare) {
      levelStartGame_ += engine::Time::deltaTime();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!awaitingShare && engine::Time::time() - levelStartGame_ > levelTimeLimit) {
      EndLevel(false);
      return;
    }
    AfterPicture();
    return;
  }
  // A loading bar is filling: nothing to press until the next scene is there.
  if (Loading()) return;
  if (engine::SceneManager::ActiveSceneName() == "Menu") {
    InMenu();
    return;
  }
  // The finished level stays on screen until the game leaves it.
  if (leaving_) return;
  GamePlayManager* gm = GamePlayManager::Instance;
  if (!gm || !gm->GetLevelManager() || !GamePlayUIManager::Instance) return;
  if (!current_) {
    // A finished level still on screen (its successor loading) is not a level to play.
    if (DataParamManager::state == STATE::RESULT) return;
    BeginLevel();
  }
  if (engine::Time::time() - levelStartGame_ > levelTimeLimit) {
    EndLevel(false);
    return;
  }
  Act();
}

bool AutoplayBot::AnswerConsent() {
  engine::ConsentForm* form = engine::ConsentService::ShowingForm();
  if (!form || !form->dialog()) {
    consentTapAt_.reset();
    return false;
  }
  const double now = engine::Time::unscaledTime();
  if (!consentTapAt_) consentTapAt_ = now + 0.5;
  if (now < *consentTapAt_) return true;
  if (TapButton(FindNamed(*form->dialog(), "BtnConsent"))) {
    if (printSummaries) std::printf("autoplay: consent form: answered \"Consent\"\n");
    engine::Log::Info("autoplay: the consent form is answered with consent");
  }
  // Game time stands still while the dialog shows: the next try waits in real time.
  consentTapAt_ = now + 1.0;
  return true;
}

void AutoplayBot::AfterPicture() {
  if (engine::Time::time() < waitUntil_) return;
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  if (!ui) return;
  // A message on top (the share's) is closed first; then the rating popup is answered.
  for (PopUpMess* message : ui->gameObject().GetComponentsInChildren<PopUpMess>()) {
    if (message->IsOpen() && TapButton(FindNamed(message->gameObject(), "BtnOk"))) {
      shareAnswered_ = true;
      return;
    }
  }
  if (RatingManager* rating = ui->ratingPopUp.get(); rating && rating->IsOpen()) {
    TapButton(FindNamed(rating->gameObject(), "BtnNo"));
    return;
  }
  const int level = current_->level;
  if (Shown(ui->btnNoShare)) {
    if (level % 3 == 0 && !shared_) {
      shared_ = TapButton(ui->btnShareAnother);
      sharedAt_ = std::chrono::steady_clock::now();
      shareAnswered_ = false;
    } else if (!shared_ || shareAnswered_ ||
               std::chrono::duration<double>(std::chrono::steady_clock::now() - sharedAt_).count() >
                   kSharePatienceSeconds) {
      // A share shows its result once the picture's file is written; the bot goes on after it.
      TapButton(ui->btnNoShare);
    }
    return;
  }
  ResultPanel* result = ui->GetResultPanel();
  if (!result || !result->IsOpen() || result->afterWatchAds) return;
  if (level % 2 == 0 && !resultVideoTried_ && AdsManager::instance && AdsManager::instance->CheckVideoReady()) {
    resultVideoTried_ = TapButton(result->btnWatchAds);
  } else if (Shown(result->btnNoThank)) {
    TapButton(result->btnNoThank);
  }
}

void AutoplayBot::Act() {
  GamePlayManager* gm = GamePlayManager::Instance;
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  if (Shown(ui->btnTakePicture)) {
    Release();
    if (TapButton(ui->btnTakePicture)) {
      pictureTaken_ = true;
      cashAtPicture_ = DataManager::instance ? DataManager::instance->SaveData().totalCash : 0;
    }
    return;
  }
  if (engine::Time::time() < waitUntil_) return;
  if (Shown(ui->endStagePanel)) {
    Release();
    if (TapButton(ui->btnNextEndStage)) ++current_->stages;
    return;
  }
  DragObject* step = gm->GetDragObj();
  if (DataParamManager::state != STATE::PLAY || !step) {
    Release();
    return;
  }
  if (gm->GetIndexDragObj() != lastStepIndex_ || lastStep_.get() != step) {
    lastStepIndex_ = gm->GetIndexDragObj();
    lastStep_ = step;
    lastGroup_ = -1;
    ++current_->steps;
    Release();
    progressAt_ = engine::Time::time();
    lastProgress_ = 0;
  }
  if (DragObject::IsSelect(step->GetType())) {
    if (Shown(ui->btnNext)) {
      TapButton(ui->btnNext);
    } else if (step->GetIndexSkinSelectOption() == -1) {
      Choose(*step);
    } else {
      TapWaitingTarget(*step);
    }
    return;
  }
  Scratch(*step);
}

// ---- choices and taps ----

namespace {

// How the bot values a look: owned or on trial first, then one it can buy, then one a video
// unlocks; looks had otherwise (purchases, stars) are not for the bot.
constexpr int kVideoRank = 2;
std::optional<int> Rank(const OptionData::Info& look, int savedState, int cash, bool videoOffered) {
  if (savedState > 0) return 0;
  if (look.typeUnlock == DataParamManager::TYPERESOURCE::NONE) return 0;
  if (look.typeUnlock == DataParamManager::TYPERESOURCE::CASH && look.price <= static_cast<float>(cash))
    return 1;
  if (look.typeUnlock == DataParamManager::TYPERESOURCE::VIDEO && videoOffered) return kVideoRank;
  return std::nullopt;
}

// How many looks the step can show: its generated groups, or the pictures and skins of its targets.
int LookLimit(DragObject& step) {
  if (step.GetType() == TYPE::SELECTOPTION) return static_cast<int>(step.GetLstInfoLstTargetObject().size());
  int limit = 1 << 20;
  for (auto& group : step.GetLstInfoLstTargetObject()) {
    for (auto& info : group.GetInfoTargetObjs()) {
      if (!info.targetObjs) continue;
      limit = std::min(
          limit, static_cast<int>(std::max(info.targetObjs->sp.size(), info.targetObjs->nameSkin.size())));
    }
  }
  return limit;
}

// The best slot of the open option panel that a tap can reach now, or null.
SlotSelectOption* BestSlot(engine::GameObject& panel, int limit, int cash, bool videoOffered, int& bestRank) {
  SlotSelectOption* best = nullptr;
  bestRank = 3;
  for (SlotSelectOption* slot : panel.GetComponentsInChildren<SlotSelectOption>()) {
    const GetInfoSelectOption* look = slot->Look();
    if (!look || look->index < 0 || look->index >= limit || !slot->container) continue;
    engine::GameObject& box = slot->container->gameObject();
    auto* rect = box.GetComponent<engine::RectTransform>();
    if (!rect || !box.activeInHierarchy()) continue;
    const engine::Rect r = rect->ScreenRect();
    engine::GameObject* top = engine::UiSystem::Raycast({r.x + r.w / 2, r.y + r.h / 2});
    if (!top || (top != &box && !top->transform().IsChildOf(box.transform()))) continue;  // scrolled away
    const std::optional<int> rank = Rank(look->infoOptionData, slot->SavedState(), cash, videoOffered);
    if (rank && *rank < bestRank) best = slot, bestRank = *rank;
  }
  return best;
}

}  // namespace

void AutoplayBot::Choose(DragObject& step) {
  const double now = engine::Time::time();
  if (choiceStep_.get() != &step) {
    choiceStep_ = &step;
    choiceSince_ = now;
  }
  const int limit = LookLimit(step);
  DataManager* data = DataManager::instance;
  const int cash = data ? data->SaveData().totalCash : 0;
  // A video look only while a video is ready, and once a step: one that ended without its reward is
  // not asked for again.
  const bool videoOffered =
      videoTriedFor_.get() != &step && AdsManager::instance && AdsManager::instance->CheckVideoReady();
  // Through the option panel when it is open: a tap on the best slot in view.
  engine::GameObject* panel = data ? data->GetOptionPanel() : nullptr;
  if (panel && panel->activeInHierarchy()) {
    int rank = 3;
    if (SlotSelectOption* slot = BestSlot(*panel, limit, cash, videoOffered, rank)) {
      if (rank == kVideoRank) videoTriedFor_ = &step;
      TapButton(&slot->container->gameObject());
      waitUntil_ = now + kAfterChoiceSeconds;
      return;
    }
    if (now - choiceSince_ < kPanelPatienceSeconds) return;  // its sheet slides in after a moment
  }
  // No panel, or none of its slots offers a look the bot can take: hand a look over the way a slot does.
  int choice = 0, bestRank = 3;
  if (data) {
    const int g = step.GetIndexItemSelectOption();
    const auto& saves = data->SaveData().optionSave;
    auto state = [&](int i) {
      if (g < 0 || g >= static_cast<int>(saves.size())) return 0;
      const auto& unlock = saves[static_cast<std::size_t>(g)].unlock;
      return i >= 0 && i < static_cast<int>(unlock.size()) ? unlock[static_cast<std::size_t>(i)] : 0;
    };
    for (const auto& look : data->GetInfoSelectOption()) {
      if (look.index < 0 || look.index >= limit) continue;
      const std::optional<int> rank = Rank(look.infoOptionData, state(look.index), cash, false);
      if (rank && *rank < bestRank) choice = look.index, bestRank = *rank;
    }
  }
  if (!warnedNoPanel_) {
    warnedNoPanel_ = true;
    engine::Log::Info("autoplay: no option slot to tap; the look is handed over directly");
  }
  GamePlayManager::Instance->ChangeSkinForSelectOption(choice);
  waitUntil_ = now + kAfterTapSeconds;
}

bool AutoplayBot::TapWaitingTarget(DragObject& step) {
  DragObject::InfoLstTargetObject* group = step.CurrentGroup();
  if (!group) return false;
  for (auto& info : group->GetInfoTargetObjs()) {
    if (!Waiting(info.targetObjs)) continue;
    TapWorld(Centre(*info.targetObjs->collider2D));
    return true;
  }
  return false;
}

// ---- scratching ----

std::vector<engine::Vec2> AutoplayBot::SweepOf(DragObject& step) const {
  std::vector<engine::Vec2> points;
  DragObject::InfoLstTargetObject* group = step.CurrentGroup();
  if (!group) return points;
  for (auto& info : group->GetInfoTargetObjs()) {
    TargetObject* t = info.targetObjs;
    if (!Waiting(t) || !t->scratchMask) continue;
    const ScratchMask& mask = *t->scratchMask;
    const MaskArea area = AreaOf(mask);
    const engine::Vec3 scale = area.transform->lossyScale();
    const float brush = std::max(mask.brushRadius * step.GetRadius(), 0.02f);
    // Rows in the area's own units, a brush and a half apart in the world; never more than a screen
    // could need, however the level's numbers came out (a row step that rounds to nothing would
    // otherwise never end the sweep).
    const float hx = area.size.x / 2, hy = area.size.y / 2;
    const double rowStep = 1.5 * brush / std::max(std::fabs(static_cast<double>(scale.y)), 1e-3);
    const double wanted = std::ceil(2.0 * hy / rowStep);
    const int rows =
        std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(kMaxSweepRows))) : 1;
    bool leftToRight = true;
    for (int row = 0; row < rows; ++row) {
      const float y = -hy + 2 * hy * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
      const float x0 = leftToRight ? -hx : hx;
      points.push_back(area.transform->TransformPoint({x0, y}));
      points.push_back(area.transform->TransformPoint({-x0, y}));
      leftToRight = !leftToRight;
    }
  }
  return points;
}

void AutoplayBot::Scratch(DragObject& step) {
  GamePlayUIManager* ui = GamePlayUIManager::Instance;
  const double now = engine::Time::time();
  const float progress = step.CalculateFinishEraseOrRestore();
  if (progress > lastProgress_ + 1e-4f) {
    lastProgress_ = progress;
    progressAt_ = now;
  }
  if (Shown(ui->btnNext) && now - progressAt_ > kStallSeconds) {
    TapButton(ui->btnNext);
    return;
  }
  if (step.GetIndexTarget() != lastGroup_) {
    lastGroup_ = step.GetIndexTarget();
    lastProgress_ = 0;
    progressAt_ = now;
    Release();
    return;
  }
  if (!gesture_) {
    std::vector<engine::Vec2> sweep = SweepOf(step);
    if (sweep.empty()) return;  // the group's areas open a moment after it starts
    gesture_ = Gesture{};
    gesture_->waypoints = std::move(sweep);
  }
  Gesture& g = *gesture_;
  const engine::Vec2 tool = step.GetMyPos();
  if (!g.pressed) {
    // Press on the tool itself, or just above it where a button lies under the tool.
    engine::Vec2 finger = tool;
    for (int i = 0; i < 8 && engine::EventSystem::IsPointOverUi(ToScreen(finger)); ++i) finger.y += 0.5f;
    g.finger0 = finger;
    g.tool0 = tool;
    g.pressed = true;
    Send(ToScreen(finger), true);
    return;
  }
  const engine::Transform* point = step.GetPoint();
  const engine::Vec2 working = point ? point->position().xy() : tool;
  if (engine::Distance(working, g.waypoints[g.next]) < kWaypointReach ||
      ++g.framesOnWaypoint > kFramesPerWaypoint) {
    g.framesOnWaypoint = 0;
    if (++g.next >= g.waypoints.size()) {
      g.next = 0;
      if (++g.sweeps >= kSweepsBeforeRestart) {
        // Something kept the tool from the areas (a clamp, a moved area): start over with a new press.
        Release();
        return;
      }
    }
  }
  // The tool keeps its offset from the finger, and the working point its offset from the tool.
  const engine::Vec2 target = g.waypoints[g.next];
  const engine::Vec2 finger = target - (working - tool) - (g.tool0 - g.finger0);
  Send(ToScreen(finger), true);
}

}  // namespace makeover
