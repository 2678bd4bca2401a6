#include "gameplay/GamePlayUIManager.h"

#include "gameplay/OptionPanelArt.h"

#include <string>
#include <string_view>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/AdsManager.h"
#include "gameplay/GamePlayManager.h"
#include "meta/CheckResolutionManager.h"
#include "meta/MusicManager.h"
#include "meta/UiBuild.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color kFrame{0.16f, 0.12f, 0.22f, 0.78f};
constexpr Color kNext{0.29f, 0.72f, 0.36f, 1};
constexpr Color kSkip{0.95f, 0.58f, 0.16f, 1};
constexpr Color kPicture{0.90f, 0.32f, 0.50f, 1};
constexpr Color kMarker{0.98f, 0.80f, 0.28f, 1};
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

void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

}  // namespace

GamePlayUIManager* GamePlayUIManager::Create(int stageMarkers) {
  engine::UiSystem::InstallHitTest();
  GameObject* root = GameObject::Create("GamePlayUIManager");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(10);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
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
  for (int i = 0; i < stageMarkers; ++i) {
    const float x = stageMarkers > 1
                        ? -280.0f + 560.0f * static_cast<float>(i) / static_cast<float>(stageMarkers - 1)
                        : 0;
    GameObject* marker = nullptr;
    Rect(marker, &ui->bouderStep->transform(), "Step" + std::to_string(i), {0.5f, 0.5f}, {x, 0}, {72, 72});
    Picture(marker, "Sprites/UI/stage_dot_off");
    GameObject* tick = nullptr;
    Rect(tick, &marker->transform(), "Tick", {0.5f, 0.5f}, {0, 0}, {72, 72});
    Picture(tick, "Sprites/UI/stage_dot_on");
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

  // The end-of-stage panel: a dimmed screen with a card, its reward and its button.
  ui->endStagePanel = GameObject::Create("EndStagePanel", top);
  ui->endStagePanel->AddComponent<engine::RectTransform>()->StretchOverParent();
  Image(ui->endStagePanel, kDim);
  GameObject* card = nullptr;
  Rect(card, &ui->endStagePanel->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {820, 720});
  engine::UiImage* cardImage = Image(card, kPanel);
  cardImage->SetSprite("Sprites/UI/panel_bg");
  cardImage->SetType(engine::UiImage::Type::Sliced);
  GameObject* title = nullptr;
  Rect(title, &card->transform(), "Title", {0.5f, 1}, {0, -40}, {760, 120});
  Label(&title->transform(), "Text", "STAGE CLEAR", 72, kInk);
  GameObject* cash = nullptr;
  Rect(cash, &card->transform(), "Cash", {0.5f, 0.5f}, {0, 60}, {600, 110});
  Image(cash, kFrame);
  ui->endStageCashText = Label(&cash->transform(), "CashText", "0", 64, kMarker);
  GameObject* star = nullptr;
  Rect(star, &card->transform(), "Star", {0.5f, 0.5f}, {0, -70}, {600, 90});
  ui->endStageStarText = Label(&star->transform(), "StarText", "0", 48, kInk);
  ui->btnNextEndStage = MakeButton(&card->transform(), "BtnNextEndStage", "", "CONTINUE", {0.5f, 0}, {0, 50},
                                   {460, 150}, kNext, [self] { self->BtnNextEndStage(); });

  Show(ui->btnNext, false);
  Show(ui->btnSkip, false);
  Show(ui->btnTakePicture, false);
  Show(ui->endStagePanel, false);
  return ui;
}

void GamePlayUIManager::Awake() {
  UIParent::Awake();
  Instance = this;
}

void GamePlayUIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = 0;
  UIParent::OnDestroy();
}

void GamePlayUIManager::OnStart() {
  gameController = GamePlayManager::Instance;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Show(steps[i], false);
    if (i < ticks.size()) Show(ticks[i], false);
  }
  DisplayStep();
  datacontroller = DataManager::instance;
  if (cashHandler_) DataParamManager::displayCashText.Remove(cashHandler_);
  cashHandler_ = DataParamManager::displayCashText.Add([this] { DisplayCashText(); });
  DisplayCashText();
  Show(btnNext, false);
  Show(btnTakePicture, false);
  Show(btnSkip, false);
  if (datacontroller) datacontroller->SetUpPanelForGamePlay(transform());
  if (levelText) levelText->SetText("Level " + std::to_string(DataParamManager::currentLevel + 1));
  Show(endStagePanel, false);
}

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

void GamePlayUIManager::ShowEndStage(int cash, int star) {
  if (endStageStarText) endStageStarText->SetText(std::to_string(star));
  if (endStageCashText) endStageCashText->SetText(std::to_string(cash));
  cashEndStage = cash;
  starEndStage = star;
  Show(endStagePanel, true);
}

void GamePlayUIManager::BeforeEndMoveCamEndStep() {
  Show(bouderCash, false);
  Show(btnSetting, false);
  Show(bouderLevel, false);
  Show(bouderStep, false);
  Show(btnBackToMenu, false);
}

void GamePlayUIManager::EndMoveCamEndStep() { Show(btnTakePicture, true); }

void GamePlayUIManager::ShowUI(bool show) { engine::Time::SetTimeScale(show ? 0.0f : 1.0f); }

void GamePlayUIManager::DeactivateGameController() {
  if (GamePlayManager::Instance) GamePlayManager::Instance->gameObject().SetActive(false);
}

void GamePlayUIManager::NextScene() {
  const int levels = DataManager::instance
                         ? static_cast<int>(DataManager::instance->GetLevelData().infoLevel.size())
                         : static_cast<int>(DataParamManager::createLevel.info.size());
  std::string next = "Menu";
  if (DataParamManager::currentLevel < levels - 1) {
    ++DataParamManager::currentLevel;
    next = "Play";
  }
  ShowLoadingPanel(next);
}

void GamePlayUIManager::BtnSetting() {
  MusicManager::Click(0);
  ShowSettingPopUp();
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
  if (DataManager::instance) DataManager::instance->AddCash(cashEndStage);
  const int step = GamePlayManager::Instance ? GamePlayManager::Instance->GetStep() : 0;
  if (step >= 0 && step < static_cast<int>(ticks.size())) Show(ticks[static_cast<std::size_t>(step)], true);
  Show(endStagePanel, false);
  if (GamePlayManager::Instance) GamePlayManager::Instance->FinialNextStepOrEndGame();
}

void GamePlayUIManager::BtnSkip() {
  if (DataParamManager::state != DataParamManager::STATEGAMEPLAY::PLAY) return;
  MusicManager::Click(0);
  if (AdsManager::instance) {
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

void GamePlayUIManager::SkipFunc() {
  Show(btnSkip, false);
  if (GamePlayManager::Instance) GamePlayManager::Instance->SkipFunc();
}

void GamePlayUIManager::BtnTakePicture() {
  MusicManager::Click(0);
  Show(btnTakePicture, false);
  onTakePicture_.Raise();
}

}  // namespace makeover
