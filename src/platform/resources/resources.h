#pragma once
// Packaged resources by path. "PrefabManager/LevelManager/Level 3" names
// <root>/PrefabManager/LevelManager/Level 3.json (a template); texts are .txt, sprites .png,
// clips .wav. A missing resource is an empty result and one log line, never an exception.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Transform;

class Resources {
 public:
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  /// The file behind a resource path with the given extension (".json", ".txt", ".png", ".wav").
  /// Paths that climb out of the root ("..") or are absolute are refused (empty result).
  static std::optional<std::filesystem::path> FileFor(std::string_view resourcePath,
                                                      std::string_view extension);
  static bool Exists(std::string_view resourcePath, std::string_view extension);
  /// True if a template (a file or a registered factory) exists under the path.
  static bool HasTemplate(std::string_view resourcePath);

  /// A text resource (.txt).
  static std::optional<std::string> LoadText(std::string_view resourcePath);
  /// A parsed template (.json), cached; null when missing or malformed (logged once per load).
  static std::shared_ptr<const nlohmann::ordered_json> LoadTemplate(std::string_view resourcePath);

  /// UI panels and other objects built in code register under a resource path.
  using Factory = std::function<GameObject*(Transform* parent)>;
  static void RegisterFactory(const std::string& resourcePath, Factory factory);
  /// Forgets the factory under the path (a test's stand-in); the file, if any, serves again.
  static void UnregisterFactory(const std::string& resourcePath);

  /// Makes an instance of the template (factory first, then file). Null on failure, with a log line.
  static GameObject* Instantiate(std::string_view resourcePath, Transform* parent = nullptr);

  static void ClearCache();
};

}  // namespace engine
