/*
 * Fetches one address into memory with a blocking libcurl transfer. The address is normalised
 * first, and an unusable one ends the call before libcurl is touched. A write callback then
 * gathers the chunks in the result's body under a byte limit. Afterwards the limit, the transfer
 * code and the HTTP status are checked in that order, and a failure leaves an error text and an
 * empty body.
 */
#include "platform/services/http_get.h"

#include <curl/curl.h>

#include <filesystem>
#include <mutex>

namespace engine {
namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;
  std::size_t maxBytes;
  bool tooLarge = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // With a limit of 10 and 8 bytes held, a chunk of 2 fits and a chunk of 3 is refused whole.
  if (sink->body->size() + n > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, n);
  return n;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string NormalizeAddress(std::string_view address) {
  if (StartsWith(address, "http://") || StartsWith(address, "https://") || StartsWith(address, "file://"))
    return std::string(address);
  if (StartsWith(address, "file:")) {
    std::string_view rest = address.substr(5);
    if (rest.empty()) return {};
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(std::string(rest)), ec);
    if (ec) return {};
    return "file://" + path.string();
  }
  return {};
}

HttpGetResult HttpGet(std::string_view address, const HttpGetOptions& options) {
  HttpGetResult result;
  const std::string url = NormalizeAddress(address);
  if (url.empty()) {
    result.error = "not an http, https or file address: \"" + std::string(address.substr(0, 200)) + "\"";
    return result;
  }
  GlobalInitOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "libcurl could not start a transfer";
    return result;
  }
  Sink sink{&result.body, options.maxBytes};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Without file here, an http answer cannot redirect the transfer to a local file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Covers the whole transfer, connecting included: 2.5 seconds becomes 2500, and 0 sets no
  // overall limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "makeover/1");
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  curl_easy_cleanup(curl);

  // Tested before the code, since the refused chunk also makes libcurl report a write error that
  // would hide the cause.
  if (sink.tooLarge) {
    result.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    result.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  } else if (!StartsWith(url, "file:") && (result.status < 200 || result.status > 299)) {
    // File addresses skip this test because they have no HTTP status.
    result.error = "HTTP status " + std::to_string(result.status);
  } else {
    result.ok = true;
    return result;
  }
  // Drops partial data and the body of an HTTP error page.
  result.body.clear();
  return result;
}

}  // namespace engine
