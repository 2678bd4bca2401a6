#pragma once
// The command line of the game.

#include <optional>
#include <string>
#include <vector>

namespace makeover {

struct Options {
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
  bool demo = false;
  std::string screenshot;
  bool printSave = false;
  bool hack = false;
  bool debug = false;
};

struct ParseResult {
  std::optional<Options> options;
  /// Why the command line was refused (empty when it was read).
  std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace makeover
