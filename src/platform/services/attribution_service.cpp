/*
 * Turns attribution events and uninstall tokens into lines queued on the shared analytics writer,
 * so neither call waits for the disk.
 */
#include "platform/services/attribution_service.h"

namespace engine {

void AttributionService::SendEvent(std::string_view name, const AnalyticsTextPairs& values) {
  AnalyticsWriter::Append(kFileName, std::string(name), ToParams(values));
}

void AttributionService::UpdateServerUninstallToken(std::string_view token) {
  AnalyticsWriter::Append(kFileName, kTokenLine, {{"token", std::string(token)}});
}

}  // namespace engine
