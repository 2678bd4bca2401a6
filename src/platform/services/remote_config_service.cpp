/*
 * Serves key-to-text settings from three layers: activated remote values, then defaults, then an
 * empty text. FetchAsync downloads on a worker and only parks the result; ActivateAsync makes it
 * the active set and stores it on disk, and a later run reads it back on first use. Shared state
 * sits behind one mutex, and callers' callbacks go through the main-thread queue. Each piece of
 * work carries the generation it began with, so that answers from before a Reset are dropped.
 */
#include "platform/services/remote_config_service.h"

#include <filesystem>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/http_get.h"
#include "platform/services/main_thread_calls.h"
#include "platform/store/data_folder.h"
#include "platform/store/file_io.h"

namespace engine {
namespace {

// The mutex guards the plain members. The generation is atomic because the queued calls compare it
// without taking the lock.
struct State {
  std::mutex mutex;
  std::string address;
  double timeoutSeconds = 10;
  RemotePairs defaults;
  std::map<std::string, std::string, std::less<>> active;
  bool activeLoaded = false;
  std::optional<RemotePairs> fetched;  // fetched and not yet activated
  ConfigInfo info;
  std::atomic<std::uint64_t> generation{0};  // raised by Reset: answers of older work are cancelled
  std::vector<std::thread> workers;         // fetches and stores under way, oldest first
};

State& S() {
  static State* state = new State();  // never destroyed: a worker may still be running at exit
  return *state;
}

std::filesystem::path StoreFile() { return DataFolder::Get() / RemoteConfigService::kStoreFile; }

// Reads the stored activated values once per run; S().mutex is held.
void LoadActiveLocked() {
  State& s = S();
  if (s.activeLoaded) return;
  // Set before the file is looked at, so a missing or unreadable file is tried once and not on
  // every GetValue.
  s.activeLoaded = true;
  const std::filesystem::path file = StoreFile();
  if (!FileExists(file)) return;
  std::string error;
  std::optional<std::string> text = ReadAllText(file);
  std::optional<RemotePairs> values;
  if (text) {
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    // Sent through the same parser as a fetched answer, so both follow the same rules. With no
    // `skipped` list, values that are not texts drop out silently here.
    if (j.is_object() && j.contains("values")) values = ParseRemoteValues(j["values"].dump(), &error);
    else error = "not an object with \"values\"";
  }
  if (!values) {
    Log::Warning("remote config: the stored values in " + file.string() + " are unreadable (" + error +
                 "); only the defaults are used until the next activation");
    return;
  }
  for (auto& [k, v] : *values) s.active[k] = v;
}

// A worker may not be joined under the mutex (it takes it to hand its result over): finished ones are
// joined by the next JoinWorkers.
void StartWorkerLocked(std::function<void()> work) { S().workers.emplace_back(std::move(work)); }

// Loops until the list is empty, because new workers can be added while the earlier ones are
// joined. It must not be called from a worker, which would then wait for itself.
void JoinWorkers() {
  for (;;) {
    std::vector<std::thread> running;
    {
      std::lock_guard lock(S().mutex);
      running.swap(S().workers);
    }
    if (running.empty()) return;
    for (auto& t : running) t.join();
  }
}

}  // namespace

std::string_view ToString(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::NoFetchYet: return "NoFetchYet";
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

// Malformed input fails as a whole, but a value that is not a text costs only its own key: {"a":
// "1", "b": 2} returns a and puts b in `skipped`. Both output pointers may be null.
std::optional<RemotePairs> ParseRemoteValues(std::string_view body, std::string* error,
                                             std::vector<std::string>* skipped) {
  auto fail = [error](std::string why) -> std::optional<RemotePairs> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (body.size() > RemoteConfigService::kMaxAnswerBytes) return fail("larger than the answer limit");
  // The false turns exceptions off, so bad JSON comes back as a discarded value. The ordered type
  // keeps the keys in the order of the text.
  const auto j = nlohmann::ordered_json::parse(body, nullptr, false);
  if (j.is_discarded()) return fail("not JSON");
  if (!j.is_object()) return fail("not a JSON object of key to text");
  RemotePairs out;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) {
      out.emplace_back(key, value.get<std::string>());
    } else if (skipped) {
      skipped->push_back(key);
    }
  }
  return out;
}

void RemoteConfigService::SetAddress(std::string address) {
  std::lock_guard lock(S().mutex);
  S().address = std::move(address);
}

std::string RemoteConfigService::Address() {
  std::lock_guard lock(S().mutex);
  return S().address;
}

void RemoteConfigService::SetTimeoutSeconds(double seconds) {
  std::lock_guard lock(S().mutex);
  // Zero, a negative number or NaN gives the default of 10.
  S().timeoutSeconds = seconds > 0 ? seconds : 10;
}

void RemoteConfigService::SetDefaultsAsync(RemotePairs defaults, std::function<void()> done) {
  std::uint64_t generation;
  {
    std::lock_guard lock(S().mutex);
    LoadActiveLocked();
    S().defaults = std::move(defaults);
    generation = S().generation;
  }
  if (done)
    MainThreadCalls::Post([done = std::move(done), generation] {
      // After a Reset the numbers differ, say 0 against 1, and the callback is not run.
      if (generation == S().generation) done();
    });
}

void RemoteConfigService::FetchAsync(std::uint64_t cacheExpirationSeconds,
                                     std::function<void(const FetchTask&)> done) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  LoadActiveLocked();
  const std::uint64_t generation = s.generation;
  auto deliver = [done = std::move(done), generation](FetchTask task) {
    MainThreadCalls::Post([done, generation, task = std::move(task)]() mutable {
      if (generation != S().generation) return;  // the service was reset under it
      {
        std::lock_guard lock(S().mutex);
        // Stamps a fresh success before its callback runs. A time already set is kept, so an
        // answer from the cache does not make the values look younger.
        if (S().info.lastFetchStatus == LastFetchStatus::Success && !S().info.fetchTime)
          S().info.fetchTime = WallClock::Now();
      }
      if (done) done(task);
    });
  };
  // With an expiry of 3600, values fetched 600 seconds ago are answered without a download; 0 asks
  // for a download in any case. After a failure, or while another fetch is pending, the cache is
  // not used.
  if (cacheExpirationSeconds > 0 && s.info.lastFetchStatus == LastFetchStatus::Success && s.info.fetchTime &&
      DateTime::SecondsBetween(*s.info.fetchTime, WallClock::Now()) < static_cast<double>(cacheExpirationSeconds)) {
    // Posting with the mutex held cannot deadlock: the queue has its own lock and releases it
    // before it runs the calls.
    deliver(FetchTask{true, false, ""});
    return;
  }
  s.info.lastFetchStatus = LastFetchStatus::Pending;
  // Copied under the lock, so SetAddress or SetTimeoutSeconds affects the next fetch and not this
  // one.
  const std::string address = s.address;
  const HttpGetOptions options{s.timeoutSeconds, kMaxAnswerBytes};
  StartWorkerLocked([address, options, generation, deliver = std::move(deliver)]() mutable {
    std::string error;
    std::optional<RemotePairs> values;
    std::vector<std::string> skipped;
    if (address.empty()) {
      error = "no remote configuration address is set (\"remoteConfigAddress\" in Data/Services.json, or --remote-config)";
    } else {
      HttpGetResult got = HttpGet(address, options);
      if (!got.ok) error = got.error;
      else if (!(values = ParseRemoteValues(got.body, &error, &skipped))) error = "the answer is " + error;
    }
    for (const auto& key : skipped)
      Log::Warning("remote config: the value of \"" + key.substr(0, 100) + "\" is not text; it is left out");
    {
      std::lock_guard lock(S().mutex);
      // Tested under the mutex that Reset holds while it raises the number, so an old result
      // cannot land in a state that was just cleared.
      if (generation != S().generation) return;
      if (values) {
        S().fetched = std::move(values);
        S().info.lastFetchStatus = LastFetchStatus::Success;
        S().info.fetchTime.reset();  // stamped on the main thread, which owns the wall clock
      } else {
        // Only the status changes: values from an earlier fetch that wait for activation stay, and
        // so does their time.
        S().info.lastFetchStatus = LastFetchStatus::Failure;
      }
    }
    if (!error.empty())
      Log::Warning(address.empty() ? "remote config: the fetch failed: " + error
                                   : "remote config: the fetch from " + address.substr(0, 200) + " failed: " + error);
    deliver(FetchTask{true, !error.empty(), error});
  });
}

ConfigInfo RemoteConfigService::Info() {
  std::lock_guard lock(S().mutex);
  return S().info;
}

// The new values count as soon as this returns; the worker only writes the file and queues `done`.
// With nothing fetched no file is written, and `done` still gets its call, with false.
void RemoteConfigService::ActivateAsync(std::function<void(bool activated)> done) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  LoadActiveLocked();
  const std::uint64_t generation = s.generation;
  const bool activated = s.fetched.has_value();
  nlohmann::ordered_json stored;
  if (activated) {
    // The fetched set replaces the old one and is not merged into it: with a and b active and only
    // a fetched, b falls back to its default.
    s.active.clear();
    for (auto& [k, v] : *s.fetched) s.active[k] = v;
    s.fetched.reset();
    stored["fetchTime"] = s.info.fetchTime ? s.info.fetchTime->ToIso() : "";
    auto& values = stored["values"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : s.active) values[k] = v;
  }
  const std::filesystem::path file = StoreFile();
  // The worker gets the finished text and the path, so it writes the file without touching the
  // shared state.
  StartWorkerLocked([activated, generation, file, text = activated ? stored.dump() : std::string(),
                     done = std::move(done)] {
    if (activated) {
      std::error_code ec;
      std::filesystem::create_directories(file.parent_path(), ec);
      // A failed write is only logged: the values stay active for this run, and `done` still hears
      // true.
      if (!WriteAllText(file, text)) Log::Warning("remote config: cannot store the activated values in " + file.string());
    }
    if (done)
      MainThreadCalls::Post([done, activated, generation] {
        if (generation == S().generation) done(activated);
      });
  });
}

ConfigValue RemoteConfigService::GetValue(std::string_view key) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  LoadActiveLocked();
  // An empty remote text counts as a value and hides the default.
  if (auto it = s.active.find(key); it != s.active.end()) return {it->second, ValueSource::Remote};
  for (const auto& [k, v] : s.defaults)
    if (k == key) return {v, ValueSource::Default};
  return {"", ValueSource::Static};
}

// When this returns the workers have ended, but their callbacks may still wait for
// MainThreadCalls::RunPending.
void RemoteConfigService::WaitIdle() { JoinWorkers(); }

void RemoteConfigService::Reset() {
  // Comes before the lock, since a fetch worker needs the mutex to finish. What those workers
  // leave behind is cleared below.
  JoinWorkers();
  std::lock_guard lock(S().mutex);
  State& s = S();
  ++s.generation;
  s.defaults.clear();
  s.active.clear();
  // Makes the next use read the stored file again, so values activated earlier can return. The
  // address and the time-out are kept.
  s.activeLoaded = false;
  s.fetched.reset();
  s.info = {};
}

}  // namespace engine
