#pragma once
// The command line of the game.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace makeover {

struct Options {
  /// --help: print every option and exit (the rest of the command line is not read).
  bool help = false;
  bool headless = false;
  bool screenGiven = false;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string dataDir;
  std::string assetsDir;
  long frames = 0;
  double seconds = 0;
  std::optional<unsigned long long> seed;
  std::string now;
  int level = 0;
  int autoplay = 0;
  /// A bot goes round the menu (daily reward, a room item, a replay), then quits.
  bool autoplayMenu = false;
  bool demo = false;
  std::string screenshot;
  bool printSave = false;
  bool hack = false;
  bool debug = false;
  /// --remote-config: the remote configuration address (empty: the packaged one).
  std::string remoteConfig;
  /// --contact-sheet: each level the bot plays is tiled (first, mid-way, finished) into this folder.
  std::string contactSheet;
  /// --consent: how the consent information is made for this run (empty: the packaged policy).
  std::string consent;
  /// --publisher-url: the publisher's data-warehouse and A/B host (empty: the packaged one).
  std::string publisherUrl;
  /// --ads: how the rewarded videos end (empty: the packaged services settings' mode).
  std::string ads;
};

struct ParseResult {
  std::optional<Options> options;
  /// Why the command line was refused (empty when it was read).
  std::string error;
};

/// One option of the command line, as --help lists it.
struct OptionInfo {
  std::string_view name;       ///< "--screen"
  std::string_view shortName;  ///< "-h", or empty
  std::string_view value;      ///< what follows it ("WxH"), or empty for a switch
  std::string_view help;       ///< what it does, in one line
};

/// Every option ParseOptions reads, in the order --help lists them (the parser's own table).
std::span<const OptionInfo> KnownOptions();

ParseResult ParseOptions(const std::vector<std::string>& args);
/// The reminder printed with a refused command line: every option with its value, no explanations.
std::string Usage();
/// Every option, one line each with what it does (what --help prints).
std::string HelpText();

}  // namespace makeover
