#pragma once
// The publisher's force-update popup (the packaged template "VelquinPopupForceUpdate"): a title, a
// line asking the player to update, and either the update button alone (the app is older than the
// minimum version) or update and cancel (older than the target). Its texts come in the device's
// system language from the settings asset "VelquinPopupForceUpdateLanguage" when that language has
// an entry; otherwise the template's own texts stay.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace makeover {

/// One language of the popup's texts.
struct LocalizeInfo {
  std::string Language;
  std::string Cancel;
  std::string Update;
  std::string Title;
};

/// The settings asset "VelquinPopupForceUpdateLanguage".
struct VelquinPopupForceUpdateLanguage {
  static constexpr const char* kPath = "VelquinPopupForceUpdateLanguage";
  std::vector<LocalizeInfo> localizeInfos;
  /// The packaged asset; empty (logged) when it is missing or malformed. Entries that are not
  /// records of four texts are left out (logged).
  static VelquinPopupForceUpdateLanguage Load();
  static std::optional<VelquinPopupForceUpdateLanguage> FromJsonText(std::string_view text, std::string* why);
};

class VelquinPopupForceUpdate : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "VelquinPopupForceUpdate";

  engine::GameObject* groupOkCancel = nullptr;
  engine::GameObject* groupOk = nullptr;
  engine::Text* textTitle = nullptr;
  engine::Text* textUpdate = nullptr;
  engine::Text* textUpdate1 = nullptr;
  engine::Text* textCancel = nullptr;

  /// Registers the template's factory under kTemplatePath.
  static void Register();

  /// The device's system language by its English name ("English", "German"...), from the locale of
  /// the environment (LC_ALL, LC_MESSAGES, LANG); an override set for a run or a test wins.
  static std::string SystemLanguage();
  static void SetSystemLanguageOverride(std::optional<std::string> language);

  void ShowOkOnly();
  void ShowOkCancel();
  void UpdateUI();
  /// Opens the store (the configured address, else the store's page of this app); the popup stays.
  void ButtonUpdate();
  /// Hides the popup and lets game time run again.
  void ButtonCancel();
};

}  // namespace makeover
