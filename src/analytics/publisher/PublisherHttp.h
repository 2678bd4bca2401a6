#pragma once
// The SDK's HTTP(S) posts, with libcurl. One `PublisherHttp` is one connection's worth of posts: the
// sender makes one per flush, so every post of a flush goes over the same kept-alive connection.
// Certificate and host-name checks stay on; a configured certificate file replaces the system's
// trusted certificates. The request carries only Host, User-Agent, Content-Type and Content-Length;
// a reply larger than the limit ends the transfer as a failure. Not thread-safe: one per thread.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace makeover {

struct PublisherHttpOptions {
  /// The whole transfer's limit, seconds.
  double timeoutSeconds = 60;
  /// PEM file of the certificates to trust instead of the system's; empty: the system's.
  std::string caFile;
  /// "<game name>/<app version> VelquinSDK/<sdk version>".
  std::string userAgent;
  /// Longest reply read; a longer one is a failure.
  std::size_t maxReplyBytes = 64 * 1024;
  /// Keep the connection between posts; off (only to compare, in the benchmark): a new handle and
  /// connection for every post.
  bool keepAlive = true;
  /// Set (by the SDK's shutdown) to give up a post under way at once.
  const std::atomic<bool>* abort = nullptr;
};

class PublisherHttp {
 public:
  struct Reply {
    long status = 0;
    std::string body;
    std::string error;  ///< the transfer failed (refused, timed out, cut off, too long): why
  };

  explicit PublisherHttp(PublisherHttpOptions options);
  ~PublisherHttp();
  PublisherHttp(const PublisherHttp&) = delete;
  PublisherHttp& operator=(const PublisherHttp&) = delete;

  /// POSTs `json` to `url` as application/json and waits for the reply.
  Reply Post(std::string_view url, std::string_view json);

 private:
  PublisherHttpOptions options_;
  void* curl_ = nullptr;
  void* headers_ = nullptr;
};

}  // namespace makeover
