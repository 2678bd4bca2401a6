#pragma once
// Push messaging: one token per installation, made the first time it is asked for and kept in
// <data-dir>/push_token.txt. Subscribing to the token-received event delivers the token once, on the
// main thread at the next frame (the start-up registration a phone does); GetTokenAsync answers on
// the main thread too. A stored token that is not 32 hexadecimal digits is logged and replaced.

#include <functional>
#include <optional>
#include <string>

namespace engine {

class PushMessagingService {
 public:
  static constexpr const char* kFileName = "push_token.txt";

  using TokenHandler = std::function<void(const std::string& token)>;
  using TokenAnswer = std::function<void(std::optional<std::string> token, const std::string& error)>;

  /// The installation's token, read from the data folder or made and stored now.
  static std::string Token();
  /// Delivers the token to `handler` on the main thread (next frame).
  static void SubscribeTokenReceived(TokenHandler handler);
  /// Answers with the token, or with the error when it cannot be stored.
  static void GetTokenAsync(TokenAnswer answer);
  /// Forgets the token read (the next Token() reads the data folder again).
  static void Reset();
};

}  // namespace engine
