/*
 * Builds the play scene's HUD in code and joins its buttons to the controller, the data manager
 * and the panels. Create makes the whole tree and hides the parts that appear on demand; OnStart
 * then binds the controller and the data, and fills in level, cash and stage. During play the
 * controller calls in to show buttons and panels, and the button handlers call back through
 * GamePlayManager::Instance. After the last step control runs from the take-picture button to the
 * controller's capture, back to the share buttons or straight on to AfterShareFunc, and ends in
 * ShowResultPanel.
 */
#include "gameplay/GamePlayUIManager.h"

#include "gameplay/OptionPanelArt.h"

#include <algorithm>
#include <string>
#include <charconv>
#include <string_view>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "ads/AdsManager.h"
#include "gameplay/FlashPanel.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PictureShare.h"
#include "gameplay/ResultPanel.h"
#include "meta/CheckResolutionManager.h"
#include "meta/MusicManager.h"
#include "meta/UiBuild.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/resources/resources.h"
#include "platform/services/share_sheet.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Channels run from 0 to 1 and the fourth is alpha, so the frames at 0.78 let a little of the
// scene through.
constexpr Color kFrame{0.16f, 0.12f, 0.22f, 0.78f};
constexpr Color kNext{0.29f, 0.72f, 0.36f, 1};
constexpr Color kSkip{0.95f, 0.58f, 0.16f, 1};
constexpr Color kPicture{0.90f, 0.32f, 0.50f, 1};
constexpr Color kMarker{0.98f, 0.80f, 0.28f, 1};
// Black at 55 per cent, laid over the whole screen behind the end-of-stage and developer cards.
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kPanel{1, 0.96f, 0.90f, 1};
constexpr Color kInk{0.22f, 0.16f, 0.26f, 1};

/// A rectangle under `parent`, anchored at `anchor` (both anchors and pivot), its pivot `pos` from there.
engine::RectTransform* Rect(GameObject*& out, engine::Transform* parent, std::string name, Vec2 anchor,
                            Vec2 pos, Vec2 size) {
  out = GameObject::Create(std::move(name), parent);
  auto* r = out->AddComponent<engine::RectTransform>();
  r->SetAnchorMin(anchor);
  r->SetAnchorMax(anchor);
  // With the pivot on the anchor, `pos` is the inset from that corner or edge: anchor {1, 1} with
  // {-30, -30} puts the rectangle's top right corner 30 units in from the parent's right edge and
  // 30 below its top.
  r->SetPivot(anchor);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return r;
}

engine::UiImage* Image(GameObject* object, Color colour) {
  auto* image = object->AddComponent<engine::UiImage>();
  image->SetColor(colour);
  return image;
}

/// A rounded plate behind a label (the panel sprite, nine-sliced, in the given colour).
engine::UiImage* Plate(GameObject* object, Color colour) {
  auto* image = Image(object, colour);
  // The panel sprite's corners are 56 pixels; drawn at 40 canvas units they suit a 90–100 unit plate.
  image->SetSprite(option_panel_art::Sliced("Sprites/UI/panel_bg", 56, 40));
  image->SetType(engine::UiImage::Type::Sliced);
  return image;
}

engine::Text* Label(engine::Transform* parent, std::string name, std::string text, int size, Color colour) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  // The label fills its parent, so the size of the plate or button also sets the room for the
  // text.
  object->AddComponent<engine::RectTransform>()->StretchOverParent();
  auto* label = object->AddComponent<engine::Text>();
  label->SetText(std::move(text));
  label->SetFontSize(size);
  label->SetColor(colour);
  return label;
}

engine::UiImage* Picture(GameObject* object, std::string_view sprite) {
  auto* image = object->AddComponent<engine::UiImage>();
  image->SetSprite(sprite);
  image->SetPreserveAspect(true);
  return image;
}

/// A button drawn with `sprite` (its own icon), or a coloured plate with a caption.
GameObject* MakeButton(engine::Transform* parent, std::string name, std::string_view sprite,
                       std::string caption, Vec2 anchor, Vec2 pos, Vec2 size, Color colour,
                       std::function<void()> onClick) {
  GameObject* object = nullptr;
  Rect(object, parent, std::move(name), anchor, pos, size);
  if (sprite.empty()) {
    Image(object, colour);
    Label(&object->transform(), "Text", std::move(caption), 56, Color::White());
  } else {
    Picture(object, sprite);
  }
  auto* button = object->AddComponent<engine::Button>();
  button->SetPressedScale(0.94f);
  button->onClick().Add(std::move(onClick));
  return object;
}

// A null object is skipped, so callers can show and hide parts without checking that they were
// built.
void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

}  // namespace

// Parts are stored in the component as they are made. The click handlers capture a bare pointer to
// it, which works because every button sits under the same root object as the component.
GamePlayUIManager* GamePlayUIManager::Create(int stageMarkers) {
  engine::UiSystem::InstallHitTest();
  GameObject* root = GameObject::Create("GamePlayUIManager");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(10);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  // Positions and sizes below are in canvas units of this 1080 by 1920 portrait layout, not in
  // screen pixels.
  scaler->SetReferenceResolution({1080, 1920});
  // The screen's shape sets the scaler's match and the size of the end-of-level picture.
  root->AddComponent<CheckResolutionManager>();
  auto* ui = root->AddComponent<GamePlayUIManager>();
  engine::Transform* top = &root->transform();
  GamePlayUIManager* self = ui;

  // Level and cash frames along the top edge.
  Rect(ui->bouderLevel, top, "BouderLevel", {0, 1}, {30, -30}, {300, 100});
  Plate(ui->bouderLevel, kFrame);
  ui->levelText = Label(&ui->bouderLevel->transform(), "LevelText", "Level 1", 48, Color::White());
  Rect(ui->bouderCash, top, "BouderCash", {1, 1}, {-30, -30}, {300, 100});
  Plate(ui->bouderCash, kFrame);
  GameObject* coin = nullptr;
  Rect(coin, &ui->bouderCash->transform(), "IconCash", {0, 0.5f}, {10, 0}, {80, 80});
  Picture(coin, "Sprites/UI/icon_cash");
  ui->cashText = Label(&ui->bouderCash->transform(), "CashText", "0", 48, kMarker);

  // Stage markers over a progress bar, in the middle of the top edge.
  Rect(ui->bouderStep, top, "BouderStep", {0.5f, 1}, {0, -150}, {640, 90});
  Plate(ui->bouderStep, kFrame);
  GameObject* bar = nullptr;
  Rect(bar, &ui->bouderStep->transform(), "FillProcess", {0.5f, 0.5f}, {0, 0}, {560, 18});
  ui->fillProcessImg = Image(bar, kMarker);
  ui->fillProcessImg->SetType(engine::UiImage::Type::Filled);
  ui->fillProcessImg->SetFillMethod(engine::FillMethod::Horizontal);
  ui->fillProcessImg->SetFillAmount(0);
  // With four markers x is -280, -140, 0 and 140 on the 560-unit bar, the points its fill reaches
  // at 0, 0.25, 0.5 and 0.75. The right end, 280, is left for all four stages done. With zero
  // markers both lists stay empty and DisplayStep leaves the bar alone.
  for (int i = 0; i < stageMarkers; ++i) {
    // Marker k sits where the bar's fill reaches once k stages are done (k ÷ the number of markers).
    const float x = -280.0f + 560.0f * static_cast<float>(i) / static_cast<float>(std::max(stageMarkers, 1));
    GameObject* marker = nullptr;
    Rect(marker, &ui->bouderStep->transform(), "Step" + std::to_string(i), {0.5f, 0.5f}, {x, 0}, {72, 72});
    Picture(marker, "Sprites/UI/stage_dot_off");
    GameObject* tick = nullptr;
    Rect(tick, &marker->transform(), "Tick", {0.5f, 0.5f}, {0, 0}, {72, 72});
    Picture(tick, "Sprites/UI/stage_dot_on");
    // `steps` and `ticks` run in parallel and are indexed by stage number. The tick is a child of
    // its marker, so it can be seen only while the marker is shown too.
    ui->steps.push_back(marker);
    ui->ticks.push_back(tick);
  }
  Show(ui->bouderStep, false);

  // Settings and back to the menu, under the cash and level frames.
  ui->btnSetting = ui_build::RoundButton(top, "BtnSetting", "Sprites/UI/icon_settings", {1, 1}, {-30, -150}, 120,
                                         ui_build::kLilac, [self] { self->BtnSetting(); });
  ui->btnBackToMenu = ui_build::RoundButton(top, "BtnBackToMenu", "Sprites/UI/icon_home", {0, 1}, {30, -150}, 120,
                                            ui_build::kOrange, [self] { self->BtnBackToMenu(); });

  // The buttons the controller shows and hides.
  ui->btnNext = MakeButton(top, "BtnNext", "Sprites/UI/btn_next", "NEXT", {1, 0}, {-40, 260}, {300, 140},
                           kNext, [self] { self->BtnNextStep(); });
  ui->btnSkip = MakeButton(top, "BtnSkip", "Sprites/UI/btn_skip", "SKIP", {0, 0}, {40, 260}, {300, 140},
                           kSkip, [self] { self->BtnSkip(); });
  ui->btnTakePicture = MakeButton(top, "BtnTakePicture", "Sprites/UI/btn_camera", "PHOTO", {0.5f, 0},
                                  {0, 240}, {240, 244}, kPicture, [self] { self->BtnTakePicture(); });

  // The end-of-stage panel: a dimmed screen with a reward card, its cash and stars and its button.
  ui->endStagePanel = GameObject::Create("EndStagePanel", top);
  ui->endStagePanel->AddComponent<engine::RectTransform>()->StretchOverParent();
  Image(ui->endStagePanel, kDim);
  GameObject* card = nullptr;
  Rect(card, &ui->endStagePanel->transform(), "Card", {0.5f, 0.5f}, {0, -20}, {820, 760});
  engine::UiImage* cardImage = Image(card, Color::White());
  cardImage->SetSprite(ui_build::Sliced("Sprites/UI/result_card", 80, 60));
  cardImage->SetType(engine::UiImage::Type::Sliced);
  GameObject* ribbon = ui_build::Box(&card->transform(), "Ribbon", {0.5f, 1}, {0, 76}, {720, 150});
  ui_build::Picture(ribbon, "Sprites/UI/popup_ribbon");
  ui_build::Label(ui_build::Box(&ribbon->transform(), "Title", {0.5f, 0.5f}, {0, 14}, {520, 90}), "Stage Clear!",
                  58, Color::White());
  // Builds one plate with an icon and an amount, and returns the amount's text so that
  // ShowEndStage can fill it in later. `y` is measured from the top of the card, so the more
  // negative value is the lower row.
  auto rewardRow = [&](const char* name, const char* icon, float y, Color colour) {
    GameObject* row = ui_build::Box(&card->transform(), name, {0.5f, 1}, {0, y}, {520, 140});
    auto* plate = row->AddComponent<engine::UiImage>();
    plate->SetSprite(ui_build::Sliced("Sprites/UI/reward_plate", 60, 60));
    plate->SetType(engine::UiImage::Type::Sliced);
    plate->SetRaycastTarget(false);
    ui_build::Picture(ui_build::Box(&row->transform(), "Icon", {0, 0.5f}, {22, 0}, {110, 110}), icon);
    return ui_build::Label(ui_build::Box(&row->transform(), "Amount", {1, 0.5f}, {-30, 0}, {340, 120}), "0", 64,
                           colour);
  };
  ui->endStageCashText = rewardRow("Cash", "Sprites/UI/stage_card_coin", -140, kMarker);
  ui->endStageStarText = rewardRow("Star", "Sprites/UI/stage_card_star", -310, Color::White());
  ui->btnNextEndStage = ui_build::PillButton(&card->transform(), "BtnNextEndStage", "CONTINUE", {0.5f, 0}, {0, 70},
                                             {460, 140}, kNext, [self] { self->BtnNextEndStage(); });

  // The camera flash of the picture, over everything of the HUD.
  ui->flash = GameObject::Create("Flash", top);
  ui->flash->AddComponent<engine::RectTransform>()->StretchOverParent();
  // The flash covers the whole screen, so it is kept out of hit testing and touches pass through
  // it.
  Image(ui->flash, Color::White())->SetRaycastTarget(false);
  // TakePictureFunc looks this component up on `flash`; if it found none, the picture would be
  // taken without the flash.
  ui->flash->AddComponent<FlashPanel>();

  // After the picture: a title inviting to share, the share button and the way on.
  ui->btnShare = ui_build::Box(top, "BtnShare", {0.5f, 0}, {0, 470}, {720, 150});
  ui_build::Picture(ui->btnShare, "Sprites/UI/popup_ribbon");
  ui_build::Label(ui_build::Box(&ui->btnShare->transform(), "Title", {0.5f, 0.5f}, {0, 14}, {560, 90}),
                  "Share your new look!", 46, Color::White());
  ui->btnShareAnother = ui_build::PillButton(top, "BtnShareAnother", "SHARE", {0.5f, 0}, {0, 300}, {520, 150},
                                             ui_build::kPink, [self] { self->BtnShareAnother(); },
                                             "Sprites/UI/icon_share");
  ui->btnNoShare = ui_build::PillButton(top, "BtnNoShare", "CONTINUE", {0.5f, 0}, {0, 130}, {440, 130}, kNext,
                                        [self] { self->BtnNoShare(); }, "Sprites/UI/icon_play");

  // The developer panel (shown only with the developer switch): hide the interface, grant videos at
  // once, add cash, play a level by its number.
  ui->btnHack = ui_build::RoundButton(top, "BtnHack", "Sprites/UI/icon_settings", {0, 1}, {30, -290}, 100,
                                      ui_build::kRose, [self] { self->BtnHack(true); });
  ui->hackPanel = ui_build::Stretched(top, "HackPanel");
  Image(ui->hackPanel, kDim);
  GameObject* devCard = ui_build::Box(&ui->hackPanel->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {820, 900});
  ui_build::Card(devCard, kPanel);
  ui_build::Label(ui_build::Box(&devCard->transform(), "Title", {0.5f, 1}, {0, -30}, {700, 90}), "Developer", 56,
                  kInk);
  ui_build::PictureButton(&devCard->transform(), "BtnClose", "Sprites/UI/btn_close", {1, 1}, {30, 30},
                          {110, 114}, [self] { self->BtnHack(false); });
  ui_build::PillButton(&devCard->transform(), "BtnAnUI", "Hide the interface", {0.5f, 1}, {0, -150}, {620, 120},
                       ui_build::kLilac, [self] { self->BtnAnUI(); });
  ui_build::PillButton(&devCard->transform(), "BtnAnAds", "Videos at once", {0.5f, 1}, {0, -290}, {620, 120},
                       kSkip, [self] { self->BtnAnAds(); });
  ui_build::PillButton(&devCard->transform(), "BtnAddCash", "+10000 cash", {0.5f, 1}, {0, -430}, {620, 120},
                       kMarker, [self] { self->BtnAddCash(); });
  GameObject* field = ui_build::Box(&devCard->transform(), "LevelIf", {0.5f, 1}, {-130, -580}, {360, 120});
  Image(field, Color::White())->SetSprite(ui_build::Sliced("Sprites/UI/panel_bg", 56, 30));
  field->GetComponent<engine::UiImage>()->SetType(engine::UiImage::Type::Sliced);
  engine::Text* fieldText = ui_build::Label(field, "", 52, kInk);
  engine::Text* placeholder = ui_build::Label(field, "Level", 52, {0.6f, 0.55f, 0.65f, 1});
  ui->levelIf = field->AddComponent<engine::InputField>();
  ui->levelIf->SetContentType(engine::InputField::ContentType::IntegerNumber);
  // Six characters hold at most 999999, so the number BtnPlayLevel parses fits an int.
  ui->levelIf->SetCharacterLimit(6);
  ui->levelIf->SetTextComponent(fieldText);
  ui->levelIf->SetPlaceholder(placeholder);
  ui_build::PillButton(&devCard->transform(), "BtnPlayLevel", "PLAY", {0.5f, 1}, {200, -580}, {240, 120}, kNext,
                       [self] { self->BtnPlayLevel(); });

  // The developer switch that hides the interface: these go, and the buttons turn see-through.
  ui->anObj = {ui->bouderLevel, ui->bouderCash, ui->bouderStep, ui->btnSetting, ui->btnBackToMenu, ui->btnHack};
  // These three stay out of `anObj` because the controller shows and hides them as play goes on.
  // Hiding the interface changes only the alpha of their images, not whether the objects are
  // active.
  for (GameObject* button : {ui->btnNext, ui->btnSkip, ui->btnTakePicture}) {
    if (auto* image = button->GetComponent<engine::UiImage>()) ui->anImg.push_back(image);
  }

  // Objects are built visible, so whatever must wait for its moment is switched off before the HUD
  // is handed back. `btnHack` is not among them: OnStart decides on it once the data manager is
  // known.
  Show(ui->btnNext, false);
  Show(ui->btnSkip, false);
  Show(ui->btnTakePicture, false);
  Show(ui->endStagePanel, false);
  Show(ui->flash, false);
  Show(ui->btnShare, false);
  Show(ui->btnShareAnother, false);
  Show(ui->btnNoShare, false);
  Show(ui->hackPanel, false);
  return ui;
}

void GamePlayUIManager::Awake() {
  UIParent::Awake();
  Instance = this;
  // A video that ends without its reward releases the open result panel's buttons.
  AdsManager::SetResultPanelLock([]() -> bool* {
    // The HUD and its panel are looked up at each call instead of being captured, so the function
    // stays usable after this HUD is gone. It gives null, nothing to release, when there is no
    // HUD, no result panel or only a closed one.
    GamePlayUIManager* hud = GamePlayUIManager::Instance;
    ResultPanel* panel = hud ? hud->GetResultPanel() : nullptr;
    return panel && panel->gameObject().activeInHierarchy() ? &panel->afterWatchAds : nullptr;
  });
}

void GamePlayUIManager::OnDestroy() {
  // The instance is cleared only if it is still this one, so a HUD that has already taken over
  // keeps its place.
  if (Instance == this) Instance = nullptr;
  // The handler captures `this` and the event is static, so it outlives the HUD; left registered,
  // it would call into a destroyed object. A handle of 0 means nothing is registered.
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = 0;
  UIParent::OnDestroy();
}

void GamePlayUIManager::OnStart() {
  // This must come before DisplayStep, which reads the stage from `gameController` and falls back
  // to stage 0 without it.
  gameController = GamePlayManager::Instance;
  // Markers and ticks all start hidden, and DisplayStep then shows the current stage's marker. The
  // other way round, the loop would hide that marker again.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Show(steps[i], false);
    if (i < ticks.size()) Show(ticks[i], false);
  }
  DisplayStep();
  datacontroller = DataManager::instance;
  // Removing an earlier handler first keeps a repeated start from registering twice.
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = DataParamManager::displayCashText.Add([this] { DisplayCashText(); });
  // Fills the label now; the handler above runs only when the event is raised.
  DisplayCashText();
  Show(btnNext, false);
  Show(btnTakePicture, false);
  Show(btnSkip, false);
  if (datacontroller) datacontroller->SetUpPanelForGamePlay(transform());
  // Levels are counted from 0 inside and from 1 on screen: `currentLevel` 4 reads "Level 5".
  if (levelText) levelText->SetText("Level " + std::to_string(DataParamManager::currentLevel + 1));
  Show(endStagePanel, false);
  Show(btnHack, datacontroller && datacontroller->GetHack());
  // Applied last, and only with the switch on. With it off, AnUI would show every object in
  // `anObj`, and so bring up `btnHack` whatever was decided just above.
  if (datacontroller && datacontroller->AnUI()) AnUI();
}

// Shows the marker of the current stage and leaves earlier ones as they are, so markers add up
// from stage to stage. The fill is the stage number over the number of markers: stage 1 of 4 gives
// 0.25. Stage 4 of 4 has no marker and is logged, but still fills the bar to 1.
void GamePlayUIManager::DisplayStep() {
  const int step = gameController ? gameController->GetStep() : 0;
  if (step >= 0 && step < static_cast<int>(steps.size())) {
    Show(steps[static_cast<std::size_t>(step)], true);
  } else if (!steps.empty()) {
    engine::Log::Warning("HUD: no stage marker for stage " + std::to_string(step));
  }
  if (fillProcessImg && !steps.empty()) {
    fillProcessImg->SetFillAmount(static_cast<float>(step) / static_cast<float>(steps.size()));
  }
}

void GamePlayUIManager::DisplayCashText() {
  if (cashText && DataManager::instance)
    cashText->SetText(std::to_string(DataManager::instance->SaveData().totalCash));
}

// Nothing is paid here. The cash is shown and kept in `cashEndStage` until BtnNextEndStage adds it
// to the player's total.
void GamePlayUIManager::ShowEndStage(int cash, int star) {
  if (endStageStarText) endStageStarText->SetText(std::to_string(star));
  if (endStageCashText) endStageCashText->SetText(std::to_string(cash));
  cashEndStage = cash;
  starEndStage = star;
  Show(endStagePanel, true);
}

// Clears the frames and corner buttons away before the take-picture button appears, so that only
// the character and that button are left to look at.
void GamePlayUIManager::BeforeEndMoveCamEndStep() {
  Show(bouderCash, false);
  Show(btnSetting, false);
  Show(bouderLevel, false);
  Show(bouderStep, false);
  Show(btnBackToMenu, false);
}

void GamePlayUIManager::EndMoveCamEndStep() { Show(btnTakePicture, true); }

// Shows nothing by itself: true stops scaled time for a popup, false lets it run again. The pause
// lasts until something sets the scale back to 1.
void GamePlayUIManager::ShowUI(bool show) { engine::Time::SetTimeScale(show ? 0.0f : 1.0f); }

// Switches off the controller's whole object, not just its input, so that play does not go on
// behind the loading panel.
void GamePlayUIManager::DeactivateGameController() {
  if (GamePlayManager::Instance) GamePlayManager::Instance->gameObject().SetActive(false);
}

// An existing result panel handles the way on itself. Without one the level is advanced here, and
// the scene name that AdvanceLevel returns goes to the loading panel.
void GamePlayUIManager::NextScene() {
  if (ResultPanel* panel = resultPanel.get()) {
    panel->NextScene();
    return;
  }
  ShowLoadingPanel(ResultPanel::AdvanceLevel());
}

void GamePlayUIManager::BtnSetting() {
  MusicManager::Click(0);
  ShowSettingPopUp();
  // Time stops once the popup has been asked for, so the step in play waits behind it.
  ShowUI(true);
}

void GamePlayUIManager::BtnBackToMenu() {
  MusicManager::Click(0);
  ShowConfirmBackToMenu();
  ShowUI(true);
}

void GamePlayUIManager::BtnNextStep() {
  MusicManager::Click(0);
  if (GamePlayManager::Instance) GamePlayManager::Instance->BtnNextFunc();
}

void GamePlayUIManager::BtnNextEndStage() {
  // The panel's button pays once: a second press in the same frame finds the panel already closed.
  if (endStagePanel && !endStagePanel->activeSelf()) return;
  MusicManager::Click(0);
  // Pays the amount ShowEndStage kept. The stars have no part in this call.
  if (DataManager::instance) DataManager::instance->AddCash(cashEndStage);
  // The stage is read and ticked before the controller moves on, so the tick goes to the stage
  // number that stood while the panel was open.
  const int step = GamePlayManager::Instance ? GamePlayManager::Instance->GetStep() : 0;
  if (step >= 0 && step < static_cast<int>(ticks.size())) Show(ticks[static_cast<std::size_t>(step)], true);
  // Closing the panel is what the check at the top relies on, so it happens before control passes
  // to the controller.
  Show(endStagePanel, false);
  if (GamePlayManager::Instance) GamePlayManager::Instance->FinialNextStepOrEndGame();
}

void GamePlayUIManager::BtnSkip() {
  // Outside PLAY the press is dropped without a click sound, so a skip cannot cut into a camera
  // move or a tool's entry.
  if (DataParamManager::state != DataParamManager::STATEGAMEPLAY::PLAY) return;
  MusicManager::Click(0);
  if (AdsManager::instance) {
    // The video may end after this HUD is gone, so the callback holds a Ref and does nothing once
    // that is empty.
    engine::Ref<GamePlayUIManager> self(this);
    AdsManager::instance->ShowVideoAds(
        [self] {
          if (GamePlayUIManager* ui = self.get()) ui->SkipFunc();
        },
        "BtnSkip");
  } else {
    engine::Log::Warning("HUD: no ad manager; the skip is not offered");
  }
}

// Runs when the video has been rewarded. The button goes first, so the same offer cannot be taken
// twice.
void GamePlayUIManager::SkipFunc() {
  Show(btnSkip, false);
  if (GamePlayManager::Instance) GamePlayManager::Instance->SkipFunc();
}

void GamePlayUIManager::BtnTakePicture() {
  MusicManager::Click(0);
  // A second press before the button is hidden has no effect, because TakePictureFunc returns at
  // once while a capture is under way.
  if (GamePlayManager::Instance) GamePlayManager::Instance->TakePictureFunc();
  Show(btnTakePicture, false);
}

// ---- after the picture ----

void GamePlayUIManager::ShowBtnShare() {
  // The capture routine calls this after it has finished and saved the level, so the player can
  // leave without sharing and lose no progress.
  Show(flash, false);
  Show(btnShare, true);
  Show(btnNoShare, true);
  Show(btnShareAnother, true);
}

void GamePlayUIManager::BtnNoShare() {
  MusicManager::Click(0);
  // The share buttons go with the choice, or they would stay under the result panel.
  Show(btnShare, false);
  Show(btnShareAnother, false);
  Show(btnNoShare, false);
  // The controller widens the camera and then comes back to this HUD through ShowResultPanel.
  if (GamePlayManager::Instance) GamePlayManager::Instance->AfterShareFunc();
}

void GamePlayUIManager::BtnShare() {}

void GamePlayUIManager::BtnShareAnother() {
  MusicManager::Click(0);
  GamePlayManager* gm = GamePlayManager::Instance;
  // The path is empty until the first capture, so it also tells whether there is a picture at all.
  if (!gm || gm->GetFilePath().empty()) {
    engine::Log::Warning("HUD: no picture taken yet; nothing to share");
    return;
  }
  // The picture is shared once its file is there: a share the moment the buttons show could find the
  // file still being written. A picture that could not be written fails the share, which says so: a
  // file of the same name from an earlier play of the level is not this picture.
  const std::string file = gm->GetFilePath();
  // Runs at once if the write has already been reported, otherwise when the writer reports. It
  // captures the path by value and not the HUD, so it does not depend on what has happened to the
  // HUD by then. The share buttons stay up, and the player can share again or continue.
  gm->WhenPictureWritten([file](bool written) {
    if (!written) {
      engine::Log::Warning("HUD: the picture " + file + " was not written; it cannot be shared");
      // A default result is passed on so that the player gets an answer to the press even though
      // no share was started.
      ShowShareResult(engine::ShareResult{});
      return;
    }
    SharePicture(file);
  });
}

void GamePlayUIManager::ShowResultPanel() {
  // The panel is made from its template on the first call and reused later. A missing template and
  // a template without the component are logged apart, and either one ends the call with no panel
  // open.
  if (!resultPanel) {
    if (!engine::Resources::HasTemplate(ResultPanel::kTemplatePath)) {
      engine::Log::Error(std::string("no panel template \"") + ResultPanel::kTemplatePath +
                         "\"; the level's reward cannot be shown");
      return;
    }
    GameObject* object = engine::Resources::Instantiate(ResultPanel::kTemplatePath, &transform());
    resultPanel = object ? object->GetComponent<ResultPanel>() : nullptr;
    if (!resultPanel) {
      engine::Log::Error(std::string("the template \"") + ResultPanel::kTemplatePath + "\" holds no result panel");
      return;
    }
  }
  // Under the popups, which come on top of it.
  resultPanel->transform().SetAsLastSibling();
  resultPanel->OpenMe();
}

// ---- developer panel ----

void GamePlayUIManager::BtnHack(bool open) {
  if (!hackPanel) return;
  if (open) {
    hackPanel->SetActive(true);
    // As the last sibling the panel is drawn over the rest of the HUD, including popups opened
    // earlier.
    hackPanel->transform().SetAsLastSibling();
  } else {
    hackPanel->SetActive(false);
    // Closing sets the time scale to 1 whatever it was, so a pause left by a popup ends here as
    // well.
    engine::Time::SetTimeScale(1);
  }
}

// Applies the stored switch without changing it. When on, the objects in `anObj` go and the images
// in `anImg` get alpha 0; when off, both come back.
void GamePlayUIManager::AnUI() {
  const bool on = datacontroller && datacontroller->AnUI();
  colorAn.a = on ? 0.0f : 1.0f;
  for (GameObject* object : anObj) Show(object, !on);
  for (engine::UiImage* image : anImg) {
    if (image) image->SetColor(colorAn);
  }
}

// The stored switch is flipped first because AnUI reads it back. OnStart reads the same switch, so
// a HUD started later follows it.
void GamePlayUIManager::BtnAnUI() {
  if (!datacontroller) return;
  datacontroller->SetAnUI(!datacontroller->AnUI());
  AnUI();
}

void GamePlayUIManager::BtnAnAds() {
  // This only turns the switch on; pressing again leaves it on.
  if (datacontroller) datacontroller->SetAnAds(true);
}

void GamePlayUIManager::BtnPlayLevel() {
  const std::string text = levelIf ? levelIf->text() : std::string();
  int n = 0;
  // from_chars stops at the first character that is not part of a number, so the end pointer must
  // be compared with the end of the text to reject input such as "12a".
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  const int levels = static_cast<int>(DataParamManager::createLevel.info.size());
  const bool whole = !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
  // The field counts from 1 and `currentLevel` from 0. With 30 levels "30" gives 29, while "31",
  // "0", an empty field or anything that is not a whole number gives 0, the first level.
  DataParamManager::currentLevel = whole && n - 1 >= 0 && n - 1 < levels ? n - 1 : 0;
  // Time may still be stopped by a popup, and the new scene must not start frozen.
  engine::Time::SetTimeScale(1);
  // The old controller is switched off before loading begins, since `currentLevel` already names
  // the new level and the old one must not go on playing under that number.
  DeactivateGameController();
  ShowLoadingPanel("Play");
  Show(hackPanel, false);
}

void GamePlayUIManager::BtnAddCash() {
  if (datacontroller) datacontroller->AddCash(10000);
}

}  // namespace makeover
