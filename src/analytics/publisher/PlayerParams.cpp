/*
 * Keeps the player's lasting values in PublisherData, and the session number and A/B pair of this
 * run in memory. The constructor fills in what a first start lacks, the device id before the
 * account id that copies it. The counters go straight to the data, which does its own locking, so
 * the mutex here guards only the in-memory values. Dates and day counts are worked out from
 * milliseconds since the epoch.
 */
#include "analytics/publisher/PlayerParams.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <random>

namespace makeover {
namespace {

// Each of the 32 hex digits takes the low four bits of a fresh random number, 128 bits in all.
std::string MakeDeviceId() {
  std::random_device rd;
  std::string id;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += kHex[rd() & 15];
  return id;
}

std::string HostName() {
  char name[256] = {};
  // The array starts zeroed and its last byte is held back, so the name stays terminated even if
  // the system cuts a long one short.
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "desktop";
  return name;
}

std::string FormatDate(const std::tm& tm) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

// Rounds down, where C++ division rounds toward zero: for -1 and 1000 it gives 0 - 1 = -1, so a
// time just before 1970 falls in the second and day before. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

PlayerParams::PlayerParams(PublisherData& data, DeviceInfo device, std::int64_t nowMs)
    : data_(data), device_(std::move(device)) {
  if (device_.deviceName.empty()) device_.deviceName = HostName();
  if (device_.deviceId.empty()) {
    auto stored = data_.GetString(kDeviceIdKey);
    // An empty stored id counts as absent and is replaced.
    if (!stored || stored->empty()) {
      stored = MakeDeviceId();
      data_.SetString(kDeviceIdKey, *stored);
    }
    device_.deviceId = *stored;
  }
  // GetLong also gives nothing for a damaged value, so an unreadable first login starts again at
  // nowMs. The account id below is tested for presence alone, so once stored it stays, even if the
  // device id changes later.
  if (!data_.GetLong(kFirstLoginDateKey)) data_.SetLong(kFirstLoginDateKey, nowMs);
  if (!data_.Has(kAccountIdKey)) data_.SetString(kAccountIdKey, device_.deviceId);
}

int PlayerParams::SessionId() {
  std::lock_guard lock(mutex_);
  // -1 means not taken yet. The new count is stored at once, so the next run gets the following
  // number; with nothing stored this run is session 1.
  if (sessionId_ < 0) {
    sessionId_ = data_.GetInt(kSessionCountKey).value_or(0) + 1;
    data_.SetInt(kSessionCountKey, sessionId_);
  }
  return sessionId_;
}

int PlayerParams::MaxPassedLevel() const { return data_.GetInt(kMaxLevelKey).value_or(0); }
void PlayerParams::RaiseMaxPassedLevel(int level) { data_.RaiseInt(kMaxLevelKey, level); }
int PlayerParams::InterstitialAdCount() const { return data_.GetInt(kInterstitialAdCountKey).value_or(0); }
void PlayerParams::SetInterstitialAdCount(int count) { data_.SetInt(kInterstitialAdCountKey, count); }
int PlayerParams::RewardAdCount() const { return data_.GetInt(kRewardAdCountKey).value_or(0); }
void PlayerParams::SetRewardAdCount(int count) { data_.SetInt(kRewardAdCountKey, count); }
void PlayerParams::CountInterstitialAd() { data_.AddInt(kInterstitialAdCountKey, 1); }
void PlayerParams::CountRewardAd() { data_.AddInt(kRewardAdCountKey, 1); }

std::string PlayerParams::AccountId() const { return data_.GetString(kAccountIdKey).value_or(""); }
std::int64_t PlayerParams::FirstLoginMs() const { return data_.GetLong(kFirstLoginDateKey).value_or(0); }
std::string PlayerParams::InstallDay() const { return UtcDate(FirstLoginMs()); }

int PlayerParams::RetentionDay(std::int64_t nowMs) const {
  constexpr std::int64_t kDayMs = 86'400'000;
  // Both times are cut to UTC days before subtracting: 23:59 on day 0 and 00:01 on day 1 give 1 -
  // 0 = 1, though two minutes apart. A clock set back before the first login gives a negative
  // number, returned as 0.
  std::int64_t days = FloorDiv(nowMs, kDayMs) - FloorDiv(FirstLoginMs(), kDayMs);
  return days < 0 ? 0 : static_cast<int>(days);
}

std::string PlayerParams::AbTestingVariable() const {
  std::lock_guard lock(mutex_);
  return abVariable_;
}
std::string PlayerParams::AbTestingValue() const {
  std::lock_guard lock(mutex_);
  return abValue_;
}
void PlayerParams::SetAbTesting(std::string variable, std::string value) {
  std::lock_guard lock(mutex_);
  abVariable_ = std::move(variable);
  abValue_ = std::move(value);
}

std::string PlayerParams::UtcDate(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm tm{};
  // The reentrant call fills the local tm rather than a buffer shared by all threads.
  gmtime_r(&seconds, &tm);
  return FormatDate(tm);
}

std::string PlayerParams::LocalDate(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return FormatDate(tm);
}

}  // namespace makeover
