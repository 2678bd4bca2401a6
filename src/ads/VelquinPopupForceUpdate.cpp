/*
 * Builds the force-update popup, puts its texts into the player's language and handles its
 * buttons. Register ties MakePopup to the template path, so instantiating that path yields a popup
 * with English texts and both button groups. The caller then picks a group with ShowOkOnly or
 * ShowOkCancel and calls UpdateUI, which matches the system language against the texts asset. Any
 * failure on the way to a translation leaves the built-in texts standing.
 */
#include "ads/VelquinPopupForceUpdate.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analytics/publisher/ForceUpdateConfig.h"
#include "meta/MusicManager.h"
#include "meta/UiBuild.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/resources/resources.h"
#include "platform/services/browser.h"
#include "platform/services/in_app_update_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace makeover {
namespace {

namespace ub = ui_build;
using engine::GameObject;
using engine::Vec2;

// Empty means no override, in which case SystemLanguage reads the environment.
std::optional<std::string>& LanguageOverride() {
  static std::optional<std::string> language;
  return language;
}

// ISO 639-1 codes of the locale to the language names the texts asset uses.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"en", "English"},    {"de", "German"},  {"fr", "French"},     {"es", "Spanish"},   {"it", "Italian"},
    {"pt", "Portuguese"}, {"nl", "Dutch"},   {"pl", "Polish"},     {"ru", "Russian"},   {"tr", "Turkish"},
    {"vi", "Vietnamese"}, {"ja", "Japanese"}, {"ko", "Korean"},    {"zh", "Chinese"},   {"th", "Thai"},
    {"id", "Indonesian"}, {"ar", "Arabic"},  {"sv", "Swedish"},    {"uk", "Ukrainian"}, {"cs", "Czech"},
};

constexpr Vec2 kMiddle{0.5f, 0.5f};
// 262144 bytes; Load checks a texts file against this before reading it into memory.
constexpr std::uintmax_t kMaxBytes = 256 * 1024;

// The factory behind kTemplatePath. It fills the popup's fields as it builds, and the button
// handlers capture the popup as a plain pointer, which works because buttons and popup belong to
// the same root object.
GameObject* MakePopup(engine::Transform* parent) {
  GameObject* root = GameObject::Create("VelquinPopupForceUpdate", parent);
  root->AddComponent<engine::RectTransform>()->StretchOverParent();
  ub::Fill(root, ub::kDim);  // takes every tap meant for the screen below
  auto* popup = root->AddComponent<VelquinPopupForceUpdate>();
  GameObject* card = ub::Box(&root->transform(), "Card", kMiddle, {0, 0}, {880, 860});
  ub::Card(card, ub::kCream);
  ub::Picture(ub::Box(&card->transform(), "Icon", {0.5f, 1}, {0, -60}, {260, 260}), "Sprites/Consent/update");
  GameObject* title = ub::Box(&card->transform(), "Title", {0.5f, 1}, {0, -350}, {760, 200});
  popup->textTitle = ub::Label(title, "A new version is ready. Update to keep playing!", 52, ub::kInk);
  popup->textTitle->SetWrap(true);

  popup->groupOk = ub::Stretched(&card->transform(), "GroupOk");
  GameObject* ok = ub::PillButton(&popup->groupOk->transform(), "BtnUpdate", "UPDATE", {0.5f, 0}, {0, 90},
                                  {560, 140}, ub::kGreen, [popup] { popup->ButtonUpdate(); });
  // PillButton returns the button's object, so its label is looked up among the children for
  // UpdateUI to translate.
  popup->textUpdate = ok->GetComponentInChildren<engine::Text>();

  popup->groupOkCancel = ub::Stretched(&card->transform(), "GroupOkCancel");
  // The two buttons sit at -195 and 195, 390 apart, and each is 370 wide, which leaves a gap of
  // 20.
  GameObject* cancel = ub::PillButton(&popup->groupOkCancel->transform(), "BtnCancel", "LATER", {0.5f, 0},
                                      {-195, 90}, {370, 130}, ub::kLilac, [popup] { popup->ButtonCancel(); });
  popup->textCancel = cancel->GetComponentInChildren<engine::Text>();
  GameObject* update = ub::PillButton(&popup->groupOkCancel->transform(), "BtnUpdate", "UPDATE", {0.5f, 0},
                                      {195, 90}, {370, 130}, ub::kGreen, [popup] { popup->ButtonUpdate(); });
  popup->textUpdate1 = update->GetComponentInChildren<engine::Text>();
  // Leaves the update-only group showing, the same state ShowOkOnly sets, so the two groups do not
  // overlap before a choice is made.
  popup->groupOkCancel->SetActive(false);
  return root;
}

}  // namespace

// Refuses the text as a whole only when its outer shape is wrong; bad entries are skipped one by
// one. The reason is written through why without a null check, so callers must pass a valid
// pointer.
std::optional<VelquinPopupForceUpdateLanguage> VelquinPopupForceUpdateLanguage::FromJsonText(std::string_view text,
                                                                                              std::string* why) {
  std::string fault;
  const nlohmann::json json = engine::ParseJsonText(text, &fault);
  // The order of the tests matters: the member is looked up only once the value is known to be an
  // object that contains it, as indexing a const object with a missing key is not allowed.
  if (json.is_discarded() || !json.is_object() || !json.contains("localizeInfos") || !json["localizeInfos"].is_array()) {
    *why = json.is_discarded() ? (fault.empty() ? std::string("not valid JSON") : fault)
                               : std::string("not an object with a \"localizeInfos\" list");
    return std::nullopt;
  }
  VelquinPopupForceUpdateLanguage asset;
  int position = 0;
  for (const nlohmann::json& entry : json["localizeInfos"]) {
    // Returns a pointer into the entry, or null when the entry is not an object or the member is
    // absent or not a string. One null test below therefore covers all three cases.
    auto field = [&](const char* name) -> const nlohmann::json* {
      if (!entry.is_object()) return nullptr;
      const auto it = entry.find(name);
      return it != entry.end() && it->is_string() ? &*it : nullptr;
    };
    const nlohmann::json *language = field("Language"), *cancel = field("Cancel"), *update = field("Update"),
                         *title = field("Title");
    if (!language || !cancel || !update || !title) {
      engine::Log::Warning("force update: texts entry " + std::to_string(position) +
                           " is not a record of four texts (Language, Cancel, Update, Title); left out");
    } else {
      // The four texts are passed by position (language, cancel, update, title), so this order
      // must stay in step with the members of LocalizeInfo.
      asset.localizeInfos.push_back(
          {language->get<std::string>(), cancel->get<std::string>(), update->get<std::string>(), title->get<std::string>()});
    }
    // Skipped entries count too, so a warning gives the entry's zero-based place in the file: a
    // bad entry after one good entry is reported as 1.
    ++position;
  }
  return asset;
}

VelquinPopupForceUpdateLanguage VelquinPopupForceUpdateLanguage::Load() {
  std::optional<std::filesystem::path> file = engine::Resources::FileFor(kPath, ".json");
  std::optional<std::string> text;
  // The default reason, which also stands when the file is found but cannot be opened.
  // FromJsonText overwrites it when the content is refused.
  std::string why = "missing";
  std::error_code ec;
  if (file && std::filesystem::file_size(*file, ec) > kMaxBytes) {
    why = "larger than " + std::to_string(kMaxBytes) + " bytes";
  } else if (file) {
    std::ifstream in(*file, std::ios::binary);
    if (in) text = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  if (text) {
    if (std::optional<VelquinPopupForceUpdateLanguage> asset = FromJsonText(*text, &why)) return *asset;
  }
  engine::Log::Warning(std::string("force update: the texts asset ") + kPath + " is " + why +
                       "; the popup keeps its own texts");
  // An empty asset gives UpdateUI nothing to match, so the texts set by MakePopup remain.
  return {};
}

// Must run before CorePopupForceUpdate instantiates the template, or that lookup does not reach
// MakePopup.
void VelquinPopupForceUpdate::Register() { engine::Resources::RegisterFactory(kTemplatePath, MakePopup); }

void VelquinPopupForceUpdate::SetSystemLanguageOverride(std::optional<std::string> language) {
  LanguageOverride() = std::move(language);
}

std::string VelquinPopupForceUpdate::SystemLanguage() {
  if (LanguageOverride()) return *LanguageOverride();
  std::string_view locale;
  // The usual POSIX order: LC_ALL outranks LC_MESSAGES, which outranks LANG. A variable that is
  // set but empty is passed over like an unset one.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Keeps what comes before the territory, encoding or modifier: "pt_BR.UTF-8" becomes "pt" and so
  // "Portuguese". With none of these marks the whole text is used, so "C" matches no code and
  // gives "Unknown".
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  for (const auto& [iso, language] : kLanguages)
    if (code == iso) return std::string(language);
  return "Unknown";
}

void VelquinPopupForceUpdate::ShowOkOnly() {
  if (groupOkCancel) groupOkCancel->SetActive(false);
  if (groupOk) groupOk->SetActive(true);
}

void VelquinPopupForceUpdate::ShowOkCancel() {
  if (groupOkCancel) groupOkCancel->SetActive(true);
  if (groupOk) groupOk->SetActive(false);
}

// Reads the asset afresh on each call. Names must match exactly, and the first matching entry
// wins.
void VelquinPopupForceUpdate::UpdateUI() {
  const std::string language = SystemLanguage();
  const VelquinPopupForceUpdateLanguage asset = VelquinPopupForceUpdateLanguage::Load();
  for (const LocalizeInfo& info : asset.localizeInfos) {
    if (info.Language != language) continue;
    if (textTitle) textTitle->SetText(info.Title);
    if (textUpdate) textUpdate->SetText(info.Update);
    // Each button group has its own update label, so both are set whichever group is showing.
    if (textUpdate1) textUpdate1->SetText(info.Update);
    if (textCancel) textCancel->SetText(info.Cancel);
    return;
  }
}

// Leaves the popup up and game time stopped, so a player who returns from the store without
// updating finds it still there.
void VelquinPopupForceUpdate::ButtonUpdate() {
  MusicManager::Click(0);
  const ForceUpdateConfig& config = VelquinConfigStore::Instance().Get<ForceUpdateConfig>();
  const std::string address = config.v_core_popupUpdate_url_store_android.empty()
                                  ? engine::InAppUpdateService::FallbackStoreAddress()
                                  : config.v_core_popupUpdate_url_store_android;
  std::string why;
  // The check covers the configured address and the fallback alike, because the browser would
  // otherwise open whatever the configuration holds.
  if (!engine::IsStoreAddress(address, &why)) {
    engine::Log::Warning("force update: the store address \"" + address.substr(0, 120) + "\" is refused: " + why);
    return;
  }
  engine::Browser::OpenURL(address);
}

void VelquinPopupForceUpdate::ButtonCancel() {
  MusicManager::Click(1);
  // The popup is hidden, not destroyed, so CorePopupForceUpdate::ShownPopup still returns it after
  // a cancel.
  gameObject().SetActive(false);
  engine::Time::SetTimeScale(1);
}

}  // namespace makeover
