#pragma once
// The analytics events the progress rules, the buttons and the rating popup report. Until the analytics services are wired, every
// call is appended as one JSON line ({"method":..., "args":[...]}) to "events.jsonl" in the
// persistent data folder, so runs and tests can see exactly what would have been sent.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace makeover {

class EventManager {
 public:
  EventManager() = delete;

  /// A level was finished; `nameLevel` is the 1-based level number.
  static void WIN_LEVEL_EVENT(int nameLevel);
  /// Finishing a level unlocked level `nameLevel` (1-based).
  static void UNLOCKLEVEL(int nameLevel);
  /// This run reached `value` minutes of play for the first time in the installation.
  static void EVENTTIMEPLAYING(int value);
  /// A run went past 25 minutes for the first time in the installation.
  static void EVENTTIMEPLAYINGMORE25MINUS();

  /// A button named `value` was pressed in scene `nameScene` during the installation's first session.
  static void FLOW_FIRST_OPEN(std::string_view value, std::string_view nameScene);
  /// A button named `value` was pressed in scene `nameScene` in a later session.
  static void FOLLOW_BUTTON_EVENT(std::string_view value, std::string_view nameScene);
  /// The rating popup's answer: 1 yes, 0 no.
  static void EVENTRATE(int rate);
  /// The menu started for the first time in this run.
  static void OpenGame();
  /// A picture was shared.
  static void EventShareAnotherSuccess();

  /// The file the calls are appended to.
  static constexpr const char* kLogFileName = "events.jsonl";

 private:
  static void Record(std::string_view method, const nlohmann::ordered_json& args);
};

}  // namespace makeover
