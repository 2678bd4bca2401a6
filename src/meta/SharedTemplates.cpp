/*
 * Builds shared screens and effects as object trees in code and registers a factory for each under
 * a resource path. A factory creates a root, adds its component, hangs the children below it,
 * stores the parts that component works with in its fields and returns the root. Popups start from
 * MakeRoot, titled ones add MakeCard, and they come back inactive, while the loading panel and the
 * effects come back active. Taps travel from a button through a small lambda to a method of the
 * panel. RegisterSharedTemplates has to run before these paths are instantiated, since UIParent
 * refuses a path that has no template.
 */
#include "meta/SharedTemplates.h"

#include <functional>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "meta/ConfirmBackToMenu.h"
#include "meta/EffectTouch.h"
#include "meta/EffectUnits.h"
#include "meta/LoadingPanel.h"
#include "meta/ObjectPoolManagerHaveScript.h"
#include "meta/PopUpMess.h"
#include "meta/RatingManager.h"
#include "meta/SettingPopUp.h"
#include "meta/UIParent.h"
#include "meta/UiBuild.h"
#include "meta/WarningInterNetPanel.h"
#include "platform/render/particle_system.h"
#include "platform/resources/resources.h"
#include "platform/services/localization_table.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace makeover {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
namespace ub = ui_build;

// Anchors as fractions of the parent: x runs from 0 at the left to 1 at the right, y from 0 at the
// bottom to 1 at the top. Positions are offsets from the anchor with y pointing up, so rows hung
// from a card's top edge have negative y.
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};

/// A popup's root (covering the screen, dimmed, taking every tap) and its card with a title ribbon.
struct Popup {
  GameObject* root = nullptr;
  GameObject* card = nullptr;
};

// Hands back two things: the object through `root` and the new component as the result. The
// component joins last, when the root already has its stretched rect and its dim image.
template <class T>
T* MakeRoot(Transform* parent, const char* name, GameObject*& root) {
  root = GameObject::Create(name, parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  ub::Fill(root, ub::kDim);
  return root->AddComponent<T>();
}

// Takes the panel as UIProperties, the base the popups share, because the title must be registered
// with the panel that will translate it. The ribbon hangs 70 units above the card's top edge, and
// the card itself sits 40 below the middle of the screen.
GameObject* MakeCard(UIProperties& panel, GameObject* root, const char* title, Vec2 size) {
  GameObject* card = ub::Box(&root->transform(), "Card", kMiddle, {0, -40}, size);
  ub::Card(card, ub::kCream);
  GameObject* ribbon = ub::Box(&card->transform(), "Ribbon", kTop, {0, 70}, {720, 150});
  ub::Picture(ribbon, "Sprites/UI/popup_ribbon");
  GameObject* titleBox = ub::Box(&ribbon->transform(), "Title", kMiddle, {0, 14}, {520, 90});
  // The English title is both the first text shown and the localization key, so rewording it here
  // also changes the key that is looked up.
  panel.Localize(ub::Label(titleBox, title, 58, Color::White()), title);
  return card;
}

/// The red close button at a card's top right corner.
void CloseButton(GameObject* card, std::function<void()> onClick) {
  // The offset of 30 in both directions pushes the button outward over the corner.
  ub::PictureButton(&card->transform(), "BtnClose", "Sprites/UI/btn_close", {1, 1}, {30, 30}, {110, 114},
                    std::move(onClick));
}

/// A paragraph of text in a card.
void Paragraph(UIProperties& panel, GameObject* card, const char* key, Vec2 pos, Vec2 size, int fontSize) {
  // The sentence serves as text and key alike. Wrapping is on because a sentence, in English or
  // translated, can be wider than its box.
  GameObject* box = ub::Box(&card->transform(), "Text", kMiddle, pos, size);
  engine::Text* text = ub::Label(box, key, fontSize, ub::kInk);
  text->SetWrap(true);
  panel.Localize(text, key);
}

// Finds the caption by searching the button's children, so it needs no handle from the button's
// builder. A button without text is skipped silently. The key has to be the caption the button was
// made with.
void LocalizeButton(UIProperties& panel, GameObject* button, const char* key) {
  if (auto* label = button->GetComponentInChildren<engine::Text>()) panel.Localize(label, key);
}

// ---- loading panel ----

GameObject* MakeLoadingPanel(Transform* parent) {
  // Does not use MakeRoot, because its background is a full picture instead of the dim layer. It
  // is also left active, unlike the popups.
  GameObject* root = GameObject::Create("LoadingPanel", parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  ub::Fill(root, Color::White(), "Sprites/UI/loading_bg");
  auto* panel = root->AddComponent<LoadingPanel>();
  ub::Picture(ub::Box(&root->transform(), "Logo", kMiddle, {0, 260}, {520, 520}), "Sprites/UI/logo");
  GameObject* title = ub::Box(&root->transform(), "Title", kMiddle, {0, -80}, {900, 160});
  ub::Label(title, "Makeover", 128, Color{0.55f, 0.22f, 0.45f, 1});
  GameObject* frame = ub::Box(&root->transform(), "BarFrame", kBottom, {0, 360}, {840, 72});
  auto* track = frame->AddComponent<engine::UiImage>();
  track->SetSprite(ub::Sliced("Sprites/UI/bar_frame", 36));
  track->SetType(engine::UiImage::Type::Sliced);
  track->SetRaycastTarget(false);
  GameObject* fill = ub::Stretched(&frame->transform(), "Fill");
  // A Filled image shows a share of its picture: 0 is empty, 0.5 the left or right half, 1 the
  // whole. It starts at 0 to agree with the "Loading...0%" label, and the panel keeps both the bar
  // and the label so that they can advance together.
  panel->fillImage = fill->AddComponent<engine::UiImage>();
  panel->fillImage->SetSprite("Sprites/UI/bar_fill");
  panel->fillImage->SetType(engine::UiImage::Type::Filled);
  panel->fillImage->SetFillMethod(engine::FillMethod::Horizontal);
  panel->fillImage->SetFillAmount(0);
  panel->fillImage->SetRaycastTarget(false);
  GameObject* label = ub::Box(&root->transform(), "LoadingText", kBottom, {0, 240}, {840, 90});
  panel->loadingText = ub::Label(label, "Loading...0%", 52, Color{0.55f, 0.22f, 0.45f, 1});
  return root;
}

// ---- message popup ----

GameObject* MakeMessPopUp(Transform* parent) {
  GameObject* root = nullptr;
  // This popup has no title, so it builds a plain centred card itself instead of calling MakeCard.
  auto* panel = MakeRoot<PopUpMess>(parent, "MessPopUp", root);
  GameObject* card = ub::Box(&root->transform(), "Card", kMiddle, {0, 0}, {820, 520});
  ub::Card(card, ub::kCream);
  GameObject* text = ub::Box(&card->transform(), "DesText", kMiddle, {0, 70}, {700, 260});
  // The message differs from one showing to the next, so the label starts empty and gets no
  // localization key here, unlike the OK button.
  panel->desText = ub::Label(text, "", 60, ub::kInk);
  panel->desText->SetWrap(true);
  // The lambda holds a plain pointer to the panel. That works because the button sits below the
  // root that carries the panel, so the two are destroyed together. The other popups rely on the
  // same rule.
  GameObject* ok = ub::PillButton(&card->transform(), "BtnOk", "OK", kBottom, {0, 50}, {360, 130}, ub::kGreen,
                                  [panel] { panel->BtnClose(); }, "Sprites/UI/icon_check");
  LocalizeButton(*panel, ok, "OK");
  // Hidden after the tree is complete, so nothing appears until the popup is opened.
  root->SetActive(false);
  return root;
}

// ---- back-to-menu confirmation and no-connection warning ----

GameObject* MakeConfirmBackToMenu(Transform* parent) {
  // Three controls, two outcomes: the corner button and "No" both call BtnClose and stay in the
  // level, and "Yes" alone calls BtnHome.
  GameObject* root = nullptr;
  auto* panel = MakeRoot<ConfirmBackToMenu>(parent, "ConfirmBackToMenuPanel", root);
  GameObject* card = MakeCard(*panel, root, "Back to Menu", {860, 760});
  CloseButton(card, [panel] { panel->BtnClose(); });
  ub::Picture(ub::Box(&card->transform(), "Icon", kMiddle, {0, 150}, {200, 200}), "Sprites/UI/icon_home");
  Paragraph(*panel, card, "Leave this level? Its progress will be lost.", {0, -40}, {740, 180}, 46);
  // "No" is anchored to the card's lower left corner and "Yes" to the lower right with the x
  // offset negated, so the pair stays symmetrical if the card's width changes.
  GameObject* no = ub::PillButton(&card->transform(), "BtnNo", "No", {0, 0}, {60, 50}, {340, 130}, ub::kLilac,
                                  [panel] { panel->BtnClose(); });
  LocalizeButton(*panel, no, "No");
  GameObject* yes = ub::PillButton(&card->transform(), "BtnHome", "Yes", {1, 0}, {-60, 50}, {340, 130},
                                   ub::kOrange, [panel] { panel->BtnHome(); }, "Sprites/UI/icon_home");
  LocalizeButton(*panel, yes, "Yes");
  root->SetActive(false);
  return root;
}

GameObject* MakeWarningInterNet(Transform* parent) {
  // A notice with nothing to choose: the corner button and OK both call BtnClose, and no retry is
  // started from here.
  GameObject* root = nullptr;
  auto* panel = MakeRoot<WarningInterNetPanel>(parent, "WarningInterNetPanel", root);
  GameObject* card = MakeCard(*panel, root, "No Internet", {860, 760});
  CloseButton(card, [panel] { panel->BtnClose(); });
  ub::Picture(ub::Box(&card->transform(), "Icon", kMiddle, {0, 140}, {220, 220}), "Sprites/UI/icon_no_wifi");
  Paragraph(*panel, card, "Please check your connection and try again.", {0, -60}, {740, 160}, 46);
  GameObject* ok = ub::PillButton(&card->transform(), "BtnOk", "OK", kBottom, {0, 50}, {360, 130}, ub::kGreen,
                                  [panel] { panel->BtnClose(); }, "Sprites/UI/icon_check");
  LocalizeButton(*panel, ok, "OK");
  root->SetActive(false);
  return root;
}

// ---- rating popup ----

GameObject* MakeRatePanel(Transform* parent) {
  GameObject* root = nullptr;
  auto* panel = MakeRoot<RatingManager>(parent, "RatePanel", root);
  GameObject* card = MakeCard(*panel, root, "Rate Us", {860, 800});
  CloseButton(card, [panel] { panel->BtnClose(); });
  // Centres run from -280 to 280 in steps of 140: -280, -140, 0, 140, 280. With stars 130 wide
  // this leaves 10 units between neighbours. The stars are plain pictures without a click handler,
  // so the player's answer comes from the buttons below.
  for (int i = 0; i < 5; ++i) {
    GameObject* star = ub::Box(&card->transform(), "Star" + std::to_string(i), kMiddle,
                               {-280.0f + 140.0f * static_cast<float>(i), 170}, {130, 130});
    ub::Picture(star, "Sprites/UI/star_big");
  }
  Paragraph(*panel, card, "Do you enjoy Makeover? Tell us with a rating!", {0, -30}, {740, 180}, 46);
  // "Later" calls BtnNo while the corner button calls BtnClose, so the panel can tell a postponed
  // rating from a closed popup.
  GameObject* no = ub::PillButton(&card->transform(), "BtnNo", "Later", {0, 0}, {60, 50}, {340, 130}, ub::kLilac,
                                  [panel] { panel->BtnNo(); });
  LocalizeButton(*panel, no, "Later");
  GameObject* yes = ub::PillButton(&card->transform(), "BtnYes", "Rate", {1, 0}, {-60, 50}, {340, 130},
                                   ub::kGreen, [panel] { panel->BtnYes(); }, "Sprites/UI/icon_check");
  LocalizeButton(*panel, yes, "Rate");
  root->SetActive(false);
  return root;
}

// ---- settings popup ----

engine::Slider* MakeSlider(GameObject* parent, const char* name, Vec2 pos) {
  // Builds the track first, then a fill and a handle, each inside its own stretched area, so both
  // have a parent as large as the track.
  GameObject* object = ub::Box(&parent->transform(), name, kTop, pos, {440, 36});
  auto* track = object->AddComponent<engine::UiImage>();
  track->SetSprite(ub::Sliced("Sprites/UI/slider_track", 18));
  track->SetType(engine::UiImage::Type::Sliced);
  GameObject* fillArea = ub::Stretched(&object->transform(), "FillArea");
  GameObject* fill = ub::Stretched(&fillArea->transform(), "Fill");
  auto* fillImage = fill->AddComponent<engine::UiImage>();
  fillImage->SetSprite(ub::Sliced("Sprites/UI/slider_fill", 18));
  fillImage->SetType(engine::UiImage::Type::Sliced);
  // The fill lies over the track. With its raycast target off, a touch on the filled part goes
  // through to the track, which carries the slider.
  fillImage->SetRaycastTarget(false);
  GameObject* handleArea = ub::Stretched(&object->transform(), "HandleArea");
  GameObject* handle = ub::Box(&handleArea->transform(), "Handle", kMiddle, {0, 0}, {84, 84});
  ub::Picture(handle, "Sprites/UI/slider_knob");
  // The slider is added once the fill and the handle exist, because it has to be given the rects
  // of both.
  auto* slider = object->AddComponent<engine::Slider>();
  slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
  slider->SetHandleRect(handle->GetComponent<engine::RectTransform>());
  return slider;
}

/// One row of the settings card: a round icon, a caption and the row's own control at the right.
void RowCaption(SettingPopUp& panel, GameObject* card, const char* icon, const char* caption, float y) {
  // The caption names the objects ("SoundIcon", "SoundLabel"), is the text shown and is the
  // localization key. `y` is measured from the card's top edge and nudged per part: for -130 the
  // icon sits at -122 and the label at -126.
  GameObject* badge = ub::Box(&card->transform(), std::string(caption) + "Icon", {0, 1}, {60, y + 8}, {110, 110});
  ub::Fill(badge, ub::kLilac, "Sprites/UI/btn_round")->SetRaycastTarget(false);
  ub::Picture(ub::Box(&badge->transform(), "Glyph", kMiddle, {0, 3}, {70, 70}), icon);
  GameObject* label = ub::Box(&card->transform(), std::string(caption) + "Label", {0, 1}, {190, y + 4}, {300, 100});
  engine::Text* text = ub::Label(label, caption, 44, ub::kInk);
  text->SetAlignment(engine::TextAnchor::MiddleLeft);
  panel.Localize(text, caption);
}

// Returns the button's image, not the button, because the panel has to change that picture. It
// starts as "on" whatever the stored setting is, so the panel must set the real state before it is
// seen.
engine::UiImage* SwitchButton(GameObject* card, const char* name, float y, std::function<void()> onClick) {
  GameObject* button = ub::PictureButton(&card->transform(), name, "Sprites/UI/toggle_on", {1, 1}, {-60, y - 8},
                                         {168, 84}, std::move(onClick));
  return button->GetComponent<engine::UiImage>();
}

void MakeLanguageList(SettingPopUp& panel, GameObject* root) {
  // The list is a second dimmed layer inside the settings popup, not a popup of its own. Before
  // this call `languageName` and `laguageS` must be filled to equal length: the loop below counts
  // by the first and indexes the second without a check.
  GameObject* list = ub::Stretched(&root->transform(), "MultiLanguagePanel");
  ub::Fill(list, ub::kDim);
  GameObject* card = ub::Box(&list->transform(), "Card", kMiddle, {0, -40}, {860, 880});
  ub::Card(card, ub::kCream);
  GameObject* ribbon = ub::Box(&card->transform(), "Ribbon", kTop, {0, 70}, {720, 150});
  ub::Picture(ribbon, "Sprites/UI/popup_ribbon");
  panel.Localize(ub::Label(ub::Box(&ribbon->transform(), "Title", kMiddle, {0, 14}, {520, 90}), "Language", 58,
                           Color::White()),
                 "Language");
  // A pointer the click handlers can copy, since they run long after this function has returned.
  SettingPopUp* self = &panel;
  CloseButton(card, [self] { self->BtnCloseMultiLanguage(); });
  const auto& languages = engine::LocalizationTable::Default().languages();
  for (std::size_t i = 0; i < panel.languageName.size(); ++i) {
    // Three flags to a row. For i = 4 the column is 1 and the row is 1, which puts the flag at x =
    // -250 + 250 = 0 and y = -170 - 230 = -400.
    const int column = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
    const int index = static_cast<int>(i);
    GameObject* flag = ub::PictureButton(&card->transform(), "Language" + std::to_string(i), "", kTop,
                                         {-250.0f + 250.0f * static_cast<float>(column),
                                          -170.0f - 230.0f * static_cast<float>(row)},
                                         {180, 120}, [self, index] { self->ClickLanguage(index); });
    auto* image = flag->GetComponent<engine::UiImage>();
    // The button was made with an empty picture path because the flag sprite is already loaded.
    // Pushing the image in loop order keeps `languageIcon[i]`, `laguageS[i]`, `languageName[i]`
    // and the index given to ClickLanguage on the same language.
    image->SetSprite(panel.laguageS[i]);
    panel.languageIcon.push_back(image);
    GameObject* name = ub::Box(&flag->transform(), "Name", kBottom, {0, -64}, {240, 56});
    // The size check keeps the read inside the table, with the panel's own list as the fallback.
    // The name is not localized, so a player can find their language whatever the game currently
    // speaks.
    ub::Label(name, i < languages.size() ? languages[i] : panel.languageName[i], 34, ub::kInk);
  }
  // The ring is 204 by 148 against flags of 180 by 120, so it shows 12 units at the sides and 14
  // above and below. Here it just sits at the card's middle; moving it onto a flag is up to the
  // panel.
  panel.languageSelect = ub::Box(&card->transform(), "LanguageSelect", kMiddle, {0, 0}, {204, 148});
  ub::Picture(panel.languageSelect, "Sprites/UI/select_ring");
  GameObject* ok = ub::PillButton(&card->transform(), "BtnSelectLanguage", "OK", kBottom, {0, 50}, {360, 130},
                                  ub::kGreen,
                                  [self] {
                                    // The choice is applied before the list is hidden. The corner
                                    // button takes another way out, BtnCloseMultiLanguage, which
                                    // leaves SelectLanguageBtn uncalled.
                                    self->SelectLanguageBtn();
                                    if (self->multiLanguagePanel) self->multiLanguagePanel->SetActive(false);
                                  },
                                  "Sprites/UI/icon_check");
  LocalizeButton(panel, ok, "OK");
  panel.multiLanguagePanel = list;
  // Hidden separately from the root, so activating the settings popup does not bring the list up
  // with it.
  list->SetActive(false);
}

// One builder serves both settings templates. `inGame` changes the root's name, the card's height
// and whether there is a Home button; the rest is identical, so an edit here reaches both.
GameObject* MakeSettingPopUp(Transform* parent, bool inGame) {
  GameObject* root = nullptr;
  auto* panel = MakeRoot<SettingPopUp>(parent, inGame ? "SettingPopUp_InGame" : "SettingPopUp_Menu", root);
  // The in-game card is 140 units taller, which makes room for the Home button, 130 units high, at
  // the bottom.
  GameObject* card = MakeCard(*panel, root, "Settings", {880, inGame ? 1140.0f : 1000.0f});
  CloseButton(card, [panel] { panel->BtnClose(); });

  // Rows with a switch are 210 units apart (-130, -340, -550), and a slider sits 120 below its
  // caption, as in -130 and -250. A new row means shifting those under it and the card's height.
  RowCaption(*panel, card, "Sprites/UI/icon_sound", "Sound", -130);
  panel->switchSound = SwitchButton(card, "BtnSound", -130, [panel] { panel->BtnSound(); });
  panel->slideSound = MakeSlider(card, "SlideSound", {0, -250});
  // The listener drops the new value it is passed, because the panel can read it from
  // `slideSound`, assigned on the line before.
  panel->slideSound->onValueChanged().Add([panel](float) { panel->DisplaySound(); });

  RowCaption(*panel, card, "Sprites/UI/icon_music", "Music", -340);
  panel->switchMusic = SwitchButton(card, "BtnMusic", -340, [panel] { panel->BtnMusic(); });
  panel->slideMusic = MakeSlider(card, "SlideMusic", {0, -460});
  panel->slideMusic->onValueChanged().Add([panel](float) { panel->DisplayMusic(); });

  RowCaption(*panel, card, "Sprites/UI/icon_vibra", "Vibration", -550);
  panel->switchVibra = SwitchButton(card, "BtnVibra", -550, [panel] { panel->BtnVibra(); });

  RowCaption(*panel, card, "Sprites/UI/icon_language", "Language", -730);
  // One flag per language of the table; the list marks and applies them by position.
  const engine::LocalizationTable& table = engine::LocalizationTable::Default();
  // Both lists grow in the same step, so one index fits name and flag. The flag's path is built
  // from the language's name, so a language added to the table needs a picture of exactly that
  // name.
  for (const std::string& name : table.languages()) {
    panel->languageName.push_back(name);
    panel->laguageS.push_back(engine::Sprites::Load("Sprites/Flags/" + name));
  }
  // The list opens at the language the game speaks now (the table remembers it between runs).
  for (std::size_t i = 0; i < panel->languageName.size(); ++i) {
    // Turns the current language's name into its position, so the third language gives 2. Without
    // a match `currentLanguage` keeps the value it had.
    if (panel->languageName[i] == table.currentLanguage()) panel->currentLanguage = static_cast<int>(i);
  }
  GameObject* flag = ub::PictureButton(&card->transform(), "BtnLanguage", "", {1, 1}, {-54, -712}, {180, 120},
                                       [panel] { panel->BtnShowMultiLanguage(); });
  panel->languageImg = flag->GetComponent<engine::UiImage>();
  // With no languages in the table there is no flag to index, and the button stays without a
  // picture.
  if (!panel->laguageS.empty())
    panel->languageImg->SetSprite(panel->laguageS[static_cast<std::size_t>(panel->currentLanguage)]);

  // Leaving for the menu makes sense just inside a level, so the menu's variant ends without this
  // button.
  if (inGame) {
    GameObject* home = ub::PillButton(&card->transform(), "BtnHome", "Home", kBottom, {0, 50}, {400, 130},
                                      ub::kOrange, [panel] { panel->BtnHome(); }, "Sprites/UI/icon_home");
    LocalizeButton(*panel, home, "Home");
  }
  // Has to come after the two language lists are filled, because it makes one button per entry.
  // Being added after the card, the list also lies over it.
  MakeLanguageList(*panel, root);
  root->SetActive(false);
  return root;
}

// ---- effects ----

GameObject* MakeEffectTouch(Transform* parent) {
  // A bare object with its component: it has no rect or picture, and the ripple comes from a
  // template of its own.
  GameObject* object = GameObject::Create("EffectTouch", parent);
  object->AddComponent<EffectTouch>();
  return object;
}

GameObject* MakeCashIcon(Transform* parent) {
  // Picture and component share one object, and the unit keeps the image so it need not search for
  // it.
  GameObject* object = ub::Box(parent, "CashIcon", kMiddle, {0, 0}, {96, 96});
  auto* unit = object->AddComponent<CashIconUnit>();
  unit->icon = ub::Picture(object, "Sprites/UI/icon_cash");
  return object;
}

GameObject* MakeTouchRipple(Transform* parent) {
  GameObject* object = ub::Box(parent, "TouchRipple", kMiddle, {0, 0}, {160, 160});
  auto* unit = object->AddComponent<EffectTouchUnit>();
  unit->sa = object->AddComponent<engine::SkeletonGraphic>();
  unit->sa->SetSkeletonPath("Skeletons/EffectTouch");
  unit->sa->SetColor({1, 0.86f, 0.93f, 1});
  // The ripple plays out even while a popup has stopped game time.
  unit->sa->SetUnscaledTime(true);
  return object;
}

// What differs between one burst and another. The values are given by position where the templates
// are registered, so reordering fields of the same type would swap meanings without a compile
// error. `size` and `speed` are upper limits; MakeBurst derives the lower ones.
struct BurstLook {
  const char* name;
  const char* sprite;
  int count;
  float size, speed, gravity;
  Color from, to;
};

// Makes a particle system that emits nothing by itself: it does not loop, does not play on awake
// and has an emission rate of 0. The unit receives the system and the particle count, so a burst
// has to be asked for.
GameObject* MakeBurst(Transform* parent, const BurstLook& look) {
  GameObject* object = GameObject::Create(look.name, parent);
  auto* unit = object->AddComponent<ParticleBurstUnit>();
  auto* ps = object->AddComponent<engine::ParticleSystem>();
  ps->SetSprite(engine::Sprites::Load(look.sprite));
  // Over the character and the tools.
  ps->SetSortingOrder(45);
  ps->settings.looping = false;
  ps->settings.playOnAwake = false;
  ps->settings.emissionRate = 0;
  // Room for four bursts at once, so quick repeats do not starve each other: a count of 18 allows
  // 72 particles.
  ps->settings.maxParticles = 4 * look.count;
  ps->settings.startLifetime = {0.45f, 0.8f};
  // Each particle draws its speed from 40% to 100% of the look's value and its size from 50% to
  // 100%. A speed of 2.6 gives 1.04 to 2.6, and a size of 0.75 gives 0.375 to 0.75.
  ps->settings.startSpeed = {look.speed * 0.4f, look.speed};
  ps->settings.startSize = {look.size * 0.5f, look.size};
  ps->settings.startRotation = {0, 360};
  ps->settings.startColor = look.from;
  ps->settings.startColorMax = look.to;
  ps->settings.randomColor = true;
  ps->settings.gravity = look.gravity;
  ps->settings.shapeRadius = 0.15f;
  ps->settings.endSizeScale = 0.3f;
  unit->particles = ps;
  unit->count = look.count;
  return object;
}

}  // namespace

// Stores the builders without running them; a tree is made when its path is instantiated, under
// the parent passed then. The paths are constants of the classes that ask for the templates, so
// both sides use the same string.
void RegisterSharedTemplates() {
  engine::Resources::RegisterFactory(UIParent::kLoadingPanelPath, MakeLoadingPanel);
  engine::Resources::RegisterFactory(UIParent::kWarningInterNetPath, MakeWarningInterNet);
  engine::Resources::RegisterFactory(UIParent::kConfirmBackToMenuPath, MakeConfirmBackToMenu);
  // A factory takes just a parent, so a lambda supplies the `inGame` flag that separates the two
  // settings templates.
  engine::Resources::RegisterFactory(UIParent::kSettingInGamePath,
                                     [](Transform* parent) { return MakeSettingPopUp(parent, true); });
  engine::Resources::RegisterFactory(UIParent::kSettingMenuPath,
                                     [](Transform* parent) { return MakeSettingPopUp(parent, false); });
  engine::Resources::RegisterFactory(UIParent::kRatePanelPath, MakeRatePanel);
  engine::Resources::RegisterFactory(DataManager::kMessPopUpPath, MakeMessPopUp);
  engine::Resources::RegisterFactory(DataManager::kEffectTouchPath, MakeEffectTouch);
  engine::Resources::RegisterFactory(ObjectPoolManagerHaveScript::kCashIconPath, MakeCashIcon);
  engine::Resources::RegisterFactory(ObjectPoolManagerHaveScript::kTouchRipplePath, MakeTouchRipple);
  engine::Resources::RegisterFactory(ObjectPoolManagerHaveScript::kSparklePath, [](Transform* parent) {
    // The look is a temporary that lasts for this call, which is enough because MakeBurst copies
    // its numbers into the particle settings.
    return MakeBurst(parent, {"SelectSparkle", "Sprites/UI/sparkle", 18, 0.75f, 2.6f, 0, {1, 0.95f, 0.6f, 1},
                              {1, 0.7f, 0.85f, 1}});
  });
  engine::Resources::RegisterFactory(ObjectPoolManagerHaveScript::kSpawnPuffPath, [](Transform* parent) {
    // Smaller and slower than the sparkle: 14 particles, sizes 0.25 to 0.5, speeds 0.56 to 1.4 and
    // at most 56 alive.
    return MakeBurst(parent, {"SpawnPuff", "Sprites/UI/circle", 14, 0.5f, 1.4f, -0.5f, {1, 1, 1, 0.9f},
                              {0.9f, 0.95f, 1, 0.9f}});
  });
}

}  // namespace makeover
