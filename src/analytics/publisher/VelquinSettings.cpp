/*
 * Turns JSON text into publisher settings, starting from the struct's defaults and overwriting a
 * field only when its value passes the checks. ReadPackaged finds and loads the file, then hands
 * its text to Read, which parses it and checks each value separately, so one bad entry doesn't
 * discard the others.
 */
#include "analytics/publisher/VelquinSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/store/file_io.h"

namespace makeover {
namespace {

using nlohmann::json;

// `out` must already hold the default: an absent key leaves it untouched without a log line, and a
// non-text value logs what it holds.
void ReadText(const json& block, const char* key, std::string& out, std::string_view source) {
  auto it = block.find(key);
  if (it == block.end()) return;
  if (!it->is_string()) {
    engine::Log::Error("services settings " + std::string(source) + ": \"publisher\"." + key +
                       " is not text; \"" + out + "\" is used");
    return;
  }
  out = it->get<std::string>();
}

bool IsHost(const std::string& url) {
  return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

}  // namespace

VelquinSettings VelquinSettings::Read(std::string_view text, std::string_view source) {
  VelquinSettings settings;
  // With exceptions off, malformed text yields a discarded value, which is_object() also rejects
  // below.
  const json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (!root.is_object()) {
    engine::Log::Error("services settings " + std::string(source) + " is not a JSON object; the publisher defaults are used");
    return settings;
  }
  auto block = root.find("publisher");
  if (block == root.end()) return settings;
  if (!block->is_object()) {
    engine::Log::Error("services settings " + std::string(source) + ": \"publisher\" is not an object; its defaults are used");
    return settings;
  }
  ReadText(*block, "publisherUrl", settings.publisherUrl, source);
  if (!settings.publisherUrl.empty() && !IsHost(settings.publisherUrl)) {
    engine::Log::Error("services settings " + std::string(source) + ": \"publisher\".publisherUrl \"" +
                       settings.publisherUrl.substr(0, 200) + "\" is not an http or https address; none is used");
    settings.publisherUrl.clear();
  }
  ReadText(*block, "gameId", settings.gameId, source);
  ReadText(*block, "trustedCaFile", settings.trustedCaFile, source);
  if (auto it = block->find("timeoutSeconds"); it != block->end()) {
    // The type test must come first, since get<double>() throws on text. 0 is refused; 0.5 and 600
    // are accepted.
    if (it->is_number() && it->get<double>() > 0 && it->get<double>() <= 600) {
      settings.timeoutSeconds = it->get<double>();
    } else {
      engine::Log::Error("services settings " + std::string(source) +
                         ": \"publisher\".timeoutSeconds is not a number of seconds from 0 to 600; " +
                         std::to_string(static_cast<int>(settings.timeoutSeconds)) + " is used");
    }
  }
  return settings;
}

VelquinSettings VelquinSettings::ReadPackaged() {
  const std::filesystem::path file = engine::Resources::Root() / "Data" / "Services.json";
  std::error_code ec;
  // The error_code overload doesn't throw; a failed check counts as a missing file and gives
  // defaults without logging.
  if (!std::filesystem::exists(file, ec)) return {};
  const std::optional<std::string> text = engine::ReadAllText(file);
  if (!text) {
    engine::Log::Error("services settings " + file.string() + " cannot be read; the publisher defaults are used");
    return {};
  }
  return Read(*text, file.string());
}

}  // namespace makeover
