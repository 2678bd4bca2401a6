// The packaged content tables: they load without a problem and hold what a first release needs.

#include <gtest/gtest.h>

#include <set>

#include "core/CreateJsonForLevel.h"
#include "core_test_support.h"
#include "platform/core/log.h"

namespace makeover::testing {
namespace {

// The source folder the build packages from, so these checks do not wait for the asset copy.
const std::filesystem::path kAssets =
    std::filesystem::path(MO_TEST_FIXTURES).parent_path().parent_path() / "assets";

// Loads the packaged tables anew for each test and keeps what was logged meanwhile, so a test can
// check the content and the loading separately.
class PackagedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The capture must exist before the load to catch its messages, and it ends with SetUp, so its
    // text is copied into loadLog_.
    engine::LogCapture log;
    tables_ = ContentTables::LoadFromFolder(kAssets / "Data");
    loadLog_ = log.Text();
  }
  ContentTables tables_;
  std::string loadLog_;
};

TEST_F(PackagedContent, LoadsWithoutAProblem) {
  EXPECT_EQ(loadLog_, "");
  // CheckReferences removes the broken references it finds from the tables it is called on, so it
  // gets a copy and the loaded tables stay as they were read.
  ContentTables copy = tables_;
  EXPECT_TRUE(copy.CheckReferences().empty());
}

TEST_F(PackagedContent, OptionGroupsZeroToSix) {
  const auto& groups = tables_.optionData.infoItemSelectOption;
  ASSERT_EQ(groups.size(), 7u);
  std::set<TYPERESOURCE> kinds;
  std::set<int> levels;
  std::set<std::string> names;
  for (const auto& g : groups) {
    EXPECT_FALSE(g.nameItem.empty());
    EXPECT_GE(g.infoOption.size(), 5u) << g.nameItem;
    EXPECT_LE(g.infoOption.size(), 10u) << g.nameItem;
    EXPECT_EQ(g.infoOption.front().typeUnlock, TYPERESOURCE::NONE)
        << g.nameItem << " starts with a free look";
    EXPECT_LE(g.infoOption.front().level, 1) << g.nameItem;
    for (const auto& look : g.infoOption) {
      // One set serves all the groups, so a name used in two different groups fails just like one
      // repeated within a group.
      EXPECT_TRUE(names.insert(look.nameItem).second) << "skin names are unique: " << look.nameItem;
      EXPECT_FALSE(look.sprite.empty()) << look.nameItem;
      // The last level itself is allowed: with six levels a look may name 6, but not 7.
      EXPECT_LE(look.level, static_cast<int>(tables_.levelData.infoLevel.size())) << look.nameItem;
      kinds.insert(look.typeUnlock);
      levels.insert(look.level);
      if (look.typeUnlock == TYPERESOURCE::CASH || look.typeUnlock == TYPERESOURCE::STAR) {
        EXPECT_GT(look.price, 0) << look.nameItem;
      }
    }
  }
  EXPECT_EQ(kinds.size(), 5u) << "every way of having a look is used";
  EXPECT_GE(levels.size(), 5u) << "looks open up across the levels";
}

TEST_F(PackagedContent, LevelsRoomsAndDays) {
  EXPECT_GE(tables_.levelData.infoLevel.size(), 6u);
  const auto& rooms = tables_.roomData.lstRoomData;
  // ASSERT, since the next line reads rooms[0].
  ASSERT_GE(rooms.size(), 3u);
  EXPECT_GE(rooms[0].info.size(), 6u) << "the start gives items 3, 4 and 5 of the first room";
  for (const auto& room : rooms) {
    EXPECT_FALSE(room.nameRoom.empty());
    for (const auto& item : room.info) EXPECT_GT(item.price, 0) << item.nameItem;
  }
  ASSERT_EQ(tables_.dailyData.infoDaily.size(), 7u);
  for (const auto& day : tables_.dailyData.infoDaily) EXPECT_GT(day.cashReward, 0);
}

TEST_F(PackagedContent, PackagedCatalogueIsTheWritersOutputForTheLevelTable) {
  CreateJsonForLevel writer;
  writer.levelData = &tables_.levelData;
  // The writer's file goes to the temporary folder, so the packaged catalogue is only read. The
  // comparison uses the text the writer keeps in memory and is exact to the byte.
  const auto scratch = std::filesystem::temp_directory_path() / "mo-gamedata-catalogue.txt";
  writer.catalogueFile = scratch;
  ASSERT_TRUE(writer.CreateLevel());
  EXPECT_EQ(ReadFile(kAssets / "TextAssetManager" / "Level.txt"), writer.tempCreateLevel)
      << "run: makeover-levels create";
  std::filesystem::remove(scratch);
}

TEST_F(PackagedContent, SettingsFileIsReadable) {
  // Only the log is judged here: a setting that cannot be read would be named in it, whatever
  // value took its place.
  engine::LogCapture log;
  DataManagerSettings::LoadFromFile(kAssets / "Data" / "DataManagerSettings.json");
  EXPECT_EQ(log.Text(), "");
}

TEST(ContentTableReading, BadMembersAreNamedAndBrokenReferencesLeftOut) {
  // A bad member costs only itself: the look with the price "x" stays in the list and keeps its
  // level 2. The kind may be given as a name or a number, so "CASH" and 4 (STAR) are read while 7
  // is reported. That makes two problems, each named by its path.
  std::vector<std::string> problems;
  const OptionData options = OptionData::FromJson(nlohmann::json::parse(R"({"infoItemSelectOption":[
      {"nameItem":"Hair","infoOption":[{"nameItem":"a","typeUnlock":"CASH","price":"x","level":2},
                                       {"nameItem":"b","typeUnlock":7},
                                       {"nameItem":"c","typeUnlock":4,"price":3}]}]})"),
                                                  &problems);
  ASSERT_EQ(options.infoItemSelectOption.size(), 1u);
  const auto& looks = options.infoItemSelectOption[0].infoOption;
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_EQ(looks[0].typeUnlock, TYPERESOURCE::CASH);
  EXPECT_EQ(looks[0].level, 2);
  EXPECT_EQ(looks[2].typeUnlock, TYPERESOURCE::STAR);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("infoOption[0].price"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("infoOption[1].typeUnlock"), std::string::npos) << problems[1];

  // Two levels and one group of two looks. Of the daily pairs (group, look) only {0, 1} exists:
  // {0, 2} is past the last look, while {1, 0} and {-1, 0} name no group. The fourth finding is
  // look "b", which asks for level 5 of 2.
  ContentTables t = MakeTables(2, {{Look("a"), Look("b", TYPERESOURCE::NONE, 5)}}, {6}, 2);
  t.dailyData.infoDaily[0].info = {{0, 1}, {0, 2}, {1, 0}, {-1, 0}};
  const auto found = t.CheckReferences();
  EXPECT_EQ(t.dailyData.infoDaily[0].info, (std::vector<DailyData::InfoDaily::Info>{{0, 1}}));
  EXPECT_EQ(found.size(), 4u) << "three daily looks and one look level past the last level";
}

TEST(ContentTableReading, MissingOrBrokenFilesGiveEmptyTables) {
  const auto folder = std::filesystem::temp_directory_path() / "mo-gamedata-no-tables";
  std::filesystem::create_directories(folder);
  // The stream is a temporary, so the file is written and closed before the load. It breaks off
  // inside the array, while OptionData.json is not made at all: the two cases are logged
  // differently, yet both leave an empty table.
  std::ofstream(folder / "LevelData.json") << "{\"infoLevel\": [";
  engine::LogCapture log;
  const ContentTables t = ContentTables::LoadFromFolder(folder);
  EXPECT_TRUE(t.levelData.infoLevel.empty());
  EXPECT_TRUE(t.optionData.infoItemSelectOption.empty());
  EXPECT_TRUE(log.Contains("LevelData.json is not JSON"));
  EXPECT_TRUE(log.Contains("OptionData.json is missing"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace makeover::testing
