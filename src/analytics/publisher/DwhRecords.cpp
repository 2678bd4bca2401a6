/*
 * Turns the arguments of a log call into record fields and, for funnels and levels, updates stored
 * history that later records consult. The base constructor runs first and fills the shared fields;
 * the derived constructor then cuts texts and checks numbers. The funnel, level and session
 * constructors also reach the running SDK through PublisherSdk::Current, so building one depends
 * on state outside the record. The OwnJson overrides run later, when the JSON text is built, and
 * only append members without changing the record.
 */
#include "analytics/publisher/DwhRecords.h"

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/PublisherSdk.h"
#include "analytics/publisher/SdkClock.h"

namespace makeover {

// ---- ad ----

DwhAdLog::DwhAdLog(AdType adType, std::string_view where, std::int64_t createDate)
    : DwhMessage(kType, kPath, createDate) {
  // The enum is stored as its text, so the JSON carries the name and not the number.
  type = std::string(ToString(adType));
  adWhere = CheckStringLength(where, "adWhere", 50);
}

// Delegates to the short constructor, so the base fields, the ad type and the place are filled and
// checked once, before the revenue fields.
DwhAdLog::DwhAdLog(AdType adType, std::string_view where, std::string_view precision, std::string_view country,
                   double revenue, std::string_view network, std::string_view mediation, std::int64_t createDate)
    : DwhAdLog(adType, where, createDate) {
  adPrecision = CheckStringLength(precision, "adPrecision", 20);
  // Two characters are kept at most, enough for a two-letter country code.
  adCountry = CheckStringLength(country, "adCountry", 2);
  // The check returns nothing, so it cannot adjust the number; the next line stores the revenue as
  // it was given.
  CheckNumberNonNegative(revenue, "adRev");
  adRev = revenue;
  adNetwork = CheckStringLength(network, "adNetwork", 20);
  adMediation = CheckStringLength(mediation, "adMediation", 20);
}

// Every member is written even for a record made by the short constructor: its revenue texts go
// out as empty strings and adRev as 0.0.
void DwhAdLog::OwnJson(JsonWriter& json) const {
  json.Text("type", type);
  json.Text("adWhere", adWhere);
  json.Text("adPrecision", adPrecision);
  json.Text("adCountry", adCountry);
  json.Double("adRev", adRev);
  json.Text("adNetwork", adNetwork);
  json.Text("adMediation", adMediation);
}

// ---- funnel ----

DwhFunnelLog::DwhFunnelLog(std::string_view name, std::string_view act, int prio, std::int64_t createDate)
    : DwhMessage(kType, kPath, createDate) {
  action = CheckStringLength(act, "action", 200);
  // The keys below are built from this checked name and not from the argument, so stored history
  // and record agree on the name.
  funnelName = CheckStringLength(name, "funnelName", 200);
  CheckNumberNonNegative(static_cast<std::int64_t>(prio), "priority");
  priority = prio;

  // Each step of a funnel has its own key, the name followed by the priority. For "Shop" with
  // priority 2, "Shop1" must exist or an order error is logged, "Shop2" is written, and the day
  // comes from "Shop0". Priority 0 has no predecessor to look for. An order error is only logged;
  // the record is still made.
  PublisherData& data = *PublisherSdk::Current().data;
  if (priority != 0 && !data.Has(funnelName + std::to_string(priority - 1)))
    CoreLogger::Error("Dwh Log invalid logic : Funnel " + funnelName + " not created in order in this device instance");
  const std::string key = funnelName + std::to_string(priority);
  // Must be read before the key is written, otherwise every step would look as if it had been
  // joined already.
  const bool joined = data.Has(key);
  data.SetLong(key, SdkClock::Current()->NowMs());
  if (joined)
    CoreLogger::Error("Dwh Log invalid logic : This device already joined the funnel " + funnelName +
                      " of the priority " + std::to_string(priority));
  // The day of a funnel is that of its step 0, so later steps carry the date on which the player
  // entered. With priority 0 this is the key written just above. If no time is stored there, the
  // current time is stored and used, and the following steps then share it.
  const std::string dayKey = funnelName + "0";
  std::optional<std::int64_t> first = data.GetLong(dayKey);
  if (!first) {
    first = SdkClock::Current()->NowMs();
    data.SetLong(dayKey, *first);
  }
  funnelDay = PlayerParams::LocalDate(*first);
}

void DwhFunnelLog::OwnJson(JsonWriter& json) const {
  json.Text("action", action);
  json.Text("funnelName", funnelName);
  json.Int("priority", priority);
  json.Text("funnelDay", funnelDay);
}

// ---- level ----

std::string DwhLevelLog::PassedKey(int level, std::string_view difficulty) {
  // The constructor passes the difficulty uncut, so two names that differ only after the twentieth
  // character keep separate keys although their records show the same text.
  return "HasPassedLevel_" + std::to_string(level) + "_Difficulty_" + std::string(difficulty);
}

DwhLevelLog::DwhLevelLog(int lvl, int dur, int wv, std::string_view diff, LevelStatus st, std::int64_t createDate)
    : DwhMessage(kType, kPath, createDate) {
  PublisherSdk::Context sdk = PublisherSdk::Current();
  const std::string key = PassedKey(lvl, diff);
  if (sdk.data->Has(key)) CoreLogger::Error(std::string(kAlreadyPassed));
  if (st == LevelStatus::Pass) {
    // The base fields are already filled here, so raising the maximum affects later records and
    // not the shared fields of this one.
    sdk.params->RaiseMaxPassedLevel(lvl);
    sdk.data->SetLong(key, SdkClock::Current()->NowSeconds());
  } else {
    sdk.data->SetString(key, "");
  }
  CheckNumberNonNegative(static_cast<std::int64_t>(lvl), "level");
  CheckNumberNonNegative(static_cast<std::int64_t>(dur), "duration");
  CheckNumberNonNegative(static_cast<std::int64_t>(wv), "wave");
  // Sets the level record's own field; the base field of the same name keeps what the base
  // constructor gave it.
  level = lvl;
  duration = dur;
  wave = wv;
  difficulty = CheckStringLength(diff, "difficulty", 20);
  status = std::string(ToString(st));
}

// The level is missing here on purpose: the base writes it through JsonLevel, and adding it would
// put a second "level" key in the object.
void DwhLevelLog::OwnJson(JsonWriter& json) const {
  json.Int("duration", duration);
  json.Int("wave", wave);
  json.Text("difficulty", difficulty);
  json.Text("status", status);
}

// ---- property ----

DwhPropertyLog::DwhPropertyLog(std::string_view name, std::string_view value, int prio, std::int64_t createDate)
    : DwhMessage(kType, kPath, createDate) {
  pName = CheckStringLength(name, "pName", 50);
  pValue = CheckStringLength(value, "pValue", 50);
  // The priority is taken as given, with no range check.
  priority = prio;
}

void DwhPropertyLog::OwnJson(JsonWriter& json) const {
  json.Text("pName", pName);
  json.Text("pValue", pValue);
  json.Int("priority", priority);
}

// ---- resource ----

DwhResourceLog::DwhResourceLog(FlowType flow, std::string_view type, std::string_view id, std::string_view cur,
                               std::int64_t amt, std::int64_t createDate)
    : DwhMessage(kType, kPath, createDate) {
  flowType = std::string(ToString(flow));
  itemType = CheckStringLength(type, "itemType", 50);
  itemId = CheckStringLength(id, "itemId", 50);
  currency = CheckStringLength(cur, "currency", 50);
  CheckNumberNonNegative(amt, "amount");
  amount = amt;
}

// The members follow the declaration order of the fields, which differs from the order of the
// constructor's parameters.
void DwhResourceLog::OwnJson(JsonWriter& json) const {
  json.Int("amount", amount);
  json.Text("currency", currency);
  json.Text("flowType", flowType);
  json.Text("itemId", itemId);
  json.Text("itemType", itemType);
}

// ---- retention ----

DwhRetentionLog::DwhRetentionLog(int d, std::int64_t localDateMs, std::int64_t createDate)
    : DwhMessage(kType, kPath, createDate), day(d), localDate(PlayerParams::LocalDate(localDateMs)) {}

void DwhRetentionLog::OwnJson(JsonWriter& json) const {
  json.Int("day", day);
  json.Text("localDate", localDate);
}

// ---- session ----

DwhSessionLog::DwhSessionLog(int time, std::string_view mode, std::int64_t createDate)
    : DwhMessage(kType, kPath, createDate) {
  sessionTime = time;
  gameMode = CheckStringLength(mode, "gameMode", 100);
  // The session number comes from the SDK's parameters at the moment the record is made, not from
  // the caller.
  sessionId = PublisherSdk::Current().params->SessionId();
}

void DwhSessionLog::OwnJson(JsonWriter& json) const {
  json.Text("gameMode", gameMode);
  json.Int("sessionId", sessionId);
  json.Int("sessionTime", sessionTime);
}

// ---- action ----

DwhActionLog::DwhActionLog(std::string_view name, std::int64_t createDate) : DwhMessage(kType, kPath, createDate) {
  actionName = CheckStringLength(name, "actionName", 100);
}

void DwhActionLog::OwnJson(JsonWriter& json) const { json.Text("actionName", actionName); }

// The stored queue is checked against this list when it is read. A new record type must be added
// here, or one stored record of that type makes the whole stored queue unreadable.
bool IsDwhRecordType(std::string_view t) {
  return t == DwhAdLog::kType || t == DwhFunnelLog::kType || t == DwhLevelLog::kType || t == DwhPropertyLog::kType ||
         t == DwhResourceLog::kType || t == DwhRetentionLog::kType || t == DwhSessionLog::kType ||
         t == DwhActionLog::kType;
}

}  // namespace makeover
