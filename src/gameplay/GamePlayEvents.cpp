/*
 * Appends each event to the event manager's log file in the data folder as one JSON object, method
 * name first and arguments second. The public calls only pack their arguments; Record opens the
 * file anew each time.
 */
#include "gameplay/GamePlayEvents.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/EventManager.h"
#include "platform/core/log.h"
#include "platform/store/data_folder.h"

namespace makeover {

namespace {

void Record(std::string_view method, const nlohmann::ordered_json& args) {
  nlohmann::ordered_json line;
  line["method"] = method;
  line["args"] = args;
  const auto file = engine::DataFolder::Get() / EventManager::kLogFileName;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  // An indent of -1 keeps the object on one line, and the replace handler substitutes invalid
  // UTF-8 where the default would throw.
  out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  if (!out) engine::Log::Warning("analytics: cannot append to " + file.string());
}

}  // namespace

void GamePlayEvents::PLAY_LEVEL_EVENT(int nameLevel) { Record("PLAY_LEVEL_EVENT", {nameLevel}); }

void GamePlayEvents::DONE_PLAY_STEP(int nameLevel, std::string_view nameStep, std::string_view option) {
  Record("DONE_PLAY_STEP", {nameLevel, nameStep, option});
}

void GamePlayEvents::EVENTSKIPSTEP() { Record("EVENTSKIPSTEP", nlohmann::ordered_json::array()); }

}  // namespace makeover
