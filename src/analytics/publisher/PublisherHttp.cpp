/*
 * Posts JSON through a libcurl handle that is made on the first Post and reused while keep-alive
 * is on. Configure sets what lasts for the handle's life; Post sets what points into the current
 * call and clears it before returning. During the transfer libcurl calls Write to gather the reply
 * and Progress to see whether to give up. Transfer failures come back in the reply's error text.
 */
#include "analytics/publisher/PublisherHttp.h"

#include <curl/curl.h>

#include <mutex>

namespace makeover {
namespace {

// Write's view of the current Post. The tooLong flag lets Post tell a reply over the limit from
// other failures.
struct Sink {
  std::string* body;
  std::size_t limit;
  bool tooLong = false;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // A reply of exactly the limit is accepted: with 65,000 of 65,536 bytes held, a piece of 536
  // fits and one of 537 does not.
  if (sink->body->size() + n > sink->limit) {
    sink->tooLong = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* abort = static_cast<const std::atomic<bool>*>(user);
  // Any result but 0 makes libcurl end the transfer.
  return abort && abort->load() ? 1 : 0;
}

}  // namespace

PublisherHttp::PublisherHttp(PublisherHttpOptions options) : options_(std::move(options)) {
  static std::once_flag once;
  // The library's global set-up must run once per process, even when several threads make their
  // first object together.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/json");
  // libcurl's own extras are left out: the server hears only what the record needs.
  headers = curl_slist_append(headers, "Accept:");
  // A header name with nothing after the colon makes libcurl leave that header out. Otherwise it
  // may send Expect with larger posts and wait for the server's go-ahead.
  headers = curl_slist_append(headers, "Expect:");
  headers_ = headers;
}

PublisherHttp::~PublisherHttp() {
  // The handle goes first because it still refers to the header list; libcurl does not copy it.
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
  curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

// The options that stay the same for every post of the handle.
static void Configure(CURL* curl, const PublisherHttpOptions& o, curl_slist* headers) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for time-outs, which matters because posts run on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, o.userAgent.c_str());
  // Whole milliseconds, so 0.5 s becomes 500. This limit covers connecting too.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, o.caFile.c_str());
  // A redirect is not followed; its 3xx status is returned to the caller.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, o.keepAlive ? 0L : 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  if (o.abort) {
    // libcurl leaves progress calls off by default, so they must be turned on for the abort flag
    // to be looked at. The flag must outlive the handle's posts.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, o.abort);
  }
}

PublisherHttp::Reply PublisherHttp::Post(std::string_view url, std::string_view json) {
  Reply reply;
  const std::string address(url);
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) {
    reply.error = "not an http or https address: " + address;
    return reply;
  }
  // Without keep-alive every post gets a handle (and so a connection) of its own.
  if (curl_ && !options_.keepAlive) {
    curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_ = nullptr;
  }
  if (!curl_) {
    curl_ = curl_easy_init();
    if (!curl_) {
      reply.error = "libcurl could not start";
      return reply;
    }
    Configure(static_cast<CURL*>(curl_), options_, static_cast<curl_slist*>(headers_));
  }
  CURL* curl = static_cast<CURL*>(curl_);
  Sink sink{&reply.body, options_.maxReplyBytes};
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  // libcurl does not copy the body, so the caller's text must last through the transfer. Its size
  // is given separately because a string_view need not end in a zero.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode rc = curl_easy_perform(curl);
  // An HTTP error such as 500 is a completed transfer: error stays empty and the caller has to
  // look at the status. With no response the status is 0.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  if (rc != CURLE_OK) {
    reply.error = sink.tooLong ? "the reply is longer than " + std::to_string(options_.maxReplyBytes) + " bytes"
                               : std::string(errorText[0] ? errorText : curl_easy_strerror(rc));
    // A partial reply is dropped, so a failed post has no body.
    reply.body.clear();
  }
  // The kept handle outlives this call, so its pointers to the local buffers and the caller's text
  // are cleared.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
  return reply;
}

}  // namespace makeover
