#pragma once
// The run's consent and update services and the publisher's force-update settings, set up once at
// start-up from the packaged settings ("consentAndUpdate" of Data/Services.json, and
// Data/PublisherConfig.json) and the command line.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"

namespace makeover {

/// Configures the consent and update services and the consent step's test devices.
void ConfigureConsentAndUpdate(const Options& options);
/// The publisher's packaged values ("v_core_popupUpdate_*"), or nullopt (logged) when the file is
/// missing, not a JSON object of texts, or too large.
std::optional<std::map<std::string, std::string>> ReadPublisherConfig(std::string_view text, std::string* why);
/// Fills the publisher's configuration store from Data/PublisherConfig.json and subscribes the
/// force-update check to the SDK's start-up.
void LoadPublisherSettings();

}  // namespace makeover
