// Feeds arbitrary bytes to the PNG reader: pictures and sprites come from disk, where anything can be.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/log.h"
#include "platform/png/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::optional<engine::Image> image = engine::DecodePng(std::span(data, size));
  if (image && !image->Valid()) __builtin_trap();  // a decoded picture must be whole
  return 0;
}
