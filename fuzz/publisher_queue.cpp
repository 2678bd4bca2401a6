// Feeds outside text to the reader of the publisher's stored queue ("Request_Queue"). An accepted
// queue holds at most 100 wrappers of the known record types, each with a record object as its data,
// and reads back the same after being written again; a refused one says why. Any reply text goes
// through the success check too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analytics/publisher/DataWrapper.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/MessageSender.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  using makeover::MessageSender;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string why;
  const auto queue = MessageSender::ReadStoredQueue(text, &why);
  if (!queue) {
    if (why.empty()) __builtin_trap();
  } else {
    if (queue->size() > MessageSender::kQueueLimit) __builtin_trap();
    for (const auto& w : *queue) {
      if (!makeover::IsDwhRecordType(w.MessageType()) || w.URL().empty() || w.FailCount() < 0) __builtin_trap();
      if (!nlohmann::json::parse(w.Data, nullptr, false).is_object()) __builtin_trap();
    }
    std::string again;
    const auto reread = MessageSender::ReadStoredQueue(MessageSender::WriteStoredQueue(*queue), &again);
    if (!reread || *reread != *queue) __builtin_trap();
    for (std::size_t i = 0; i < queue->size(); ++i)
      if ((*reread)[i].FailCount() != (*queue)[i].FailCount()) __builtin_trap();
  }

  // "SS" with control characters only, in any case, is the one success reply.
  std::string letters;
  for (unsigned char c : text)
    if (c >= 0x20 && c != 0x7f) letters += static_cast<char>(c);
  const bool success = makeover::DataWrapper::IsSuccessReply(text);
  if (success != (letters == "SS" || letters == "ss" || letters == "Ss" || letters == "sS")) __builtin_trap();
  return 0;
}
