// Feeds outside text to the saved-record reader. Whatever it accepts must survive the way back:
// written again and read again it gives the same record and the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  std::string error;
  auto record = makeover::SaveData::FromJsonText(text, &problems, &error);
  if (!record) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  record->ResetOutOfRange({/*rooms=*/3, /*dailyDays=*/7}, &problems);
  if (record->currentRoomBG < 0 || record->currentRoomBG > 2 || record->currentDay < 0 ||
      record->currentDay > 6 || record->showTut < 0 || record->showTut > 3) {
    __builtin_trap();
  }
  const std::string written = record->ToJsonText();
  std::vector<std::string> again;
  auto back = makeover::SaveData::FromJsonText(written, &again);
  if (!back || !again.empty() || !(*back == *record)) __builtin_trap();
  if (back->ToJsonText() != written) __builtin_trap();
  return 0;
}
