/*
 * Turns resource paths into files below one root folder, reads texts and templates from them, and
 * makes objects from a registered factory or a parsed template. The functions share one
 * process-wide state: root, template cache and factories. Lookups on disk go through FileFor,
 * which decides whether a path is acceptable. Changing the root empties the cache but keeps the
 * factories.
 */
#include "platform/resources/resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/resources/template.h"

namespace engine {
namespace {
struct State {
  std::filesystem::path root = "assets";
  std::map<std::string, std::shared_ptr<const Json>, std::less<>> templates;
  std::map<std::string, Resources::Factory, std::less<>> factories;
};
// Built on first use, so a factory registered during static initialisation already finds the maps
// constructed.
State& S() {
  static State s;
  return s;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
  S().root = std::move(root);
  // The cache is keyed by resource path alone, so entries from the old root would otherwise answer
  // for the new one.
  S().templates.clear();
  std::error_code ec;
  if (!std::filesystem::is_directory(S().root, ec)) {
    Log::Error("resources: the asset folder " + S().root.string() + " does not exist");
  }
}

const std::filesystem::path& Resources::Root() { return S().root; }

std::optional<std::filesystem::path> Resources::FileFor(std::string_view resourcePath,
                                                        std::string_view extension) {
  std::filesystem::path rel{std::string(resourcePath)};
  if (resourcePath.empty() || rel.is_absolute()) return std::nullopt;
  // Whole path parts are compared: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  // The extension is appended as text, since replacing it would turn "Level 1.5" into "Level
  // 1.json".
  return S().root / (std::string(resourcePath) + std::string(extension));
}

bool Resources::Exists(std::string_view resourcePath, std::string_view extension) {
  auto file = FileFor(resourcePath, extension);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

bool Resources::HasTemplate(std::string_view resourcePath) {
  return S().factories.count(resourcePath) > 0 || Exists(resourcePath, ".json");
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
  auto file = FileFor(resourcePath, ".txt");
  auto text = file ? ReadFile(*file) : std::nullopt;
  if (!text) Log::Warning("resources: no text resource \"" + std::string(resourcePath) + "\"");
  return text;
}

std::shared_ptr<const Json> Resources::LoadTemplate(std::string_view resourcePath) {
  // A hit never looks at the disk, so an edited file is seen only after ClearCache or SetRoot.
  // Failures are not cached, and the next call tries the file again.
  if (auto it = S().templates.find(resourcePath); it != S().templates.end()) return it->second;
  auto file = FileFor(resourcePath, ".json");
  auto text = file ? ReadFile(*file) : std::nullopt;
  if (!text) {
    Log::Warning("resources: no template \"" + std::string(resourcePath) + "\"");
    return nullptr;
  }
  std::string why;
  Json parsed = ParseJsonText<Json>(*text, &why);
  if (parsed.is_discarded()) {
    Log::Error("template " + file->string() + ": " + why);
    return nullptr;
  }
  auto shared = std::make_shared<const Json>(std::move(parsed));
  S().templates.emplace(std::string(resourcePath), shared);
  return shared;
}

void Resources::RegisterFactory(const std::string& resourcePath, Factory factory) {
  S().factories[resourcePath] = std::move(factory);
}

void Resources::UnregisterFactory(const std::string& resourcePath) { S().factories.erase(resourcePath); }

GameObject* Resources::Instantiate(std::string_view resourcePath, Transform* parent) {
  // A factory hides a file of the same path, and its result is final: a null from it does not fall
  // back to the file.
  if (auto it = S().factories.find(resourcePath); it != S().factories.end()) return it->second(parent);
  auto json = LoadTemplate(resourcePath);
  if (!json) return nullptr;
  auto file = FileFor(resourcePath, ".json");
  return InstantiateTemplate(*json, file ? file->string() : std::string(resourcePath), parent);
}

void Resources::ClearCache() { S().templates.clear(); }

}  // namespace engine
