/*
 * Sends every log call through one function, which drops switched-off Info lines and hands the
 * rest to the sink or stderr. One mutex guards the switch, the sink and the writing itself, so
 * lines from several threads do not interleave.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
bool& EnabledFlag() {
  static bool enabled = true;
  return enabled;
}

void Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(LogMutex());
  if (level == LogLevel::Info && !EnabledFlag()) return;
  // The sink runs with the mutex held, so it must not call Log itself.
  if (CurrentSink()) {
    CurrentSink()(level, message);
    return;
  }
  const char* tag = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
  // A string_view need not end in a null, hence the explicit length.
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(message.size()), message.data());
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::SetEnabled(bool enabled) {
  std::lock_guard lock(LogMutex());
  EnabledFlag() = enabled;
}
bool Log::Enabled() {
  std::lock_guard lock(LogMutex());
  return EnabledFlag();
}
void Log::SetSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  CurrentSink() = std::move(sink);
}

LogCapture::LogCapture() {
  Log::SetSink([this](LogLevel, std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
    ++lines_;
  });
}
// Puts stderr back, not whichever sink was set before.
LogCapture::~LogCapture() { Log::SetSink({}); }

}  // namespace engine
