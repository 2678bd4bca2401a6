/*
 * Queues analytics lines on the calling thread, appends them to their files on one background
 * thread, and converts lines to and from JSON. Append fills a Job, Push numbers and queues it, and
 * Run takes jobs out one at a time and hands each to Write. The queue, its two flags and the
 * counter are shared under one mutex, while the open files belong to the writer thread alone.
 * WaitIdle returns once the queue is empty and no line is being handled.
 */
#include "platform/services/analytics_file.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/store/data_folder.h"

namespace engine {
namespace {

struct Job {
  std::filesystem::path file;
  DateTime time;  // formatted on the writer thread
  AnalyticsLine line;
};

// Gives the milliseconds three digits: 0.25 s past the whole second becomes 250 and the suffix
// ".250". The fixed width matters, because the reader orders lines by comparing these texts.
std::string StampOf(DateTime now) {
  const DateTime whole = now.WholeSeconds();
  int millis = static_cast<int>(DateTime::SecondsBetween(whole, now) * 1000.0);
  if (millis < 0) millis = 0;
  if (millis > 999) millis = 999;
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%03d", millis);
  return whole.ToIso() + frac;
}

// The one writer thread. It is started on first use and lives to the end of the process; files are
// opened on first use and kept open (appending), each line flushed as it is written.
class Writer {
 public:
  // The static is initialised once even when several threads make the first call together, so one
  // writer thread is started.
  static Writer& Get() {
    static Writer* writer = new Writer();  // never destroyed: lines may be queued during exit
    return *writer;
  }

  void Push(Job job) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      // Numbering and queueing under one lock makes queue order equal seq order. The counter spans
      // all files, so a single file can show gaps, such as 1 and 3 with 2 in another.
      job.line.seq = ++seq_;
      jobs_.push_back(std::move(job));
      wake = sleeping_;  // a busy writer finds the line without being woken
    }
    if (wake) wake_.notify_one();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the job being written has already left it, and busy_ stands
    // for that one.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }

  std::uint64_t Queued() {
    std::lock_guard lock(mutex_);
    return seq_;
  }

 private:
  // thread_ is declared last, so the mutex, the conditions and the queue exist before Run can
  // touch them.
  Writer() : thread_([this] { Run(); }) { thread_.detach(); }

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        // Set under the lock that Push takes: a new line is either seen by the wait's test, or its
        // Push sees the flag and notifies.
        sleeping_ = true;
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        sleeping_ = false;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
      }
      Write(job);
      {
        std::lock_guard lock(mutex_);
        busy_ = false;
      }
      idle_.notify_all();
    }
  }

  void Write(Job& job) {
    job.line.time = StampOf(job.time);
    // Invalid UTF-8 is replaced, since dump would otherwise throw, and an exception leaving this
    // thread would end the process.
    const std::string text =
        job.line.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    FILE* out = Open(job.file);
    if (out && std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) {
      // A success rearms the warning for this file.
      failed_.erase(job.file);
      return;
    }
    // Dropping the handle makes the next line for this file open it afresh; the current line is
    // not retried.
    if (out) {
      std::fclose(out);
      files_.erase(job.file);
    }
    // One line per file that stops taking lines, not one per lost line.
    if (failed_.insert(job.file).second)
      Log::Warning("analytics: cannot append to " + job.file.string() + "; its lines are lost until it can");
  }

  FILE* Open(const std::filesystem::path& file) {
    auto it = files_.find(file);
    if (it != files_.end()) {
      // A test or the player may remove the folder under a running game: open it again.
      std::error_code ec;
      if (std::filesystem::exists(file, ec)) return it->second;
      std::fclose(it->second);
      files_.erase(it);
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    FILE* out = std::fopen(file.c_str(), "ab");
    if (out) files_[file] = out;
    return out;
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool sleeping_ = false;
  std::uint64_t seq_ = 0;
  std::map<std::filesystem::path, FILE*> files_;  // the writer thread's own
  std::set<std::filesystem::path> failed_;        // the writer thread's own
  std::thread thread_;
};

}  // namespace

AnalyticsParams ToParams(const AnalyticsTextPairs& pairs) {
  AnalyticsParams out;
  out.reserve(pairs.size());
  for (const auto& [k, v] : pairs) out.push_back({k, v});
  return out;
}

nlohmann::ordered_json AnalyticsLine::ToJson() const {
  nlohmann::ordered_json j;
  j["time"] = time;
  j["seq"] = seq;
  j["name"] = name;
  // "params" has to stay the last key added: ordered_json keeps its members in a vector, so a
  // later insertion could move them and leave `list` dangling.
  auto& list = j["params"] = nlohmann::ordered_json::array();
  for (const auto& p : params) {
    nlohmann::ordered_json e;
    e["key"] = p.key;
    if (const auto* i = std::get_if<std::int64_t>(&p.value)) e["int"] = *i;
    else if (const auto* d = std::get_if<double>(&p.value)) e["double"] = *d;
    else e["text"] = std::get<std::string>(p.value);
    list.push_back(std::move(e));
  }
  return j;
}

std::optional<AnalyticsLine> AnalyticsLine::FromJsonText(std::string_view text, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  AnalyticsLine line;
  const auto time = j.find("time");
  const auto seq = j.find("seq");
  const auto name = j.find("name");
  const auto params = j.find("params");
  if (time == j.end() || !time->is_string()) return fail("no text \"time\"");
  // Accepts 7 but refuses -7 and 7.0, so the conversion to an unsigned number below cannot go
  // wrong.
  if (seq == j.end() || !seq->is_number_unsigned()) return fail("no \"seq\" number");
  if (name == j.end() || !name->is_string()) return fail("no text \"name\"");
  if (params == j.end() || !params->is_array()) return fail("no \"params\" list");
  line.time = time->get<std::string>();
  line.seq = seq->get<std::uint64_t>();
  line.name = name->get<std::string>();
  for (const auto& p : *params) {
    if (!p.is_object() || !p.contains("key") || !p["key"].is_string()) return fail("a parameter without a key");
    // The zero only fills the variant until the type is known; one bad parameter refuses the whole
    // line.
    AnalyticsParam param{p["key"].get<std::string>(), std::int64_t{0}};
    if (p.contains("int") && p["int"].is_number_integer()) param.value = p["int"].get<std::int64_t>();
    else if (p.contains("double") && p["double"].is_number()) param.value = p["double"].get<double>();
    else if (p.contains("text") && p["text"].is_string()) param.value = p["text"].get<std::string>();
    else return fail("a parameter without an int, double or text value");
    line.params.push_back(std::move(param));
  }
  return line;
}

std::filesystem::path AnalyticsWriter::Folder() { return DataFolder::Get() / "analytics"; }

void AnalyticsWriter::Append(std::string_view fileName, std::string name, AnalyticsParams params) {
  // The time and the folder are taken here, so a wait in the queue changes neither.
  Job job{Folder() / fileName, WallClock::Now(), {}};
  job.line.name = std::move(name);
  job.line.params = std::move(params);
  Writer::Get().Push(std::move(job));
}

void AnalyticsWriter::WaitIdle() { Writer::Get().WaitIdle(); }

std::uint64_t AnalyticsWriter::Queued() { return Writer::Get().Queued(); }

}  // namespace engine
