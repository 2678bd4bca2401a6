/*
 * Fills the fields shared by the records from the running SDK's player and device data, and turns
 * them into the wrapper that is posted. The constructor takes the values once, so later changes to
 * the player do not alter a message already made. Wrap then serialises the shared fields, lets the
 * record type add its own through OwnJson, and pairs the text with the endpoint address. The check
 * helpers log bad field values but do not reject the record.
 */
#include "analytics/publisher/DwhMessage.h"

#include <charconv>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/VSdkException.h"

namespace makeover {
namespace {

// Lengths count characters, not bytes: a UTF-8 text is cut between characters, never inside one.
std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so the two bytes of "é"
  // count once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string Cut(std::string_view text, std::size_t max) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Reached at the first byte of the character after the last one allowed, so the cut falls
      // between characters. For "aéb" and a maximum of 2 that is byte index 3, which gives "aé".
      if (chars == max) return std::string(text.substr(0, i));
      ++chars;
    }
  }
  return std::string(text);
}

std::string NumberText(double value) {
  char buffer[64];
  // Gives the shortest text that reads back as the same double: -0.5 is written "-0.5", where
  // to_string would give "-0.500000".
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : std::to_string(value);
}

}  // namespace

std::string_view ToString(AdType type) { return type == AdType::Interstitial ? "Interstitial" : "Reward"; }
std::string_view ToString(LevelStatus status) { return status == LevelStatus::Fail ? "Fail" : "Pass"; }
std::string_view ToString(FlowType type) { return type == FlowType::Source ? "Source" : "Sink"; }
std::string_view ToString(AdStatus status) {
  switch (status) {
    case AdStatus::Error: return "Error";
    case AdStatus::Cancel: return "Cancel";
    case AdStatus::Success: return "Success";
  }
  // Reached only by a value outside the three enumerators, such as one cast from a number.
  return "Error";
}

// Gives each record type its own sequence key, joined without a separator: "DwhAdLog" gives
// "DwhAdLogapp_id".
std::string ApiIdKey(std::string_view typeName) { return std::string(typeName) + "app_id"; }

DwhMessage::DwhMessage(std::string_view typeName, std::string_view path, std::int64_t createDate)
    : typeName_(typeName), path_(path) {
  PublisherSdk::Context sdk = PublisherSdk::Current();
  // Checked before anything is read or numbered, so a message refused here uses up no sequence
  // number. DWHLog catches this exception and drops the record.
  if (!sdk.data || !sdk.params) throw DwhMessageException("the publisher SDK is not running: " + std::string(typeName) + " not made");
  PlayerParams& params = *sdk.params;
  const DeviceInfo& device = params.Device();
  appVersion = device.appVersion;
  deviceId = device.deviceId;
  gameId = device.gameId;
  gameName = device.gameName;
  installDay = params.InstallDay();
  // The level is the maximum at the time the message is made, which for a held record is later
  // than the call. The retention day below is worked out from the creation date instead.
  level = params.MaxPassedLevel();
  platform = device.platform;
  retentionDay = params.RetentionDay(createDate);
  sdkVersion = std::string(kSdkVersion);
  // The test texts are shortened silently, whereas the account id goes through the check that logs
  // an empty or overlong value.
  abTestingValue = Cut(params.AbTestingValue(), 50);
  abTestingVariable = Cut(params.AbTestingVariable(), 100);
  accountId = CheckStringLength(params.AccountId(), "accountId", 50);
  apiId = sdk.data->NextSequence(ApiIdKey(typeName));
  clientCreateDate = createDate;
}

// With no host configured this is the path alone; DataWrapper adds the host when it posts.
std::string DwhMessage::GetAPI() const { return PublisherSdk::Host() + std::string(path_); }

DataWrapper DwhMessage::Wrap() const {
  std::string json = ToJsonText();
  // The switch is tested here so that the line, which contains the whole JSON, is not put together
  // for nothing. The log must come before the return, which moves the text away.
  if (CoreLogger::InfoEnabled()) CoreLogger::Info(std::string(RecordName()) + " message created : " + json);
  return DataWrapper(std::string(typeName_), GetAPI(), std::move(json));
}

std::string DwhMessage::ToJsonText() const {
  JsonWriter json;
  json.Text("abTestingValue", abTestingValue);
  json.Text("abTestingVariable", abTestingVariable);
  json.Text("accountId", accountId);
  json.Text("appVersion", appVersion);
  json.Text("deviceId", deviceId);
  json.Text("gameId", gameId);
  json.Text("gameName", gameName);
  json.Text("installDay", installDay);
  // The level comes from JsonLevel() and not straight from the field, unlike the values around it.
  json.Int("level", JsonLevel());
  json.Text("platform", platform);
  json.Int("retentionDay", retentionDay);
  json.Text("sdkVersion", sdkVersion);
  json.Int("apiId", apiId);
  json.Int("clientCreateDate", clientCreateDate);
  OwnJson(json);
  return std::move(json).Finish();
}

std::string DwhMessage::CheckStringLength(std::string_view text, std::string_view field, std::size_t max) const {
  // An empty text is logged but still accepted: the field stays empty and the message is made.
  if (text.empty()) {
    CoreLogger::Error("Dwh Log invalid field: the string length of " + std::string(field) + " of " +
                      std::string(RecordName()) + " has empty input");
    return {};
  }
  const std::size_t length = CharCount(text);
  if (length > max) {
    CoreLogger::Error("Dwh Log invalid field: the string length of " + std::string(field) + " of " +
                      std::string(RecordName()) + " should only be at max at " + std::to_string(max) + ", the input " +
                      std::string(text) + " has the length of " + std::to_string(length) + ", substring-ing it down");
    return Cut(text, max);
  }
  return std::string(text);
}

void DwhMessage::CheckNumberNonNegative(std::int64_t value, std::string_view field) const {
  // Only reports: the negative value stays in the record, and the caller gets no sign of it.
  if (value < 0)
    CoreLogger::Error("Dwh Log invalid field: the value of field " + std::string(field) + " of " +
                      std::string(RecordName()) + " must be non-negative, input value '" + std::to_string(value) + "'");
}

void DwhMessage::CheckNumberNonNegative(double value, std::string_view field) const {
  if (value < 0)
    CoreLogger::Error("Dwh Log invalid field: the value of field " + std::string(field) + " of " +
                      std::string(RecordName()) + " must be non-negative, input value '" + NumberText(value) + "'");
}

}  // namespace makeover
