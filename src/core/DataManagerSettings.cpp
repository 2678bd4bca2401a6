/*
 * Reads the five authored switches from a JSON file into a struct that already holds its defaults,
 * so each way of failing only costs a log line.
 */
#include "core/DataManagerSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/JsonFieldReader.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace makeover {

DataManagerSettings DataManagerSettings::LoadFromFile(const std::filesystem::path& file) {
  DataManagerSettings settings;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("data holder settings " + file.string() + " are missing; the defaults are used");
    return settings;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json value = engine::ParseJsonText(text.str());
  // Text that does not parse yields no object either, so this one test covers both cases.
  if (!value.is_object()) {
    engine::Log::Error("data holder settings " + file.string() +
                       " are not a JSON object; the defaults are used");
    return settings;
  }
  std::vector<std::string> problems;
  // Complaints are gathered in `problems` instead of ending the read, so one bad member does not
  // cost the others.
  const JsonFieldReader r(value, "settings", &problems);
  r.Read("debug", settings.debug);
  r.Read("anUI", settings.anUI);
  r.Read("anAds", settings.anAds);
  r.Read("hack", settings.hack);
  r.Read("shareFbfunc", settings.shareFbfunc);
  for (const std::string& p : problems) engine::Log::Error(file.string() + ": " + p);
  return settings;
}

}  // namespace makeover
