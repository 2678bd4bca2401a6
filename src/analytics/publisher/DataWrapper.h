#pragma once
// What the sender queues and posts: a record's type name, its endpoint address and its JSON. The
// post's body is the wrapper's own JSON ({"MessageType", "URL", "Data"}); the count of failed sends
// stays with the wrapper (and in the stored queue) but is never posted.

#include <optional>
#include <string>
#include <string_view>

namespace makeover {

class PublisherHttp;

/// The publisher configuration's switch for action records.
struct ActionLogConfig {
  bool vCoreAnalyticActionLogEnable = false;
};

class DataWrapper {
  // Declared first so they are made first: the fields keep their order (type, address, data).
  std::string MessageType_;
  std::string URL_;

 public:
  /// The action-record switch; unset: action records are not sent.
  static inline std::optional<ActionLogConfig> _config;

  DataWrapper(std::string messageType, std::string url, std::string data, int failCount = 0)
      : MessageType_(std::move(messageType)), URL_(std::move(url)), Data(std::move(data)), failCount_(failCount) {}

  const std::string& MessageType() const { return MessageType_; }
  const std::string& URL() const { return URL_; }
  std::string Data;

  int FailCount() const { return failCount_; }
  void AddFailure() { ++failCount_; }

  /// The name the log uses for the record ("AdLog").
  std::string RecordName() const;
  /// The posted body.
  std::string BodyJson() const;

  /// Posts the wrapper through `http` (an action record only when switched on, otherwise it is
  /// dropped with a log line). Returns normally when the server took it; throws DwhNetworkException
  /// when the post did not complete and DwhRejectedException when the reply was not the success reply.
  void Send(PublisherHttp& http, std::string_view host) const;

  /// True for the success reply: "SS", or "SS" and a line feed, case ignored, control characters
  /// removed first.
  static bool IsSuccessReply(std::string_view reply);

  bool operator==(const DataWrapper& other) const {
    return MessageType_ == other.MessageType_ && URL_ == other.URL_ && Data == other.Data;
  }

 private:
  void NormalSend(PublisherHttp& http, std::string_view host) const;

  int failCount_ = 0;
};

}  // namespace makeover
