/*
 * Gives out one random token, cached in memory and backed by a file in the data folder. The public
 * calls go through LoadLocked under one mutex, which tries the cache, then the file, then makes a
 * new token. Handlers are run later from the main-thread queue, outside that mutex.
 */
#include "platform/services/push_messaging_service.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <random>

#include "platform/core/log.h"
#include "platform/services/main_thread_calls.h"
#include "platform/store/data_folder.h"
#include "platform/store/file_io.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::optional<std::string> g_token;
std::string g_lastError;

// Capital A to F are refused, as MakeToken writes only lower case.
bool IsToken(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c));
         });
}

std::string MakeToken() {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token(32, '0');
  // The low four bits pick one of the 16 digits: 27 & 15 is 11, which gives 'b'.
  for (char& c : token) c = kHex[rd() & 15u];
  return token;
}

// Reads the stored token or makes and stores a new one; g_mutex is held.
std::string LoadLocked() {
  if (g_token) return *g_token;
  const std::filesystem::path file = DataFolder::Get() / PushMessagingService::kFileName;
  if (FileExists(file)) {
    std::string text = ReadAllText(file).value_or("");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (IsToken(text)) {
      g_token = text;
      return text;
    }
    Log::Warning("push messaging: the stored token in " + file.string() + " is not a token; a new one is made");
  }
  std::string token = MakeToken();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // A token that cannot be stored is still cached and returned by Token. The error stays beside
  // it, so GetTokenAsync reports it until Reset. A folder that cannot be made shows up here as a
  // failed write.
  g_lastError.clear();
  if (!WriteAllText(file, token + "\n")) g_lastError = "cannot store the token in " + file.string();
  g_token = token;
  return token;
}

}  // namespace

std::string PushMessagingService::Token() {
  std::lock_guard lock(g_mutex);
  return LoadLocked();
}

void PushMessagingService::SubscribeTokenReceived(TokenHandler handler) {
  if (!handler) return;
  const std::string token = Token();
  MainThreadCalls::Post([handler = std::move(handler), token] { handler(token); });
}

void PushMessagingService::GetTokenAsync(TokenAnswer answer) {
  if (!answer) return;
  std::string token, error;
  {
    // Token and error are read under one lock so that they belong together; calling Token would
    // give only the first.
    std::lock_guard lock(g_mutex);
    token = LoadLocked();
    error = g_lastError;
  }
  MainThreadCalls::Post([answer = std::move(answer), token, error] {
    if (error.empty()) answer(token, "");
    else answer(std::nullopt, error);
  });
}

void PushMessagingService::Reset() {
  std::lock_guard lock(g_mutex);
  // The file stays, so the same token comes back if it was stored.
  g_token.reset();
  g_lastError.clear();
}

}  // namespace engine
