// The local receivers' files and their reader: one JSON object a line with the types kept, appended
// across runs, merged back in time order with filters; damaged lines are skipped and counted.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../core/core_test_support.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/services/analytics_file.h"
#include "platform/services/analytics_reader.h"
#include "platform/services/attribution_service.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/secondary_analytics.h"
#include "platform/store/data_folder.h"
#include "support/temp_folder.h"

namespace makeover::testing {
namespace {

class ReceiversTest : public ::testing::Test {
 protected:
  // The fixed clock makes the time text of each line predictable: a line logged before any Advance
  // reads 2024-03-15T10:00:00.000.
  void SetUp() override {
    engine::DataFolder::Set(folder_.Path());
    engine::WallClock::Set(At(2024, 3, 15, 10, 0, 0));
  }
  // Runs before folder_ is destroyed, so the engine's data folder does not go on naming a finished
  // test's folder.
  void TearDown() override {
    engine::WallClock::UseSystem();
    engine::DataFolder::Set({});
  }
  // Waits for the writer first, since a line just logged may not have reached the file when the
  // logging call returns.
  std::string Text(const char* file) {
    engine::AnalyticsWriter::WaitIdle();
    return ReadFile(folder_.Path() / "analytics" / file);
  }
  engine::test::TempFolder folder_;
};

TEST_F(ReceiversTest, ALineHoldsTimeOrderNameAndTypedParameters) {
  // The explicit std::int64_t and the 0.5 select the integer and the double type, which must come
  // back under "int" and "double" rather than as text.
  engine::PrimaryAnalytics::LogEvent("done", {{"nameLevel", std::int64_t{3}}, {"ratio", 0.5}, {"nameStep", "Wash"}});
  const std::string text = Text("primary.jsonl");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // Parsing the whole text works because the file holds a single line; a second object after it
  // would make parse throw.
  const auto line = nlohmann::json::parse(text);
  EXPECT_EQ(line["time"], "2024-03-15T10:00:00.000");
  EXPECT_TRUE(line["seq"].is_number_unsigned());
  EXPECT_EQ(line["name"], "done");
  // The parameters form a list, so this comparison also checks that they keep the order of the
  // call.
  EXPECT_EQ(line["params"], nlohmann::json::parse(
                                R"([{"key":"nameLevel","int":3},{"key":"ratio","double":0.5},{"key":"nameStep","text":"Wash"}])"));
}

TEST_F(ReceiversTest, LinesAreAppendedAcrossRunsAndReadBackMergedInTimeOrder) {
  // An older run's lines are already there.
  std::filesystem::create_directories(folder_.Path() / "analytics");
  // The stream is a temporary, closed at the end of the statement, so the older line is on disk
  // before the receiver appends to the same file.
  std::ofstream(folder_.Path() / "analytics" / "attribution.jsonl")
      << R"({"time":"2024-03-14T09:00:00.000","seq":1,"name":"af_play","params":[{"key":"af_play","text":"1"}]})" << '\n';
  engine::SecondaryAnalytics::NewDesignEvent("play", {{"nameLevel", "2"}});
  // Moves the time from 10:00:00.000 to 10:00:01.250. The next two events share that time, and the
  // one sent first is expected first in the merged list.
  engine::WallClock::Advance(1.25);
  engine::AttributionService::SendEvent("af_play", {{"af_play", "2"}});
  engine::PrimaryAnalytics::LogEvent("play_2");
  engine::AnalyticsWriter::WaitIdle();

  const auto all = engine::AnalyticsReader::Merged(folder_.Path() / "analytics");
  std::vector<std::string> seen;
  for (const auto& e : all) seen.push_back(e.line.time + " " + e.receiver + " " + e.line.name);
  EXPECT_EQ(seen, (std::vector<std::string>{"2024-03-14T09:00:00.000 attribution af_play",
                                            "2024-03-15T10:00:00.000 secondary play",
                                            "2024-03-15T10:00:01.250 attribution af_play",
                                            "2024-03-15T10:00:01.250 primary play_2"}));

  const auto onlyPrimary = engine::AnalyticsReader::Merged(folder_.Path() / "analytics", {"primary"});
  ASSERT_EQ(onlyPrimary.size(), 1u);
  EXPECT_EQ(onlyPrimary[0].line.name, "play_2");
  // An empty receiver list does not narrow the result, so "af_" alone selects the two attribution
  // lines, one from each run.
  const auto named = engine::AnalyticsReader::Merged(folder_.Path() / "analytics", {}, "af_");
  EXPECT_EQ(named.size(), 2u);
  // The quotes and the type keep the text "2" distinct from the number 2 in the printed form.
  EXPECT_EQ(engine::AnalyticsReader::Format(all[1]), "2024-03-15T10:00:00.000  secondary   play  nameLevel=\"2\" (text)");
}

TEST_F(ReceiversTest, ALineCutShortIsSkippedAndCountedAndTheRestIsRead) {
  engine::SecondaryAnalytics::NewDesignEvent("opengame_");
  engine::AnalyticsWriter::WaitIdle();
  // The text ends inside the time string, with no closing brace or line break, like a line whose
  // writing was interrupted.
  std::ofstream(folder_.Path() / "analytics" / "secondary.jsonl", std::ios::app) << R"({"time":"2024-03-15T10:0)";
  engine::ReadReport report;
  const auto lines = engine::AnalyticsReader::ReadFile(folder_.Path() / "analytics" / "secondary.jsonl", &report);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "opengame_");
  EXPECT_EQ(report.badLines, 1);
  // The report holds one note for the file, with the number of skipped lines in it, beside the
  // plain count in badLines.
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_NE(report.notes[0].find("1 line(s) skipped"), std::string::npos);
}

TEST_F(ReceiversTest, AReceiverFileThatCannotBeWrittenIsLoggedOnceAndLaterLinesGoOnceItCan) {
  // A folder under the file's name makes opening it for append fail without any change of
  // permissions.
  std::filesystem::create_directories(folder_.Path() / "analytics" / "attribution.jsonl");  // a folder in its place
  engine::LogCapture log;
  // Five failed lines give one log entry, so a lasting fault does not fill the log.
  for (int i = 0; i < 5; ++i) engine::AttributionService::SendEvent("af_play", {{"af_play", "1"}});
  engine::AnalyticsWriter::WaitIdle();
  EXPECT_EQ(log.Lines(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("cannot append to"));
  // The folder is empty, so remove succeeds and the next line creates the file. The five earlier
  // lines are not written later: af_win is the only one read back.
  std::filesystem::remove(folder_.Path() / "analytics" / "attribution.jsonl");
  engine::AttributionService::SendEvent("af_win", {{"af_win", "1"}});
  engine::AnalyticsWriter::WaitIdle();
  const auto lines = engine::AnalyticsReader::ReadFile(folder_.Path() / "analytics" / "attribution.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "af_win");
}

struct SettingsCase {
  const char* name;
  const char* text;
  bool enabled;
  const char* gameKey;
  int logLines;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SecondarySettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SecondarySettingsTest, BadSettingsAreLoggedAndTheBuiltInOnesServe) {
  const SettingsCase& c = GetParam();
  engine::LogCapture log;
  const auto s = engine::SecondaryAnalytics::ReadSettings(c.text, "test");
  EXPECT_EQ(s.enabled, c.enabled);
  EXPECT_EQ(s.gameKey, c.gameKey);
  EXPECT_EQ(log.Lines(), c.logLines) << log.Text();
}

// "Off" shows that a missing gameKey silently takes the built-in key, while a value of the wrong
// type costs one log line. In "NoPlatform" the phone's false is ignored: enabled stays true. The
// case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Receivers, SecondarySettingsTest,
    ::testing::Values(SettingsCase{"Good", R"({"desktop":{"enabled":true,"gameKey":"k1"}})", true, "k1", 0},
                      SettingsCase{"Off", R"({"desktop":{"enabled":false}})", false, "makeover-desktop", 0},
                      SettingsCase{"NotJson", "{", true, "makeover-desktop", 1},
                      SettingsCase{"NoPlatform", R"({"phone":{"enabled":false}})", true, "makeover-desktop", 1},
                      SettingsCase{"EnabledNotABool", R"({"desktop":{"enabled":"no"}})", true, "makeover-desktop", 1},
                      SettingsCase{"KeyNotText", R"({"desktop":{"gameKey":7}})", true, "makeover-desktop", 1}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace makeover::testing
