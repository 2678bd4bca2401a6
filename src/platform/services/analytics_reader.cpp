/*
 * Reads the receiver files back into events, merges them into one order and formats them as text.
 * Merged goes through the known receivers, takes each file's lines from ReadFile and sorts what
 * passes the filters. ReadFile parses line by line and adds what it skipped to the optional
 * report.
 */
#include "platform/services/analytics_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

const std::vector<std::string>& AnalyticsReader::Receivers() {
  static const std::vector<std::string> names{"primary", "secondary", "attribution"};
  return names;
}

std::filesystem::path AnalyticsReader::FileOf(const std::filesystem::path& folder, std::string_view receiver) {
  return folder / (std::string(receiver) + ".jsonl");
}

std::vector<AnalyticsLine> AnalyticsReader::ReadFile(const std::filesystem::path& file, ReadReport* report) {
  std::vector<AnalyticsLine> out;
  std::ifstream in(file, std::ios::binary);
  if (!in) return out;
  int bad = 0;
  std::string firstWhy;
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    std::string why;
    if (auto line = AnalyticsLine::FromJsonText(text, &why)) {
      out.push_back(std::move(*line));
    } else {
      // Only the first reason is kept, to stand for all skipped lines in the note.
      if (bad++ == 0) firstWhy = why;
    }
  }
  if (report && bad > 0) {
    // Added up, so one report can serve several files, as in Merged.
    report->badLines += bad;
    report->notes.push_back(file.string() + ": " + std::to_string(bad) + " line(s) skipped (" + firstWhy + ")");
  }
  return out;
}

std::vector<ReceivedEvent> AnalyticsReader::Merged(const std::filesystem::path& folder,
                                                   const std::vector<std::string>& receivers,
                                                   std::string_view nameFilter, ReadReport* report) {
  std::vector<ReceivedEvent> all;
  const auto& known = Receivers();
  // Walking the known list rather than the request means that a name asked for twice is read once
  // and an unknown one is ignored.
  for (const auto& receiver : known) {
    if (!receivers.empty() && std::find(receivers.begin(), receivers.end(), receiver) == receivers.end()) continue;
    for (auto& line : ReadFile(FileOf(folder, receiver), report)) {
      if (!nameFilter.empty() && line.name.find(nameFilter) == std::string::npos) continue;
      all.push_back({receiver, std::move(line)});
    }
  }
  auto rank = [&known](const std::string& r) { return std::find(known.begin(), known.end(), r) - known.begin(); };
  std::stable_sort(all.begin(), all.end(), [&rank](const ReceivedEvent& a, const ReceivedEvent& b) {
    // Comparing text gives time order because the stamps have a fixed width, largest unit first.
    if (a.line.time != b.line.time) return a.line.time < b.line.time;
    if (a.line.seq != b.line.seq) return a.line.seq < b.line.seq;
    return rank(a.receiver) < rank(b.receiver);
  });
  return all;
}

std::string AnalyticsReader::Format(const ReceivedEvent& event) {
  std::ostringstream out;
  // Pads the receiver to 12 columns: "primary" has 7 letters and gets 5 spaces, "attribution" has
  // 11 and gets 1. A longer name still gets one.
  out << event.line.time << "  " << event.receiver << std::string(12 - std::min<std::size_t>(11, event.receiver.size()), ' ')
      << event.line.name;
  for (const auto& p : event.line.params) {
    out << "  " << p.key << "=";
    if (const auto* i = std::get_if<std::int64_t>(&p.value)) out << *i << " (int)";
    else if (const auto* d = std::get_if<double>(&p.value)) out << *d << " (double)";
    else out << '"' << std::get<std::string>(p.value) << "\" (text)";
  }
  return out.str();
}

}  // namespace engine
