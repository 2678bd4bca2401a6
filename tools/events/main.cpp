// makeover-events: prints what a play session sent to the analytics receivers, the three receiver
// files of a data folder merged in time order, one event a line.
//
//   makeover-events [--data-dir DIR] [--receiver primary|secondary|attribution]... [--name TEXT] [--json]
//
// --receiver (repeatable) keeps only those receivers; --name keeps events whose name contains TEXT;
// --json prints each event as its JSON line with a "receiver" member instead of the text form.

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/analytics_file.h"
#include "platform/services/analytics_reader.h"
#include "platform/store/data_folder.h"

namespace {

int Usage(const char* why) {
  if (why) std::fprintf(stderr, "makeover-events: %s\n", why);
  std::fprintf(stderr,
               "usage: makeover-events [--data-dir DIR] [--receiver primary|secondary|attribution]... "
               "[--name TEXT] [--json]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dataDir = engine::DataFolder::Default();
  std::vector<std::string> receivers;
  std::string name;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      Usage(nullptr);
      return 0;
    } else if (arg == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return Usage("--data-dir needs a folder");
      dataDir = v;
    } else if (arg == "--receiver") {
      const char* v = value("a receiver");
      if (!v) return Usage("--receiver needs primary, secondary or attribution");
      const auto& known = engine::AnalyticsReader::Receivers();
      if (std::find(known.begin(), known.end(), v) == known.end())
        return Usage(("unknown receiver \"" + std::string(v) + "\"").c_str());
      receivers.emplace_back(v);
    } else if (arg == "--name") {
      const char* v = value("a text");
      if (!v) return Usage("--name needs a text");
      name = v;
    } else if (arg == "--json") {
      json = true;
    } else {
      return Usage(("unknown option \"" + arg + "\"").c_str());
    }
  }

  engine::ReadReport report;
  const std::filesystem::path folder = dataDir / "analytics";
  const auto events = engine::AnalyticsReader::Merged(folder, receivers, name, &report);
  for (const auto& e : events) {
    if (json) {
      nlohmann::ordered_json j;
      j["receiver"] = e.receiver;
      for (auto& [k, v] : e.line.ToJson().items()) j[k] = v;
      std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    } else {
      std::printf("%s\n", engine::AnalyticsReader::Format(e).c_str());
    }
  }
  for (const auto& note : report.notes) std::fprintf(stderr, "makeover-events: %s\n", note.c_str());
  if (events.empty()) std::fprintf(stderr, "makeover-events: no events in %s\n", folder.c_str());
  return 0;
}
