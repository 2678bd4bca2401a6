#include "core/EventManager.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"

namespace makeover {

void EventManager::Record(std::string_view method, const nlohmann::ordered_json& args) {
  nlohmann::ordered_json line;
  line["method"] = method;
  line["args"] = args;
  const auto file = engine::DataFolder::Get() / kLogFileName;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  if (!out) engine::Log::Warning("analytics: cannot append to " + file.string());
}

void EventManager::WIN_LEVEL_EVENT(int nameLevel) { Record("WIN_LEVEL_EVENT", {nameLevel}); }
void EventManager::UNLOCKLEVEL(int nameLevel) { Record("UNLOCKLEVEL", {nameLevel}); }
void EventManager::EVENTTIMEPLAYING(int value) { Record("EVENTTIMEPLAYING", {value}); }
void EventManager::EVENTTIMEPLAYINGMORE25MINUS() {
  Record("EVENTTIMEPLAYINGMORE25MINUS", nlohmann::ordered_json::array());
}

void EventManager::FLOW_FIRST_OPEN(std::string_view value, std::string_view nameScene) {
  Record("FLOW_FIRST_OPEN", {value, nameScene});
}
void EventManager::FOLLOW_BUTTON_EVENT(std::string_view value, std::string_view nameScene) {
  Record("FOLLOW_BUTTON_EVENT", {value, nameScene});
}
void EventManager::EVENTRATE(int rate) { Record("EVENTRATE", {rate}); }
void EventManager::OpenGame() { Record("OpenGame", nlohmann::ordered_json::array()); }
void EventManager::EventShareAnotherSuccess() {
  Record("EventShareAnotherSuccess", nlohmann::ordered_json::array());
}

}  // namespace makeover
