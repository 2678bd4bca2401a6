#pragma once
// The publisher SDK's packaged settings: the "publisher" block of Data/Services.json.
//
//   "publisher": { "publisherUrl": "", "gameId": "makeover", "timeoutSeconds": 60, "trustedCaFile": "" }
//
// publisherUrl is the data-warehouse and A/B gateway host ("http(s)://host[:port]", the record and
// gateway paths are added to it); empty means none is configured, and the records stay queued and
// stored. trustedCaFile, when set, is the PEM file of the certificates trusted instead of the system's
// (a relative path is read from the working folder). A value of the wrong kind is logged and its
// default kept; the other values still count.

#include <filesystem>
#include <string>
#include <string_view>

namespace makeover {

struct VelquinSettings {
  std::string publisherUrl;
  std::string gameId = "makeover";
  double timeoutSeconds = 60;
  std::string trustedCaFile;

  /// Reads the "publisher" block of a services settings text; `source` names it in log lines.
  static VelquinSettings Read(std::string_view text, std::string_view source);
  /// Reads the packaged Data/Services.json (the defaults when it is missing or has no block).
  static VelquinSettings ReadPackaged();
};

}  // namespace makeover
