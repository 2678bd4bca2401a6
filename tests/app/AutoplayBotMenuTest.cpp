// The menu bot over the fixture rooms: it buys the first item the cash covers, or with too little cash
// the first one by video, or says there is nothing left; then it quits.

#include <gtest/gtest.h>

#include <algorithm>

#include "../meta/menu_test_support.h"
#include "app/AutoplayBotMenu.h"
#include "platform/loop/engine.h"

namespace makeover::testing::panels {
namespace {

// One row of the table: the cash and the owned flags of room 0 before the bot runs, and what both
// must be afterwards. The flags stand in item order, one for each of the four prices the test
// gives the room. The name becomes the test's suffix, so it must be unique and made of letters,
// digits or underscores.
struct MenuBotCase {
  const char* name;
  int cash;
  std::vector<bool> owned;
  std::vector<bool> ownedAfter;
  int cashAfter;
  const char* line;
};

class AutoplayMenuBotTest : public MenuTest, public ::testing::WithParamInterface<MenuBotCase> {};

TEST_P(AutoplayMenuBotTest, BuysWhatItCanThenQuits) {
  const MenuBotCase& c = GetParam();
  MakeMenuHolder(Rooms({500, 120, 250, 100}));
  Save().totalCash = c.cash;
  // Cash and owned flags are written before the bot is spawned and the menu loads, so its choice
  // starts from the case's values.
  Save().roomSave[0].unlockItems = c.owned;
  AutoplayMenuBot* bot = AutoplayMenuBot::Spawn();
  bot->printLines = false;
  GoTo("Menu");
  ASSERT_TRUE(RunUntil([bot] { return bot->done(); }, 60 * 20));
  EXPECT_TRUE(bot->succeeded());
  EXPECT_EQ(Save().roomSave[0].unlockItems, c.ownedAfter);
  EXPECT_EQ(Save().totalCash, c.cashAfter);
  const auto& lines = bot->lines();
  // The whole line must match, so a change to the bot's wording, even of its punctuation, fails
  // here.
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(c.line)), lines.end())
      << "lines: " << ::testing::PrintToString(lines);
  EXPECT_FALSE(Menu()->roomPanel && Menu()->roomPanel->IsOpen()) << "it closed the rooms panel";
  EXPECT_TRUE(engine::Engine::Current()->quitting());
}

// The prices are 500, 120, 250 and 100. With 300 cash, item 0 is too dear and item 1 is the first
// that fits, leaving 300 - 120 = 180. With 50 cash no price fits, so item 0, the first not owned,
// goes by video and the cash stays 50. With every flag set, nothing changes.
INSTANTIATE_TEST_SUITE_P(
    Records, AutoplayMenuBotTest,
    ::testing::Values(MenuBotCase{"FirstAffordable", 300, {false, false, false, true}, {false, true, false, true}, 180,
                                  "room: buying item 1 of room 0 for 120 cash (cash 300)"},
                      MenuBotCase{"ByVideo", 50, {false, false, false, true}, {true, false, false, true}, 50,
                                  "room: buying item 0 of room 0 with a video (cash 50)"},
                      MenuBotCase{"NothingLeft", 50, {true, true, true, true}, {true, true, true, true}, 50,
                                  "room: nothing left to buy in room 0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace makeover::testing::panels
