#include "analytics/publisher/DWHLog.h"

#include <cstdio>

#include "platform/core/log.h"

namespace makeover {

DWHLog DWHLog::Log;

std::string_view ToString(DwhAdType type) {
  switch (type) {
    case DwhAdType::Reward: return "reward";
    case DwhAdType::Interstitial: return "interstitial";
    case DwhAdType::Banner: return "banner";
  }
  return "unknown";
}

std::string_view ToString(DwhLevelStatus status) {
  switch (status) {
    case DwhLevelStatus::Start: return "start";
    case DwhLevelStatus::Pass: return "pass";
    case DwhLevelStatus::Fail: return "fail";
  }
  return "unknown";
}

void DWHLog::AdsLog(int level, DwhAdType adType, std::string_view placement) {
  DwhRecord r;
  r.kind = DwhRecord::Kind::Ads;
  r.level = level;
  r.adType = adType;
  r.placement = std::string(placement);
  Keep(std::move(r));
}

void DWHLog::AdsLog(DwhAdType adType, std::string_view placement) {
  DwhRecord r;
  r.kind = DwhRecord::Kind::Ads;
  r.adType = adType;
  r.placement = std::string(placement);
  Keep(std::move(r));
}

void DWHLog::LevelLog(int level, std::chrono::duration<double> duration, int wave, std::string_view difficulty,
                      DwhLevelStatus status) {
  DwhRecord r;
  r.kind = DwhRecord::Kind::Level;
  r.level = level;
  r.duration = duration;
  r.wave = wave;
  r.difficulty = std::string(difficulty);
  r.status = status;
  Keep(std::move(r));
}

void DWHLog::Keep(DwhRecord record) {
  std::string line = "publisher log: ";
  if (record.kind == DwhRecord::Kind::Ads) {
    line += "ad " + std::string(ToString(record.adType)) + " \"" + record.placement + "\"";
    if (record.level) line += " at level " + std::to_string(*record.level);
  } else {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", record.duration.count());
    line += "level " + std::to_string(record.level.value_or(0)) + " " + std::string(ToString(record.status)) +
            " in " + seconds + " s, wave " + std::to_string(record.wave) + ", " + record.difficulty;
  }
  engine::Log::Info(line);
  records_.push_back(std::move(record));
}

}  // namespace makeover
