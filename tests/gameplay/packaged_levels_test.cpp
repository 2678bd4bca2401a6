#include <gtest/gtest.h>

#include <filesystem>

#include "core/ContentTables.h"
#include "gameplay/LevelLoader.h"
#include "gameplay_test_support.h"

namespace makeover {
namespace {

std::filesystem::path SourceAssets() {
  return std::filesystem::path(MO_TEST_FIXTURES) / ".." / ".." / "assets";
}
// What the build packages: the copied tables and art, and the level templates baked from levels/.
std::filesystem::path PackagedAssets() { return std::filesystem::path(MO_DEFAULT_ASSETS); }
std::filesystem::path LevelSources() {
  return std::filesystem::path(MO_TEST_FIXTURES) / ".." / ".." / "levels";
}

// The 18 skin slots of the packaged character, in the order levels name them.
const std::vector<std::string> kOrigins = {
    "Body",  "Hair",  "Eyebrow",   "EyeL", "EyeR", "Face",  "Blush",    "LashCloseL", "LashCloseR",
    "LashL", "LashR", "Eyeshadow", "Top",  "Mud",  "Spots", "Lipstick", "Accessory",  "Earring"};

class PackagedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(SourceAssets());
    engine::SkeletonRenderer::ClearDataCache();
    RegisterGameplayComponents();
    tables = ContentTables::LoadFromFolder(SourceAssets() / "Data");
  }
  engine::Engine eng;
  ContentTables tables;
};

TEST_F(PackagedContentTest, EveryGeneratedChoiceNamesASkinOfTheCharacter) {
  auto data = engine::SkeletonRenderer::LoadData("Skeletons/Character");
  ASSERT_TRUE(data);
  const auto& groups = tables.optionData.infoItemSelectOption;
  ASSERT_GE(groups.size(), 7u);
  for (int L : {1, 2, 3, 10}) {
    for (int g = 1; g <= 6; ++g) {
      const auto& looks = groups[static_cast<std::size_t>(g)].infoOption;
      for (std::size_t i = 0; i < looks.size(); ++i) {
        auto entries =
            DragObject::GeneratedEntries(g, static_cast<int>(i), looks[i].nameItem, std::to_string(L));
        ASSERT_TRUE(entries);
        for (const auto& e : *entries) {
          const std::string name =
              kOrigins.at(static_cast<std::size_t>(e.indexSkinChange)) + "/" + e.nameSkinChange;
          EXPECT_TRUE(data->FindSkin(name))
              << "template " << L << ", group " << g << ", look " << i << ": " << name;
        }
      }
    }
  }
}

TEST_F(PackagedContentTest, EveryLevelSourceBakesAndEveryPackagedLevelLoads) {
  int checked = 0;
  const auto limits = LevelValidator::Limits::PlayScene(&tables.optionData);
  if (std::filesystem::is_directory(LevelSources())) {
    for (const auto& file : engine::ListFiles(LevelSources(), ".json")) {
      auto text = engine::ReadAllText(file);
      ASSERT_TRUE(text) << file;
      LevelBake::Result r = LevelBake::Bake(engine::Json::parse(*text), file.stem().string(), limits);
      EXPECT_TRUE(r.baked) << r.error;
      // The packaged template must be what the source bakes to now.
      const auto packagedFile = PackagedAssets() / "PrefabManager" / "LevelManager" / file.filename();
      auto packagedText = engine::ReadAllText(packagedFile);
      EXPECT_TRUE(packagedText) << file.filename() << " was never baked";
      if (r.baked && packagedText) {
        EXPECT_EQ(engine::Json::parse(*packagedText), *r.baked) << file.filename() << " is out of date";
      }
      ++checked;
    }
  }
  const auto packaged = PackagedAssets() / "PrefabManager" / "LevelManager";
  engine::Resources::SetRoot(PackagedAssets());
  if (std::filesystem::is_directory(packaged)) {
    for (const auto& file : engine::ListFiles(packaged, ".json")) {
      const std::string path = "PrefabManager/LevelManager/" + file.stem().string();
      EXPECT_NE(LevelLoader::Instantiate(path, limits), nullptr) << path;
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "no level sources or packaged levels yet";
}

}  // namespace
}  // namespace makeover
