// Feeds outside text to the remote configuration readers: a server's answer (key -> text), the
// packaged defaults list and the delay of entry 0. An accepted answer keeps every text member once,
// in order, and survives being written and read again; a refused one says why.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/EventManager.h"
#include "platform/core/log.h"
#include "platform/services/remote_config_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  std::vector<std::string> skipped;
  const auto values = engine::ParseRemoteValues(text, &error, &skipped);
  if (!values) {
    if (error.empty()) __builtin_trap();
  } else {
    nlohmann::ordered_json back = nlohmann::ordered_json::object();
    for (const auto& [k, v] : *values) back[k] = v;
    if (back.size() != values->size()) __builtin_trap();  // a key twice
    std::string again;
    const auto reread = engine::ParseRemoteValues(back.dump(), &again);
    if (!reread || *reread != *values) __builtin_trap();
  }

  const auto defaults = makeover::EventManager::ReadRemoteDefaults(text, "fuzz");
  if (defaults.size() < 3) __builtin_trap();
  for (const auto& d : defaults)
    if (d.key.empty()) __builtin_trap();

  if (const auto delay = makeover::EventManager::ParseDelay(text)) {
    if (!(*delay == *delay) || *delay - *delay != 0) __builtin_trap();  // finite
  }
  return 0;
}
