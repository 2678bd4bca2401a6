/*
 * Puts the channel's tag in front of a message and hands the line to the engine log. Information
 * lines are built only while the engine's log switch is on; warnings and errors are passed on
 * without that check.
 */
#include "analytics/publisher/CoreLogger.h"

#include <string>

#include "platform/core/log.h"

namespace makeover {
namespace {

std::string Line(std::string_view message) {
  std::string line;
  line.reserve(CoreLogger::kTag.size() + message.size());
  line += CoreLogger::kTag;
  line += message;
  return line;
}

}  // namespace

void CoreLogger::Info(std::string_view message) {
  if (engine::Log::Enabled()) engine::Log::Info(Line(message));
}
void CoreLogger::Warning(std::string_view message) { engine::Log::Warning(Line(message)); }
void CoreLogger::Error(std::string_view message) { engine::Log::Error(Line(message)); }
bool CoreLogger::InfoEnabled() { return engine::Log::Enabled(); }

}  // namespace makeover
