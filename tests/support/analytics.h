#pragma once
// The recorded analytics of a test run, read back from the receiver files the run wrote in its data
// folder (<data-dir>/analytics/*.jsonl).
//
// ReceivedLines gives one receiver's lines as they are. CatalogueCalls reads the secondary receiver
// (which takes every catalogue method once the analytics manager has had its first frame) back into
// the calls that made its lines, {"method": ..., "args": [...]}, so a test of a screen can say which
// catalogue method it called with what, without spelling out every receiver's form.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EventManager.h"
#include "platform/services/analytics_file.h"
#include "platform/services/analytics_reader.h"
#include "platform/services/secondary_analytics.h"

namespace makeover::testing {

/// The analytics manager, with the secondary receiver ready at once (in the game the manager starts
/// with the first scene, long before any screen reports anything; a test's screen may report on its
/// first frame). The primary receiver becomes ready when its dependency check answers.
inline EventManager* StartAnalyticsReceivers() {
  EventManager* manager = EventManager::Spawn();
  engine::SecondaryAnalytics::Initialize();
  return manager;
}

/// The lines of `receiver` ("primary", "secondary", "attribution") under the data folder `dataDir`,
/// once every line queued so far is written.
inline std::vector<engine::AnalyticsLine> ReceivedLines(const std::filesystem::path& dataDir,
                                                        const std::string& receiver) {
  engine::AnalyticsWriter::WaitIdle();
  return engine::AnalyticsReader::ReadFile(engine::AnalyticsReader::FileOf(dataDir / "analytics", receiver));
}

/// The names of `receiver`'s lines, in order.
inline std::vector<std::string> ReceivedNames(const std::filesystem::path& dataDir, const std::string& receiver) {
  std::vector<std::string> out;
  for (const auto& line : ReceivedLines(dataDir, receiver)) out.push_back(line.name);
  return out;
}

/// The text value of `key` in `line`, or "<none>".
inline std::string TextParam(const engine::AnalyticsLine& line, const std::string& key) {
  for (const auto& p : line.params)
    if (p.key == key) {
      if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
      return "<not text>";
    }
  return "<none>";
}

/// Forgets every receiver file of `dataDir` (the next line starts each file again).
inline void ClearReceived(const std::filesystem::path& dataDir) {
  engine::AnalyticsWriter::WaitIdle();
  std::error_code ec;
  for (const auto& r : engine::AnalyticsReader::Receivers())
    std::filesystem::remove(engine::AnalyticsReader::FileOf(dataDir / "analytics", r), ec);
}

/// The catalogue calls behind the secondary receiver's lines, in order.
inline std::vector<nlohmann::json> CatalogueCalls(const std::filesystem::path& dataDir) {
  std::vector<nlohmann::json> out;
  auto number = [](const std::string& text) -> nlohmann::json {
    try {
      return std::stoi(text);
    } catch (...) {
      return text;
    }
  };
  auto call = [&out](const char* method, nlohmann::json args) {
    out.push_back({{"method", method}, {"args", std::move(args)}});
  };
  // A click's pair says its scene: {"<prefix>menu": value} in "Menu", {"<prefix>play": value} in "Play".
  auto click = [&call](const char* method, const engine::AnalyticsLine& l, const std::string& prefix) {
    if (l.params.empty()) return call(method, nlohmann::json::array());
    const std::string& key = l.params[0].key;
    const std::string value = std::get<std::string>(l.params[0].value);
    call(method, {value, key == prefix + "menu" || key == "menu" + prefix ? "Menu" : "Play"});
  };
  for (const auto& l : ReceivedLines(dataDir, "secondary")) {
    const std::string& n = l.name;
    if (n == "win") call("WIN_LEVEL_EVENT", {number(TextParam(l, "nameLevel"))});
    else if (n == "unlocklevel") call("UNLOCKLEVEL", {number(TextParam(l, "nameLevel"))});
    else if (n == "play") call("PLAY_LEVEL_EVENT", {number(TextParam(l, "nameLevel"))});
    else if (n == "timess") call("EVENTTIMEPLAYING", {number(TextParam(l, "time"))});
    else if (n == "timessmoretwentyfive_") call("EVENTTIMEPLAYINGMORE25MINUS", nlohmann::json::array());
    else if (n == "done")
      call("DONE_PLAY_STEP", {number(TextParam(l, "nameLevel")), TextParam(l, "nameStep"), TextParam(l, "option")});
    else if (n == "skipstep_Level") call("EVENTSKIPSTEP", nlohmann::json::array());
    else if (n == "like_") call("EVENTRATE", {1});
    else if (n == "dislike_") call("EVENTRATE", {0});
    else if (n == "shareAnothersucess_") call("EventShareAnotherSuccess", nlohmann::json::array());
    else if (n == "opengame_") call("OpenGame", nlohmann::json::array());
    else if (n == "firstopen") click("FLOW_FIRST_OPEN", l, "firstopen");
    else if (n == "click") click("FOLLOW_BUTTON_EVENT", l, "click");
    else if (n == "rewardshow") call("SUM_VIDEO_SHOW_NAME", {TextParam(l, "rewardshow")});
    else if (n == "rewardsucess") call("SUM_VIDEO_SHOW_SUCCESS_NAME", {TextParam(l, "rewardsucess")});
    else if (n == "reward") call("NUMBER_REWARD", {number(TextParam(l, "time"))});
  }
  return out;
}

/// The arguments of every catalogue call of `method` recorded in the data folder `dataDir`, in order.
inline std::vector<nlohmann::json> RecordedEventArgs(const std::filesystem::path& dataDir, const std::string& method) {
  std::vector<nlohmann::json> out;
  for (auto& c : CatalogueCalls(dataDir))
    if (c["method"] == method) out.push_back(c["args"]);
  return out;
}

}  // namespace makeover::testing
