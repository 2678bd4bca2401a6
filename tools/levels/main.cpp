// makeover-levels: the authors' level tool.
//
//   makeover-levels create [--assets DIR]   writes DIR/TextAssetManager/Level.txt from
//   DIR/Data/LevelData.json makeover-levels load   [--assets DIR]   reads the packaged catalogue back and
//   prints its entries makeover-levels clear  [--assets DIR]   empties the working catalogue (prints the
//   empty catalogue) makeover-levels bake   [--assets DIR] [--sources DIR]
//                                           bakes every level source of SRC (default "levels") into
//                                           DIR/PrefabManager/LevelManager/; exits 1 if any is refused
//
// DIR defaults to "assets", the source folder of the packaged resources.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContentTables.h"
#include "core/CreateJsonForLevel.h"
#include "gameplay/LevelBake.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: makeover-levels create|load|clear [--assets DIR]\n"
               "       makeover-levels bake [--assets DIR] [--sources DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string_view command;
  std::filesystem::path assets = "assets";
  std::filesystem::path sources = "levels";
  bool sourcesGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--assets" && i + 1 < args.size()) {
      assets = std::filesystem::path(std::string(args[++i]));
    } else if (args[i] == "--sources" && i + 1 < args.size()) {
      sources = std::filesystem::path(std::string(args[++i]));
      sourcesGiven = true;
    } else if (command.empty() &&
               (args[i] == "create" || args[i] == "load" || args[i] == "clear" || args[i] == "bake")) {
      command = args[i];
    } else {
      return Usage();
    }
  }
  if (command.empty() || (sourcesGiven && command != "bake")) return Usage();

  engine::Resources::SetRoot(assets);
  makeover::CreateJsonForLevel writer;
  writer.catalogueFile = assets / "TextAssetManager" / "Level.txt";

  if (command == "create") {
    const makeover::ContentTables tables = makeover::ContentTables::LoadFromFolder(assets / "Data");
    writer.levelData = &tables.levelData;
    if (tables.levelData.infoLevel.empty()) {
      std::fprintf(stderr, "makeover-levels: %s/Data/LevelData.json holds no level\n", assets.c_str());
      return 1;
    }
    if (!writer.CreateLevel()) return 1;
    std::printf("wrote %zu levels to %s\n", writer.createLevel.info.size(), writer.catalogueFile.c_str());
    return 0;
  }
  if (command == "bake") {
    makeover::RegisterGameplayComponents();
    const makeover::ContentTables tables = makeover::ContentTables::LoadFromFolder(assets / "Data");
    const auto limits = makeover::LevelValidator::Limits::PlayScene(&tables.optionData);
    const auto report = makeover::LevelBake::BakeFolder(sources, assets, limits);
    std::printf("baked %d level%s from %s, refused %d\n", report.baked, report.baked == 1 ? "" : "s",
                sources.c_str(), report.refused);
    return report.refused == 0 && report.baked > 0 ? 0 : 1;
  }
  if (command == "load") {
    if (!writer.Load()) {
      std::fprintf(stderr, "makeover-levels: no usable catalogue in %s\n", writer.catalogueFile.c_str());
      return 1;
    }
    for (std::size_t i = 0; i < writer.createLevel.info.size(); ++i) {
      const auto& e = writer.createLevel.info[i];
      std::printf("level %d -> PrefabManager/LevelManager/Level %d\n", e.level, e.prefab);
    }
    return 0;
  }
  writer.ClearLevel();
  std::printf("%s\n", writer.createLevel.ToJsonText().c_str());
  return 0;
}
