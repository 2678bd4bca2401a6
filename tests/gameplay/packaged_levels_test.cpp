/*
 * Checks the game's real content rather than a fixture: skin names generated for choices, the
 * looks that packaged levels can apply, and whether level sources still bake to the packaged
 * templates. Two asset roots are in play. SetUp points Resources at the source assets and reads
 * the option tables from there; the tests of packaged levels then switch the root to the packaged
 * folder before loading from it. The level tests walk whole folders, so a new level is covered
 * without a change here.
 */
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
// This folder may be absent, so callers test for it before listing it.
std::filesystem::path LevelSources() {
  return std::filesystem::path(MO_TEST_FIXTURES) / ".." / ".." / "levels";
}

// The 18 skin slots of the packaged character, in the order levels name them.
const std::vector<std::string> kOrigins = {
    "Body",  "Hair",  "Eyebrow",   "EyeL", "EyeR", "Face",  "Blush",    "LashCloseL", "LashCloseR",
    "LashL", "LashR", "Eyeshadow", "Top",  "Mud",  "Spots", "Lipstick", "Accessory",  "Earring"};

class PackagedContentTest : public ::testing::Test {
 protected:
  // Skeletons are loaded by paths relative to the root, so the data cache is cleared together with
  // the change of root. The tables are read from an explicit folder and stay as they are when a
  // test moves the root later.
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
  // The level number goes to GeneratedEntries as text, and groups 1 to 6 are tried for each one.
  // Group 0 is left out, and index 6 is why at least 7 groups are required above.
  for (int L : {1, 2, 3, 10}) {
    for (int g = 1; g <= 6; ++g) {
      const auto& looks = groups[static_cast<std::size_t>(g)].infoOption;
      for (std::size_t i = 0; i < looks.size(); ++i) {
        auto entries =
            DragObject::GeneratedEntries(g, static_cast<int>(i), looks[i].nameItem, std::to_string(L));
        ASSERT_TRUE(entries);
        for (const auto& e : *entries) {
          // A skin's full name is its slot's origin, a slash and the entry's name: index 1 with
          // name X looks for "Hair/X". An index outside kOrigins makes at() throw, which fails the
          // test.
          const std::string name =
              kOrigins.at(static_cast<std::size_t>(e.indexSkinChange)) + "/" + e.nameSkinChange;
          EXPECT_TRUE(data->FindSkin(name))
              << "template " << L << ", group " << g << ", look " << i << ": " << name;
        }
      }
    }
  }
}

// Each packaged level's character has every look the level can put on it: its starting looks, what
// each step puts on when it begins, and every group's skin change, including the groups the bake made
// for every look of a choice step's option group.
TEST_F(PackagedContentTest, EveryLevelsCharacterHasEveryLookItsStepsCanApply) {
  const auto packaged = PackagedAssets() / "PrefabManager" / "LevelManager";
  ASSERT_TRUE(std::filesystem::is_directory(packaged)) << packaged;
  engine::Resources::SetRoot(PackagedAssets());
  int levels = 0;
  for (const auto& file : engine::ListFiles(packaged, ".json")) {
    SCOPED_TRACE(file.filename().string());
    auto text = engine::ReadAllText(file);
    ASSERT_TRUE(text);
    const engine::Json level = engine::Json::parse(*text);
    const engine::Json* controller = nullptr;
    // The pointer refers into `level`, which is const and lives to the end of this pass of the
    // loop, so it stays valid for the checks below.
    for (const auto& c : level["components"]) {
      if (c["type"] == "LevelController") controller = &c;
    }
    ASSERT_NE(controller, nullptr);
    // The character: the object the controller's sa names, and its skeleton.
    std::string skeleton;
    // Only direct children of the level's root are searched for the character.
    for (const auto& child : level["children"]) {
      if (child["name"] != (*controller)["sa"]) continue;
      for (const auto& c : child["components"]) {
        if (c["type"] == "SkeletonRenderer") skeleton = c["skeleton"].get<std::string>();
      }
    }
    ASSERT_FALSE(skeleton.empty()) << "no character skeleton";
    auto data = engine::SkeletonRenderer::LoadData(skeleton);
    ASSERT_TRUE(data) << skeleton;
    const auto origins = (*controller)["nameSkinOrigin"].get<std::vector<std::string>>();
    const auto starting = (*controller)["nameSkinCustom"].get<std::vector<std::string>>();
    // The loop below reads one starting look per origin, so a shorter list would be read past its
    // end; extra entries are allowed.
    ASSERT_GE(starting.size(), origins.size());
    int looks = 0;
    // A failed ASSERT leaves only this lambda, not the test, so the remaining looks are still
    // checked. The range checks must come before `origins` is indexed.
    auto expectLook = [&](int slot, const std::string& name, const std::string& where) {
      ASSERT_GE(slot, 0) << where;
      ASSERT_LT(slot, static_cast<int>(origins.size())) << where;
      const std::string skin = origins[static_cast<std::size_t>(slot)] + "/" + name;
      EXPECT_TRUE(data->FindSkin(skin)) << skeleton << " has no " << skin << " (" << where << ")";
      ++looks;
    };
    for (std::size_t i = 0; i < origins.size(); ++i) expectLook(static_cast<int>(i), starting[i], "starting look");
    // A change that is not an object or has no "infoSkin" counts as no change and passes.
    auto expectChange = [&](const engine::Json& change, const std::string& where) {
      if (!change.is_object() || !change.contains("infoSkin")) return;
      for (const auto& e : change["infoSkin"]) expectLook(e["indexSkinChange"].get<int>(), e["nameSkinChange"], where);
    };
    int choices = 0;
    // Depth-first walk of the level tree with an explicit stack. It holds pointers into `level`,
    // so popping an entry or growing the stack leaves `node` valid.
    std::vector<const engine::Json*> open{&level};
    while (!open.empty()) {
      const engine::Json& node = *open.back();
      open.pop_back();
      if (node.contains("children"))
        for (const auto& child : node["children"]) open.push_back(&child);
      // This comes after the children are pushed, so a node without components still has its
      // subtree visited.
      if (!node.contains("components")) continue;
      for (const auto& c : node["components"]) {
        if (c["type"] != "DragObject") continue;
        const std::string step = node["name"].get<std::string>();
        if (c.contains("infoSkinMainBeforeAction")) expectChange(c["infoSkinMainBeforeAction"], step + " begins");
        if (c.value("stepType", 0) == 3) {
          // The baked groups of a choice: one per look of its option group.
          const int g = c.value("indexItemSelectOption", -1);
          ASSERT_TRUE(g >= 1 && g <= 6) << step;
          // Five looks in the option group, for example, need exactly five target groups on the
          // step.
          EXPECT_EQ(c["infoLstTargetObjects"].size(),
                    tables.optionData.infoItemSelectOption[static_cast<std::size_t>(g)].infoOption.size())
              << step;
          ++choices;
        }
        if (!c.contains("infoLstTargetObjects")) continue;
        for (std::size_t k = 0; k < c["infoLstTargetObjects"].size(); ++k)
          expectChange(c["infoLstTargetObjects"][k]["infoLstSkinChange"], step + " group " + std::to_string(k));
      }
    }
    // The starting looks are already counted, one per origin: with 18 origins the count stands at
    // 18 before the walk, so the steps must add at least one more.
    EXPECT_GT(looks, static_cast<int>(origins.size())) << "no step puts a look on";
    EXPECT_GT(choices, 0) << "no choice step";
    ++levels;
  }
  EXPECT_GT(levels, 0);
}

TEST_F(PackagedContentTest, EveryLevelSourceBakesAndEveryPackagedLevelLoads) {
  int checked = 0;
  // The limits are given the address of the fixture's option table, which outlives both loops.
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
      // Both sides are compared as parsed JSON, so differences in whitespace do not count as out
      // of date.
      if (r.baked && packagedText) {
        EXPECT_EQ(engine::Json::parse(*packagedText), *r.baked) << file.filename() << " is out of date";
      }
      ++checked;
    }
  }
  const auto packaged = PackagedAssets() / "PrefabManager" / "LevelManager";
  // The loader's paths are relative to the root and carry no ".json", so the root has to change
  // before the loop below.
  engine::Resources::SetRoot(PackagedAssets());
  if (std::filesystem::is_directory(packaged)) {
    for (const auto& file : engine::ListFiles(packaged, ".json")) {
      const std::string path = "PrefabManager/LevelManager/" + file.stem().string();
      EXPECT_NE(LevelLoader::Instantiate(path, limits), nullptr) << path;
      ++checked;
    }
  }
  // `checked` counts sources and packaged levels together, so the test is skipped only when
  // neither folder gave a file.
  if (checked == 0) GTEST_SKIP() << "no level sources or packaged levels yet";
}

}  // namespace
}  // namespace makeover
