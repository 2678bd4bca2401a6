// Feeds outside text to the A/B gateway's reply reader. A refused reply says why and leaves the
// configuration store untouched; an accepted one has named entries only, and applying it puts every
// entry's value in the store under its name (the last of a name wins).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analytics/publisher/ReceiveConfig.h"
#include "analytics/publisher/VelquinConfig.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  makeover::VelquinConfigStore& store = makeover::VelquinConfigStore::Instance();
  store.ResetForTests();
  store.Apply({{"kept", "1"}});
  std::string why;
  const auto reply = makeover::ReceiveConfig::Read(text, &why);
  if (!reply) {
    if (why.empty()) __builtin_trap();
    if (store.Values().size() != 1 || store.Value("kept") != "1" || !store.RunningAbTesting().empty()) __builtin_trap();
    return 0;
  }
  reply->ApplyTo(store);
  if (store.RunningAbTesting() != reply->RunningAbTesting) __builtin_trap();
  for (const auto& c : reply->Configs) {
    if (c.Name.empty()) __builtin_trap();
    if (!store.Has(c.Name)) __builtin_trap();
  }
  if (!reply->Configs.empty() && store.Value(reply->Configs.back().Name) != reply->Configs.back().Value)
    __builtin_trap();
  return 0;
}
