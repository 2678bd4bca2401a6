#pragma once
// The publisher SDK's exceptions. They never leave the SDK: the facade and the sender catch them and
// log them.

#include <stdexcept>
#include <string>

namespace makeover {

/// Base of every exception the SDK raises; carries a message.
class VSdkException : public std::runtime_error {
 public:
  explicit VSdkException(const std::string& message) : std::runtime_error(message) {}
};

/// A record could not be made; the facade logs it and drops the record.
class DwhMessageException : public VSdkException {
 public:
  using VSdkException::VSdkException;
};

/// A post that did not reach the server or whose answer did not arrive (refused, timed out, cut off):
/// the sender counts it as a failure in a row and keeps the record.
class DwhNetworkException : public VSdkException {
 public:
  using VSdkException::VSdkException;
};

/// The server answered, but not with the success reply: the record was not taken and is kept.
class DwhRejectedException : public VSdkException {
 public:
  using VSdkException::VSdkException;
};

}  // namespace makeover
