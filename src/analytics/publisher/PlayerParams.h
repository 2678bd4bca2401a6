#pragma once
// The player values the SDK keeps between runs (in its persistent data), the device and game
// information every record carries, and the A/B-testing values of this player.

#include <cstdint>
#include <mutex>
#include <string>

#include "analytics/publisher/PublisherData.h"

namespace makeover {

/// What the SDK knows of the device and the game. Given at start-up (the app's version is the build's
/// project version); an empty device id is made once per installation and kept.
struct DeviceInfo {
  std::string gameId = "com.makeover.game";
  std::string gameName = "Makeover";
  std::string platform = "Linux";
  std::string deviceName;  ///< empty: the machine's host name
  std::string deviceId;    ///< empty: the installation's own id, made on the first start
  std::string appVersion = "0.0.0";
};

class PlayerParams {
 public:
  static constexpr const char* kAccountIdKey = "Analytic_SDK_Data_Account_ID_Key";
  static constexpr const char* kFirstLoginDateKey = "Analytic_SDK_Data_First_Login_Date";
  static constexpr const char* kMaxLevelKey = "Analytic_SDK_Data_Max_Level";
  static constexpr const char* kInterstitialAdCountKey = "Analytic_SDK_Data_Interstitial_Ad_Count";
  static constexpr const char* kRewardAdCountKey = "Analytic_SDK_Data_Reward_Ad_Count";
  static constexpr const char* kSessionCountKey = "Session_Count";
  /// The installation's own device id (when the platform gives none).
  static constexpr const char* kDeviceIdKey = "Analytic_SDK_Data_Device_ID";

  /// Fills in the device information and, on the first start, the first-login time (milliseconds,
  /// `nowMs`), the device id and the account id (the device id).
  PlayerParams(PublisherData& data, DeviceInfo device, std::int64_t nowMs);

  const DeviceInfo& Device() const { return device_; }

  /// The session number of this run: the stored count + 1, taken on the first read and kept.
  int SessionId();
  int MaxPassedLevel() const;
  /// Raises the stored highest passed level to `level`; never lowers it.
  void RaiseMaxPassedLevel(int level);
  int InterstitialAdCount() const;
  void SetInterstitialAdCount(int count);
  int RewardAdCount() const;
  void SetRewardAdCount(int count);
  /// Adds one to the count of that kind of ad (atomically).
  void CountInterstitialAd();
  void CountRewardAd();

  std::string AccountId() const;
  /// The first-login time, milliseconds since the epoch (UTC).
  std::int64_t FirstLoginMs() const;
  /// "yyyy-MM-dd" (UTC) of the first login.
  std::string InstallDay() const;
  /// Whole days from the first login's date to `nowMs`'s date (UTC), 0 on the first day.
  int RetentionDay(std::int64_t nowMs) const;

  std::string AbTestingVariable() const;
  std::string AbTestingValue() const;
  void SetAbTesting(std::string variable, std::string value);

  /// "yyyy-MM-dd" of a time in milliseconds, in UTC or in the machine's local time.
  static std::string UtcDate(std::int64_t ms);
  static std::string LocalDate(std::int64_t ms);

 private:
  PublisherData& data_;
  DeviceInfo device_;
  mutable std::mutex mutex_;
  int sessionId_ = -1;
  std::string abVariable_;
  std::string abValue_;
};

}  // namespace makeover
