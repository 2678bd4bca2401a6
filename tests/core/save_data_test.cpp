/*
 * Checks how the saved record turns into JSON text and back. Writing must give a fixed member
 * order and number form, and reading must put the same values back. Reading has two stages:
 * FromJsonText rejects text that is not a JSON object and replaces members of the wrong kind with
 * fresh values, then ResetOutOfRange checks indices and codes against the table sizes it is given.
 * Both stages add to a list of problems whose entries begin with the path of the member, and the
 * tests match on that beginning.
 */
#include "core/SaveData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.h"

namespace makeover::testing {
namespace {

// Makes the inside of a JSON array without brackets or a trailing comma: 3 gives
// "false,false,false" and 0 gives an empty string.
std::string Falses(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? ",false" : "false";
  return s;
}

// Fills the record with values that are easy to lose on the way: negative cash, empty lists, a
// group without a name, lists of different lengths and a very small volume.
SaveData Rich() {
  SaveData s;
  s.offmusic = true;
  s.rated = true;
  s.session = 7;
  s.countShowVideo = 3;
  s.showTut = 2;
  s.totalCash = -40;
  s.currentRoomBG = 1;
  s.currentDay = 4;
  s.oldDay = At(2025, 12, 31);
  s.pushEventTimePlaying = {true, false, true};
  s.unlockLevel = {2, 2, 1, 0};
  s.playAnimUnlockLevel = {true, true, false, false};
  // The space after \x01 matters: c, a and f are hex digits, so without it the compiler would read
  // them as part of the escape. The text covers a tab, quotes, a backslash, a control byte and a
  // two-byte UTF-8 letter.
  s.typeUser = "tab\t\"quoted\" \\ \x01 caf\xC3\xA9";
  s.optionSave = {{"Hair", {2, 1, 0}, {0, 0, 0}}, {"", {}, {}}};
  s.roomSave = {{{true, false}, 2}, {{}, 0}};
  s.dailySave.takeReward = {true, false};
  s.soundVolume = 0.25;
  s.musicVolume = 1e-7;
  return s;
}

// Compares the whole text, so a new, renamed or moved member has to be changed here as well. An
// unset typeUser is written as null, and the whole number 2 as 2.0.
TEST(SaveDataForm, WritesMembersInDeclaredOrderWithTheStoredValueForms) {
  SaveData s;
  // Fixed by hand, because the full text includes the date.
  s.oldDay = At(2024, 3, 15);
  s.session = 1;
  s.pushEventTimePlaying.assign(2, false);
  s.unlockLevel = {1, 0};
  s.soundVolume = 2;
  s.musicVolume = 0.5;
  EXPECT_EQ(
      s.ToJsonText(),
      "{\"offmusic\":false,\"offsound\":false,\"offvibra\":false,\"rated\":false,\"showGDPR\":false,"
      "\"session\":1,\"countShowInter\":0,\"countShowVideo\":0,\"showTut\":0,\"totalCash\":0,\"totalStar\":0,"
      "\"currentRoomBG\":0,\"currentDay\":0,\"oldDay\":\"03/15/2024 00:00:00\","
      "\"pushEventTimePlaying\":[false,false],\"pushEventTimePlayingmorethantwentyfive\":false,"
      "\"unlockLevel\":[1,0],\"playAnimUnlockLevel\":[],\"typeUser\":null,\"optionSave\":[],\"roomSave\":[],"
      "\"dailySave\":{\"takeReward\":[]},\"soundVolume\":2.0,\"musicVolume\":0.5}");
}

TEST(SaveDataForm, DoublesAlwaysCarryAPointOrAnExponent) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case c : {Case{1, "1.0"}, Case{0, "0.0"}, Case{-0.0, "-0.0"}, Case{0.1, "0.1"},
                       Case{1e21, "1e+21"}, Case{1e-7, "1e-07"}, Case{123456789, "123456789.0"}}) {
    SaveData s;
    s.soundVolume = c.value;
    const std::string text = s.ToJsonText();
    // The comma after the number makes the match exact; without it, 0.1 would also be found in
    // 0.12.
    EXPECT_NE(text.find(std::string("\"soundVolume\":") + c.text + ","), std::string::npos) << text;
    // Since -0.0 equals 0.0 in this comparison, the sign of zero is checked only by the text
    // above.
    EXPECT_EQ(SaveData::FromJsonText(text)->soundVolume, c.value);
  }
}

TEST(SaveDataForm, RoundTripsEveryField) {
  const SaveData s = Rich();
  std::vector<std::string> problems;
  auto back = SaveData::FromJsonText(s.ToJsonText(), &problems);
  ASSERT_TRUE(back);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(*back, s);
}

// 0xFF can't occur in UTF-8 and 0xC3 lacks its second byte, so each becomes the three-byte
// replacement character U+FFFD. The two good letters stay.
TEST(SaveDataForm, BrokenTextBytesAreReplacedSoTheRecordStaysReadable) {
  SaveData s;
  s.typeUser = std::string("ok\xFF\xC3", 4);
  auto back = SaveData::FromJsonText(s.ToJsonText());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->typeUser, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(SaveDataRead, MembersByNameInAnyOrderAndMissingOnesStayFresh) {
  std::vector<std::string> problems;
  auto s = SaveData::FromJsonText(
      R"({"musicVolume":0,"totalCash":55,"unknownMember":[1,2],"dailySave":{"takeReward":[true]},"session":3})",
      &problems);
  ASSERT_TRUE(s);
  EXPECT_TRUE(problems.empty()) << "members the record does not have are ignored";
  EXPECT_EQ(s->totalCash, 55);
  EXPECT_EQ(s->session, 3);
  EXPECT_EQ(s->musicVolume, 0.0) << "an integer is accepted for a double";
  EXPECT_EQ(s->soundVolume, 1.0) << "a missing member keeps its fresh value";
  EXPECT_EQ(s->dailySave.takeReward, std::vector<bool>{true});
  EXPECT_FALSE(s->typeUser);
}

TEST(SaveDataRead, NotJsonOrNotARecordIsUnreadable) {
  // Covers cut-off text, valid JSON that is not an object, and a complete object followed by an
  // extra brace. The error text must be filled in for each.
  for (const char* text : {"{", "not json", "42", "\"text\"", "[1,2]", "null", "{\"a\":1}}"}) {
    std::string error;
    EXPECT_FALSE(SaveData::FromJsonText(text, nullptr, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// Values are not bent to fit: 2.5 is not cut to 2, 99999999999 does not wrap into an int, and 1 is
// not taken as true. The rest of the record still loads.
TEST(SaveDataRead, WrongKindsKeepTheFreshValueAndAreNamed) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {R"({"totalCash":"lots"})", "savedata.totalCash"},
      {R"({"totalCash":2.5})", "savedata.totalCash"},
      {R"({"session":99999999999})", "savedata.session"},
      {R"({"offmusic":1})", "savedata.offmusic"},
      {R"({"soundVolume":"loud"})", "savedata.soundVolume"},
      {R"({"oldDay":"2024-03-15"})", "savedata.oldDay"},
      {R"({"typeUser":5})", "savedata.typeUser"},
      {R"({"unlockLevel":{"a":1}})", "savedata.unlockLevel"},
      {R"({"optionSave":"x"})", "savedata.optionSave"},
      {R"({"dailySave":[]})", "savedata.dailySave"},
  };
  const SaveData fresh;
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    auto s = SaveData::FromJsonText(c.text, &problems);
    ASSERT_TRUE(s) << c.text;
    ASSERT_EQ(problems.size(), 1u) << c.text;
    // Searching backwards from position 0 can match only at the start, so this means "begins with
    // the field path".
    EXPECT_EQ(problems[0].rfind(c.field, 0), 0u) << problems[0];
    // Made equal first, so the comparison below speaks for the other members and does not depend
    // on the fresh date.
    s->oldDay = fresh.oldDay;
    EXPECT_EQ(*s, fresh) << c.text;
  }
}

// A bad element is replaced, not removed, so later entries keep their index: level 2 still reads 1
// after "x" becomes 0. The string, the 7 and the null give the three problems.
TEST(SaveDataRead, ABadListElementReadsAsItsFreshValueInPlace) {
  std::vector<std::string> problems;
  auto s = SaveData::FromJsonText(R"({"unlockLevel":[2,"x",1],"roomSave":[7,{"unlockItems":[true,null]}]})",
                                  &problems);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->unlockLevel, (std::vector<int>{2, 0, 1}));
  ASSERT_EQ(s->roomSave.size(), 2u);
  EXPECT_EQ(s->roomSave[0], SaveData::RoomSave{});
  EXPECT_EQ(s->roomSave[1].unlockItems, (std::vector<bool>{true, false}));
  EXPECT_EQ(problems.size(), 3u);
}

TEST(SaveDataRead, OutOfRangeIndicesAndCodesGoBackToFresh) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {R"({"currentRoomBG":3})", "savedata.currentRoomBG"},
      {R"({"currentRoomBG":-1})", "savedata.currentRoomBG"},
      {R"({"currentDay":7})", "savedata.currentDay"},
      {R"({"currentDay":-2})", "savedata.currentDay"},
      {R"({"showTut":4})", "savedata.showTut"},
      {R"({"showTut":-1})", "savedata.showTut"},
      {R"({"unlockLevel":[3]})", "savedata.unlockLevel[0]"},
      {R"({"optionSave":[{"unlock":[-1]}]})", "savedata.optionSave[0].unlock[0]"},
  };
  for (const Case& c : cases) {
    // These values have the right kind, so reading accepts them; the range check is a separate
    // call because it needs the table sizes.
    auto s = SaveData::FromJsonText(c.text);
    ASSERT_TRUE(s);
    std::vector<std::string> problems;
    // With 3 rooms and 7 days the highest valid indices are 2 and 6, so 3 and 7 are the first
    // values refused.
    s->ResetOutOfRange({/*rooms=*/3, /*dailyDays=*/7}, &problems);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_EQ(problems[0].rfind(c.field, 0), 0u) << problems[0];
    EXPECT_EQ(s->currentRoomBG, 0);
    EXPECT_EQ(s->currentDay, 0);
    EXPECT_EQ(s->showTut, 0);
    for (int e : s->unlockLevel) EXPECT_EQ(e, 0);
  }
}

// The largest allowed values must pass without a problem, and lists of 8 and 40 entries must not
// be shortened.
TEST(SaveDataRead, InRangeValuesAndLongListsAreKept) {
  auto s = SaveData::FromJsonText(
      R"({"currentRoomBG":2,"currentDay":6,"showTut":3,"unlockLevel":[2,1,0,0,0,0,0,0],"pushEventTimePlaying":[)" +
      Falses(40) + "]}");
  ASSERT_TRUE(s);
  std::vector<std::string> problems;
  s->ResetOutOfRange({3, 7}, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s->currentRoomBG, 2);
  EXPECT_EQ(s->currentDay, 6);
  EXPECT_EQ(s->showTut, 3);
  EXPECT_EQ(s->unlockLevel.size(), 8u);
  EXPECT_EQ(s->pushEventTimePlaying.size(), 40u);
}

}  // namespace
}  // namespace makeover::testing
