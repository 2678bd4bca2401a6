/*
 * Posts one queued record and judges the server's answer. Send filters action records by the
 * configuration switch, then NormalSend completes the address, posts the body and either returns
 * or throws. The two exception types let the caller tell a failed transfer from a refused record.
 * The wrapper itself is not changed by a send, so counting failures is left to the caller.
 */
#include "analytics/publisher/DataWrapper.h"

#include <cctype>

#include "analytics/publisher/CoreLogger.h"
#include "analytics/publisher/DwhRecords.h"
#include "analytics/publisher/JsonWriter.h"
#include "analytics/publisher/PublisherHttp.h"
#include "analytics/publisher/VSdkException.h"

namespace makeover {

std::string DataWrapper::RecordName() const {
  // Drops the first three characters, so "DwhAdLog" becomes "AdLog"; a name of three characters or
  // fewer is kept whole.
  return MessageType_.size() > 3 ? MessageType_.substr(3) : MessageType_;
}

std::string DataWrapper::BodyJson() const {
  JsonWriter json;
  json.Text("MessageType", MessageType_);
  json.Text("URL", URL_);
  json.Text("Data", Data);
  return std::move(json).Finish();
}

bool DataWrapper::IsSuccessReply(std::string_view reply) {
  // Every control character goes first (a carriage return and a line feed included), so what is
  // left is compared as letters only.
  std::string rest;
  // The unsigned type matters: iscntrl and toupper are undefined for negative values, which bytes
  // above 127 would give as plain char. A reply of "ss\r\n" becomes "SS", while "S S" fails
  // because a space is not a control character.
  for (unsigned char c : reply)
    if (!std::iscntrl(c)) rest += static_cast<char>(std::toupper(c));
  return rest == "SS";
}

void DataWrapper::Send(PublisherHttp& http, std::string_view host) const {
  // A switched-off action record returns normally, just like a delivered one, so the caller cannot
  // tell the two apart.
  if (MessageType_ == DwhActionLog::kType && !(_config && _config->vCoreAnalyticActionLogEnable)) {
    CoreLogger::Info("Action log not enabled, log not send to server");
    return;
  }
  NormalSend(http, host);
}

void DataWrapper::NormalSend(PublisherHttp& http, std::string_view host) const {
  // A wrapper made while no host was configured carries its path only.
  std::string url = URL_;
  // Only an address beginning with a slash gets the host in front; a full address keeps the host
  // it was made with.
  if (!url.empty() && url.front() == '/') url = std::string(host) + url;
  PublisherHttp::Reply reply = http.Post(url, BodyJson());
  if (!reply.error.empty()) {
    CoreLogger::Error(RecordName() + " could not be sent: " + reply.error);
    throw DwhNetworkException(reply.error);
  }
  if (reply.body.empty()) {
    const std::string why = "empty reply (HTTP " + std::to_string(reply.status) + ")";
    CoreLogger::Error(RecordName() + " could not be sent: " + why);
    throw DwhRejectedException(why);
  }
  // The body alone decides success; the HTTP status is only reported in the error texts.
  if (IsSuccessReply(reply.body)) {
    CoreLogger::Info(RecordName() + " has been sent successfully");
    return;
  }
  CoreLogger::Warning(RecordName() + " has been sent failed with the response of: " + reply.body);
  // The exception carries at most 200 bytes of the reply, while the warning above logs all of it.
  throw DwhRejectedException("HTTP " + std::to_string(reply.status) + " reply: " + reply.body.substr(0, 200));
}

}  // namespace makeover
