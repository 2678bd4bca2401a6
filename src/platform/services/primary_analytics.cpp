/*
 * Passes events to AnalyticsWriter under one file name and tests on a worker thread whether that
 * file can be written. The check and the events are not tied together: LogEvent neither waits for
 * the check nor looks at its answer. One thread object under a mutex stands for the check under
 * way.
 */
#include "platform/services/primary_analytics.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"

namespace engine {
namespace {

std::mutex g_checkMutex;
std::thread g_check;

DependencyStatus CheckFolder(const std::filesystem::path& folder, std::string* why) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    *why = "cannot make " + folder.string() + ": " + ec.message();
    return DependencyStatus::UnavailableOther;
  }
  const std::filesystem::path file = folder / PrimaryAnalytics::kFileName;
  // Append mode creates a missing file but leaves the events of an existing one untouched.
  FILE* out = std::fopen(file.c_str(), "ab");
  if (!out) {
    *why = "cannot append to " + file.string();
    return DependencyStatus::UnavailableOther;
  }
  std::fclose(out);
  return DependencyStatus::Available;
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "Unknown";
}

void PrimaryAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer) {
  // Comes before the lock because it takes the same mutex. It also leaves g_check empty, and
  // assigning to a thread that is still joinable would end the program.
  WaitForCheck();
  std::lock_guard lock(g_checkMutex);
  const std::filesystem::path folder = AnalyticsWriter::Folder();
  g_check = std::thread([folder, answer = std::move(answer)] {
    std::string why;
    const DependencyStatus status = CheckFolder(folder, &why);
    if (status != DependencyStatus::Available) Log::Warning("primary analytics: " + why);
    if (answer) answer(status);
  });
}

void PrimaryAnalytics::WaitForCheck() {
  std::thread running;
  {
    std::lock_guard lock(g_checkMutex);
    // Moved out so that the join happens without the mutex. With no check started the thread is
    // not joinable, and the call returns at once.
    running = std::move(g_check);
  }
  if (running.joinable()) running.join();
}

AnalyticsApp* PrimaryAnalytics::DefaultInstance() {
  static AnalyticsApp app;
  return &app;
}

void PrimaryAnalytics::LogEvent(std::string_view name) { AnalyticsWriter::Append(kFileName, std::string(name), {}); }

void PrimaryAnalytics::LogEvent(std::string_view name, AnalyticsParams params) {
  AnalyticsWriter::Append(kFileName, std::string(name), std::move(params));
}

}  // namespace engine
