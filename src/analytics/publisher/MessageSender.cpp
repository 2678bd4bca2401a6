/*
 * Keeps records in a bounded queue, posts them oldest first on a timer, and stores the unsent ones
 * so that they survive a restart. A record moves from waitingQueue_ to inFlight_ while it is being
 * sent, and returns to the back of the queue if that fails. The mutex guards the queue, inFlight_
 * and lastSaved_, and is released during network and storage work so that adding a record does not
 * wait for either. There is a single inFlight_ slot, so flushes must not overlap.
 */
#include "analytics/publisher/MessageSender.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DwhMessage.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/PublisherData.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/SdkScheduler.h"
#include "analytics/publisher/VSdkException.h"

namespace makeover {
namespace {

// Gives, for example, "Game/1.4 VelquinSDK/2.2.3" for a game named Game at version 1.4.
std::string UserAgent(const DeviceInfo& device) {
  return device.gameName + "/" + device.appVersion + " VelquinSDK/" + std::string(DwhMessage::kSdkVersion);
}

// Record paths begin with a slash, so slashes at the end of the host would double it. A host made
// only of slashes becomes empty and then counts as not configured.
std::string TrimHost(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

}  // namespace

MessageSender::MessageSender(PublisherData& data, SdkScheduler& scheduler, const PublisherSettings& settings)
    : data_(data), scheduler_(scheduler), host_(TrimHost(settings.host)) {
  httpOptions_.timeoutSeconds = settings.timeoutSeconds;
  httpOptions_.caFile = settings.caFile;
  httpOptions_.userAgent = UserAgent(settings.device);
  httpOptions_.maxReplyBytes = settings.maxReplyBytes;
  httpOptions_.keepAlive = settings.keepAlive;
  // The HTTP options point at this object's own flag, so the sender must stay at the same address
  // for as long as a request may use them.
  httpOptions_.abort = &abort_;
  flushing_ = scheduler_.Every(kFlushIntervalMs, [this] { FlushQueue(); });
  // Nothing has been saved in this run yet, so whatever is stored is taken over in full.
  LoadQueue(/*atContinue=*/false);
}

MessageSender::~MessageSender() {
  // Raised before the timer is cancelled, so a flush that is under way stops taking further
  // records.
  abort_ = true;
  if (flushing_) flushing_->Cancel();
}

MessageSender* MessageSender::Instance() { return PublisherSdk::Current().sender; }

void MessageSender::Enqueue(const DwhMessage& record) { Add(record.Wrap()); }

void MessageSender::Add(DataWrapper wrapper) {
  std::lock_guard lock(mutex_);
  AddLocked(std::move(wrapper));
}

// Expects the caller to hold the mutex. When the queue is full the oldest records give way and are
// counted in dropped_, so the newest one is always accepted.
void MessageSender::AddLocked(DataWrapper wrapper) {
  while (waitingQueue_.size() >= kQueueLimit) {
    waitingQueue_.pop_front();
    ++dropped_;
  }
  waitingQueue_.push_back(std::move(wrapper));
}

// Returns a copy and leaves the record in inFlight_, so that a save made during the send still
// includes it. The caller must clear inFlight_ when the attempt is over.
std::optional<DataWrapper> MessageSender::TakeOldest() {
  std::lock_guard lock(mutex_);
  if (waitingQueue_.empty()) return std::nullopt;
  inFlight_ = std::move(waitingQueue_.front());
  waitingQueue_.pop_front();
  return inFlight_;
}

// Sends until the queue is empty, the sender is shutting down or too many attempts in a row have
// failed. A success resets the count, so scattered failures do not end the flush. A failed record
// goes to the back, letting the others be tried first; if it is alone, it is tried again at once
// within the same flush.
void MessageSender::FlushQueue() {
  const std::size_t size = QueueSize();
  if (size == 0) return;
  CoreLogger::Info(std::to_string(size) + " requests is waiting in the main execute queue");
  if (host_.empty()) {
    std::lock_guard lock(mutex_);
    // The timer keeps calling, so the flag limits this warning to one per sender.
    if (!toldNoHost_) {
      toldNoHost_ = true;
      CoreLogger::Warning("no data-warehouse host is configured: records stay queued and stored (at most " +
                          std::to_string(kQueueLimit) + ")");
    }
    return;
  }
  PublisherHttp http(httpOptions_);  // one connection for the whole flush
  int failures = 0;
  while (failures < kFailuresInARow && !abort_) {
    std::optional<DataWrapper> wrapper = TakeOldest();
    if (!wrapper) break;
    bool sent = false;
    // The mutex is not held here, so records can be added and the queue saved while the request
    // runs.
    try {
      wrapper->Send(http, host_);
      sent = true;
      failures = 0;
    } catch (const DwhNetworkException&) {
      ++failures;
      CoreLogger::Warning("Sending message to server fail counting " + std::to_string(failures));
    } catch (const DwhRejectedException&) {
      ++failures;
      CoreLogger::Warning("Sending message to server fail counting " + std::to_string(failures));
    } catch (const std::exception& e) {
      ++failures;
      CoreLogger::Error(std::string("Sending message failed: ") + e.what());
    }
    // Clearing the slot and putting the record back happen under one lock; a save in between would
    // otherwise miss the record or store it twice.
    std::lock_guard lock(mutex_);
    inFlight_.reset();
    if (!sent) {
      wrapper->AddFailure();
      AddLocked(std::move(*wrapper));
    }
  }
  if (failures >= kFailuresInARow) {
    CoreLogger::Warning("Sending message fail 3 times, slowing the message send duration to 30 sec/flush");
    flushing_->SetInterval(kSlowFlushIntervalMs);
  }
}

// Bypasses the queue and opens its own connection. Failures reach the caller as exceptions, and
// the record is not queued for another try.
void MessageSender::SendNow(const DataWrapper& wrapper) const {
  if (host_.empty()) throw DwhNetworkException("no data-warehouse host is configured");
  PublisherHttp http(httpOptions_);
  wrapper.Send(http, host_);
}

// Expects the caller to hold the mutex. The record in flight goes first because it was taken from
// the front, which keeps the stored list in sending order.
std::vector<DataWrapper> MessageSender::SnapshotLocked() const {
  std::vector<DataWrapper> all;
  all.reserve(waitingQueue_.size() + 1);
  if (inFlight_) all.push_back(*inFlight_);
  all.insert(all.end(), waitingQueue_.begin(), waitingQueue_.end());
  return all;
}

void MessageSender::SaveQueue() {
  std::string text;
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    auto all = SnapshotLocked();
    count = all.size();
    text = WriteStoredQueue(all);
    // Remembers the exact text, so that a later load can recognise it as this run's own save.
    lastSaved_ = text;
  }
  data_.SetString(CachedRequestList, text);
  if (data_.Commit()) CoreLogger::Info("Unsent requests Save success : " + std::to_string(count) + " requests");
  else CoreLogger::Error("Unsent requests could not be stored; they stay queued");
}

// Puts the stored records in front of those queued meanwhile, since they are older. If both
// together exceed the limit, AddLocked drops from the front, so stored records go first.
void MessageSender::LoadQueue(bool atContinue) {
  std::optional<std::string> text = data_.GetString(CachedRequestList);
  if (!text) {
    CoreLogger::Info("Unsent requests Load success : 0 requests");
    return;
  }
  std::string why;
  std::optional<std::vector<DataWrapper>> loaded = ReadStoredQueue(*text, &why);
  if (!loaded) {
    CoreLogger::Error("the stored unsent requests are unreadable (" + why + "); kept aside under " +
                      std::string(kUnreadableKey) + ", the queue starts empty");
    // The text is kept under another key before the list is reset, so the records are not lost and
    // the next load finds a valid empty list.
    data_.SetString(kUnreadableKey, *text);
    data_.SetString(CachedRequestList, "[]");
    data_.Commit();
    return;
  }
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    // Suppose three records were saved at a stop and one was sent afterwards. Two are still
    // queued, and loading the same text again would make five, with one of them sent twice.
    if (atContinue && *text == lastSaved_) {
      loaded->clear();  // this run's own stop wrote it: its records are still queued or already sent
    }
    count = loaded->size();
    std::deque<DataWrapper> queued = std::move(waitingQueue_);
    waitingQueue_.clear();
    for (auto& w : *loaded) AddLocked(std::move(w));
    for (auto& w : queued) AddLocked(std::move(w));
    lastSaved_ = *text;
  }
  CoreLogger::Info("Unsent requests Load success : " + std::to_string(count) + " requests");
}

// Counts waiting records only; one that is being sent is not included.
std::size_t MessageSender::QueueSize() const {
  std::lock_guard lock(mutex_);
  return waitingQueue_.size();
}

std::vector<DataWrapper> MessageSender::Queued() const {
  std::lock_guard lock(mutex_);
  return {waitingQueue_.begin(), waitingQueue_.end()};
}

// A record in flight is not in this queue, so it is left alone and comes back if its send fails.
void MessageSender::ClearQueue() {
  std::lock_guard lock(mutex_);
  waitingQueue_.clear();
}

std::int64_t MessageSender::FlushIntervalMs() const { return flushing_->IntervalMs(); }

// Each record's JSON is stored as a string inside the list, not as a nested object, so it is read
// back and sent with its text unchanged.
std::string MessageSender::WriteStoredQueue(const std::vector<DataWrapper>& wrappers) {
  nlohmann::json list = nlohmann::json::array();
  for (const DataWrapper& w : wrappers)
    list.push_back({{"MessageType", w.MessageType()}, {"URL", w.URL()}, {"Data", w.Data}, {"failCount", w.FailCount()}});
  // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw and
  // the whole save would fail.
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Accepts the list as a whole or not at all: the first bad entry rejects everything and sets the
// reason, if the caller asked for one. Entries are numbered from 0, so "request 2: no data" means
// the third.
std::optional<std::vector<DataWrapper>> MessageSender::ReadStoredQueue(std::string_view text, std::string* why) {
  auto fail = [why](std::string reason) -> std::optional<std::vector<DataWrapper>> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Checked before parsing, so an oversized text costs no parsing work.
  if (text.size() > kMaxStoredBytes) return fail("longer than " + std::to_string(kMaxStoredBytes) + " bytes");
  nlohmann::json list = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (list.is_discarded()) return fail("not JSON");
  if (!list.is_array()) return fail("not a list");
  if (list.size() > kQueueLimit) return fail("more than " + std::to_string(kQueueLimit) + " requests");
  std::vector<DataWrapper> wrappers;
  wrappers.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& e = list[i];
    const std::string at = "request " + std::to_string(i) + ": ";
    if (!e.is_object()) return fail(at + "not an object");
    auto type = e.find("MessageType");
    auto url = e.find("URL");
    auto data = e.find("Data");
    if (type == e.end() || !type->is_string() || !IsDwhRecordType(type->get_ref<const std::string&>()))
      return fail(at + "no record type");
    if (url == e.end() || !url->is_string() || url->get_ref<const std::string&>().empty() ||
        url->get_ref<const std::string&>().size() > 2048)
      return fail(at + "no address");
    if (data == e.end() || !data->is_string()) return fail(at + "no data");
    const std::string& dataText = data->get_ref<const std::string&>();
    // Parsed only to check that it is an object; the wrapper receives the original text.
    nlohmann::json record = nlohmann::json::parse(dataText, nullptr, false);
    if (record.is_discarded() || !record.is_object()) return fail(at + "its data is not a record");
    // A list without failure counts is accepted, and such records start at 0.
    int failCount = 0;
    if (auto fc = e.find("failCount"); fc != e.end()) {
      // The upper bound fits an int and leaves room for further failures to be added. An unsigned
      // value too large for 64 signed bits turns negative in the conversion and is rejected as
      // well.
      if (!fc->is_number_integer() || fc->get<std::int64_t>() < 0 || fc->get<std::int64_t>() > 1'000'000'000)
        return fail(at + "a bad failure count");
      failCount = static_cast<int>(fc->get<std::int64_t>());
    }
    wrappers.emplace_back(type->get<std::string>(), url->get<std::string>(), dataText, failCount);
  }
  return wrappers;
}

}  // namespace makeover
