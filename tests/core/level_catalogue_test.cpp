// The level catalogue: its text form, the two sources it is loaded from, and the authors' writer.

#include <gtest/gtest.h>

#include "core/CreateJsonForLevel.h"
#include "core/CreateLevel.h"
#include "core_test_support.h"
#include "platform/core/log.h"

namespace makeover::testing {
namespace {

// Checks the level catalogue from text to file: first the JSON form and its strict and lenient
// reading, then the choice between a remote text and the packaged Level.txt, then the writer that
// produces that file. The loading tests work on static state in DataParamManager, where wwwLevel
// is the remote input, createLevel the result and jsonError the mark of a bad remote text. The
// writer tests use the same fixture, so a file they write is the one a reader then loads.
CreateLevel Catalogue(std::initializer_list<CreateLevel::InfoCreateLevel> entries) {
  return CreateLevel{entries};
}

TEST(CreateLevelText, WritesWithoutSpacesAndReadsBack) {
  const CreateLevel c = Catalogue({{1, 3}, {2, 1}});
  EXPECT_EQ(c.ToJsonText(), R"({"info":[{"level":1,"prefab":3},{"level":2,"prefab":1}]})");
  EXPECT_EQ(CreateLevel::FromJsonText(c.ToJsonText(), true), c);
  EXPECT_EQ(CreateLevel{}.ToJsonText(), R"({"info":[]})");
}

// Strict reading differs from lenient reading in one point here: it refuses unknown members, in
// the catalogue or in an entry. Wrong kinds, fractions, numbers too large for an int and broken
// JSON are refused by both.
TEST(CreateLevelText, ShapesAndStrictness) {
  struct Case {
    const char* text;
    bool strictReads;
    bool lenientReads;
  };
  const Case cases[] = {
      {R"({"info":[{"prefab":2,"level":1}]})", true, true},  // any member order
      {R"({"info":[{"level":1}]})", true, true},             // a missing member keeps 0
      {R"({})", true, true},
      {R"({"info":[{"level":1,"prefab":1}],"version":2})", false, true},
      {R"({"info":[{"level":1,"prefab":1,"name":"x"}]})", false, true},
      {R"([{"level":1,"prefab":1}])", false, false},  // a bare array is not a catalogue
      {R"({"info":{"level":1}})", false, false},
      {R"({"info":[3]})", false, false},
      {R"({"info":[{"level":1,"prefab":"2"}]})", false, false},
      {R"({"info":[{"level":1,"prefab":2.5}]})", false, false},
      {R"({"info":[{"level":1,"prefab":99999999999}]})", false, false},
      {R"({"info":[{"level":1,"prefab":2})", false, false},  // not JSON
      {"", false, false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(CreateLevel::FromJsonText(c.text, true, &error).has_value(), c.strictReads) << c.text;
    EXPECT_EQ(CreateLevel::FromJsonText(c.text, false, &error).has_value(), c.lenientReads) << c.text;
  }
  // The table above checks just whether a text is read; this checks that members in reverse order
  // land in the right fields.
  EXPECT_EQ(CreateLevel::FromJsonText(R"({"info":[{"prefab":2,"level":1}]})", true), Catalogue({{1, 2}}));
}

class CatalogueLoading : public HolderTest {
 protected:
  void SetUp() override {
    // The base setup runs first because the paths below are built on its dir_.
    HolderTest::SetUp();
    std::filesystem::create_directories(dir_ / "assets" / "TextAssetManager");
    Packaged(Catalogue({{1, 1}, {2, 2}, {3, 3}}).ToJsonText());
  }
  void Packaged(const std::string& text) {
    // Opening the stream truncates the file, so a later call replaces the packaged text, and the
    // temporary closes it before the next load.
    std::ofstream(dir_ / "assets" / "TextAssetManager" / "Level.txt") << text;
  }
  // Has to match the list written in SetUp, as the tests compare loaded catalogues with it.
  const CreateLevel kPackaged = Catalogue({{1, 1}, {2, 2}, {3, 3}});
};

TEST_F(CatalogueLoading, RemoteTextThatHoldsNoCatalogueLoadsThePackagedOne) {
  for (std::optional<std::string> remote :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"[]"}}) {
    // The values are static and would carry over from the previous pass of the loop.
    DataParamManager::ResetToStartValues();
    DataParamManager::wwwLevel = remote;
    engine::LogCapture log;
    DataParamManager::LoadInfoLevelFunc();
    EXPECT_EQ(DataParamManager::createLevel, kPackaged);
    // No remote text, an empty one and "[]" count as having no remote catalogue, not as an error,
    // so the flag stays false and nothing is logged.
    EXPECT_FALSE(DataParamManager::jsonError);
    EXPECT_EQ(log.Lines(), 0) << log.Text();
  }
}

TEST_F(CatalogueLoading, AUsableRemoteCatalogueWins) {
  DataParamManager::wwwLevel = R"({"info":[{"level":1,"prefab":3}]})";
  DataParamManager::LoadInfoLevelFunc();
  EXPECT_EQ(DataParamManager::createLevel, Catalogue({{1, 3}}));
}

TEST_F(CatalogueLoading, AnUnreadableRemoteTextSticksForTheRun) {
  // The third text is sound JSON with one extra member, x, which shows that the remote text is
  // read strictly.
  for (const char* bad :
       {"{not json", R"([{"level":1,"prefab":3}])", R"({"info":[{"level":1,"prefab":3,"x":0}]})"}) {
    DataParamManager::ResetToStartValues();
    DataParamManager::wwwLevel = bad;
    DataParamManager::LoadInfoLevelFunc();
    EXPECT_TRUE(DataParamManager::jsonError) << bad;
    EXPECT_EQ(DataParamManager::createLevel, kPackaged) << bad;
    // This text is usable by itself, but the earlier failure still rules: the remote source is
    // ignored until ResetToStartValues.
    DataParamManager::wwwLevel = R"({"info":[{"level":1,"prefab":3}]})";
    DataParamManager::LoadInfoLevelFunc();
    EXPECT_EQ(DataParamManager::createLevel, kPackaged) << "still the packaged copy after " << bad;
  }
}

TEST_F(CatalogueLoading, LoadingTwiceReplacesInsteadOfAdding) {
  DataParamManager::LoadInfoLevelFunc();
  DataParamManager::LoadInfoLevelFunc();
  // Adding instead of replacing would leave six entries here rather than three.
  EXPECT_EQ(DataParamManager::createLevel, kPackaged);
}

TEST_F(CatalogueLoading, APackagedResourceWithoutCatalogueLeavesTheOldOne) {
  // Neither source holds prefab 9, so finding it afterwards proves that the load left the
  // catalogue untouched.
  DataParamManager::createLevel = Catalogue({{1, 9}});
  for (const char* text : {"", "[]", "{broken"}) {
    Packaged(text);
    DataParamManager::LoadInfoLevelFunc();
    EXPECT_EQ(DataParamManager::createLevel, Catalogue({{1, 9}})) << text;
  }
  std::filesystem::remove(dir_ / "assets" / "TextAssetManager" / "Level.txt");
  DataParamManager::LoadInfoLevelFunc();
  EXPECT_EQ(DataParamManager::createLevel, Catalogue({{1, 9}}));
}

using CatalogueWriter = CatalogueLoading;

TEST_F(CatalogueWriter, WritesOneEntryPerLevelAndTheSameFileEachTime) {
  // The writer keeps a pointer to this table, so the copy has to outlive the calls below.
  const LevelData levels = MakeTables(3, {}, {}).levelData;
  CreateJsonForLevel writer;
  writer.levelData = &levels;
  writer.catalogueFile = dir_ / "assets" / "TextAssetManager" / "Level.txt";
  const std::string expected =
      R"({"info":[{"level":1,"prefab":1},{"level":2,"prefab":2},{"level":3,"prefab":3}]})";
  ASSERT_TRUE(writer.CreateLevel());
  EXPECT_EQ(ReadFile(writer.catalogueFile), expected);
  // The second call checks that neither the file nor the working copy grows: there are still three
  // entries, not six.
  ASSERT_TRUE(writer.CreateLevel());
  EXPECT_EQ(ReadFile(writer.catalogueFile), expected);
  EXPECT_EQ(writer.tempCreateLevel, expected);

  // The reader is given no path, yet it loads what the writer just wrote, because that file is the
  // packaged Level.txt.
  CreateJsonForLevel reader;
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(reader.createLevel, writer.createLevel);
  reader.ClearLevel();
  EXPECT_TRUE(reader.createLevel.info.empty());
}

TEST_F(CatalogueWriter, LoadOfAnEmptyCatalogueKeepsTheWorkingCopy) {
  Packaged("[]");
  CreateJsonForLevel reader;
  reader.createLevel = Catalogue({{1, 4}});
  EXPECT_FALSE(reader.Load());
  EXPECT_EQ(reader.createLevel, Catalogue({{1, 4}}));
  // The text that was read replaces tempCreateLevel even though Load fails; just the parsed
  // catalogue is left as it was.
  EXPECT_EQ(reader.tempCreateLevel, "[]");
}

TEST_F(CatalogueWriter, RefusesWithoutATableOrAWritableFile) {
  CreateJsonForLevel writer;
  writer.catalogueFile = dir_ / "no such folder" / "Level.txt";
  engine::LogCapture log;
  // The first refusal comes from levelData not being set. With a table in place, the second comes
  // from the folder that does not exist, since the writer does not create it.
  EXPECT_FALSE(writer.CreateLevel());
  const LevelData levels = MakeTables(1, {}, {}).levelData;
  writer.levelData = &levels;
  EXPECT_FALSE(writer.CreateLevel());
  EXPECT_TRUE(log.Contains("could not write"));
}

}  // namespace
}  // namespace makeover::testing
