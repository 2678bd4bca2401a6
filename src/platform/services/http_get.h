#pragma once
// One HTTP(S) or file GET with libcurl, on the calling thread (run it off the main thread). Certificate
// and host-name checks stay on; redirects are followed only to http and https; the whole transfer has
// a time-out, and a body larger than the limit ends it as a failure. A "file:" address may be written
// "file:///abs/path", "file:/abs/path" or "file:relative/path" (relative to the working folder).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

struct HttpGetResult {
  bool ok = false;       ///< the transfer ended and (for http) the status was 2xx
  long status = 0;       ///< the HTTP status; 0 for file addresses and failed transfers
  std::string body;
  std::string error;     ///< why it failed; empty when ok
};

struct HttpGetOptions {
  double timeoutSeconds = 10;
  std::size_t maxBytes = 4 * 1024 * 1024;
};

HttpGetResult HttpGet(std::string_view address, const HttpGetOptions& options);

/// The address libcurl is given ("file:x" written as a file:// address); empty when it is not
/// an http, https or file address.
std::string NormalizeAddress(std::string_view address);

}  // namespace engine
