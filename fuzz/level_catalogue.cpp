// Feeds outside text to the level-catalogue reader, strict (remote text) and lenient (packaged text).
// A strict read is also a lenient one, and an accepted catalogue survives being written and read again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CreateLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto strict = makeover::CreateLevel::FromJsonText(text, /*strict=*/true, &error);
  const auto lenient = makeover::CreateLevel::FromJsonText(text, /*strict=*/false, &error);
  if (strict && (!lenient || !(*strict == *lenient))) __builtin_trap();
  if (!lenient) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const std::string written = lenient->ToJsonText();
  const auto back = makeover::CreateLevel::FromJsonText(written, /*strict=*/true);
  if (!back || !(*back == *lenient) || back->ToJsonText() != written) __builtin_trap();
  return 0;
}
