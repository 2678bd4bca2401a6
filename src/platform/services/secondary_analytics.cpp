/*
 * Loads the receiver's settings and turns analytics calls into named records for AnalyticsWriter.
 * Initialize reads the settings asset, passes its text to ReadSettings, stores the result under a
 * mutex and only then sets the atomic flag that IsInitialized reports. The event methods keep
 * nothing here: each appends to the one file named by kFileName.
 */
#include "platform/services/secondary_analytics.h"

#include <atomic>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/services/push_messaging_service.h"
#include "platform/store/file_io.h"

namespace engine {
namespace {

// Held apart from the settings, so IsInitialized needs no lock. Reset clears this alone, and
// Settings still returns what the last Initialize stored.
std::atomic<bool> g_initialized{false};
std::mutex g_mutex;
SecondaryAnalyticsSettings g_settings;

}  // namespace

// Starts from the built-in values and overwrites only members that are present with the right
// type, so one bad member does not cost the others. For example, a desktop entry with "enabled":
// false and "gameKey": 5 gives a disabled receiver with the built-in game key and one logged
// error.
SecondaryAnalyticsSettings SecondaryAnalytics::ReadSettings(std::string_view text, std::string_view source) {
  SecondaryAnalyticsSettings settings;
  // The false argument turns parse exceptions off; malformed text comes back as a discarded value,
  // tested below.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  const std::string where = "secondary analytics settings " + std::string(source);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error(where + ": not a JSON object; the built-in settings are used");
    return settings;
  }
  const auto platform = j.find(kPlatform);
  if (platform == j.end() || !platform->is_object()) {
    Log::Warning(where + ": no \"" + std::string(kPlatform) + "\" entry; the built-in settings are used");
    return settings;
  }
  const auto enabled = platform->find("enabled");
  if (enabled != platform->end()) {
    if (enabled->is_boolean()) settings.enabled = enabled->get<bool>();
    else Log::Error(where + ": \"enabled\" is not true or false; the receiver stays on");
  }
  // Each pair holds a pointer into the local settings, so writing through it fills the member
  // directly. An absent key is skipped without a log line.
  for (auto [key, field] : {std::pair{"gameKey", &settings.gameKey}, std::pair{"secretKey", &settings.secretKey}}) {
    const auto it = platform->find(key);
    if (it == platform->end()) continue;
    if (it->is_string()) *field = it->get<std::string>();
    else Log::Error(where + ": \"" + std::string(key) + "\" is not text; the built-in value is used");
  }
  return settings;
}

void SecondaryAnalytics::Initialize() {
  const std::filesystem::path file = Resources::Root() / kSettingsPath;
  SecondaryAnalyticsSettings settings;
  if (!FileExists(file)) {
    Log::Warning("secondary analytics settings " + file.string() + " missing; the built-in settings are used");
  } else if (auto text = ReadAllText(file)) {
    settings = ReadSettings(*text, file.string());
  }
  {
    // Locked for the copy alone: the file is read and parsed before this, so callers of Settings
    // do not wait for the disk.
    std::lock_guard lock(g_mutex);
    g_settings = settings;
  }
  // Set after the settings are stored, so a thread that sees the flag turn true can already read
  // them. Disabled settings also clear a true left by an earlier call.
  g_initialized = settings.enabled;
  if (!settings.enabled) Log::Info("secondary analytics: switched off by its settings");
}

bool SecondaryAnalytics::IsInitialized() { return g_initialized; }

void SecondaryAnalytics::Reset() { g_initialized = false; }

std::string SecondaryAnalytics::GetUserId() { return PushMessagingService::Token(); }

SecondaryAnalyticsSettings SecondaryAnalytics::Settings() {
  std::lock_guard lock(g_mutex);
  return g_settings;
}

void SecondaryAnalytics::NewDesignEvent(std::string_view name) {
  AnalyticsWriter::Append(kFileName, std::string(name), {});
}

void SecondaryAnalytics::NewDesignEvent(std::string_view name, const AnalyticsTextPairs& fields) {
  AnalyticsWriter::Append(kFileName, std::string(name), ToParams(fields));
}

void SecondaryAnalytics::NewAdEvent(std::string_view adType, std::string_view placement) {
  AnalyticsWriter::Append(kFileName, "ad",
                          {{"adType", std::string(adType)}, {"placement", std::string(placement)}});
}

}  // namespace engine
