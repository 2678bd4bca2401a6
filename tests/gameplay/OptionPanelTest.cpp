/*
 * Checks how the panel of selectable looks draws, sells, lends and scrolls its slots, using one
 * fixed list of twelve looks and one matching save record. A test opens the panel with
 * StartWithLooks, usually overwrites the record with SetRecord, gets a slot from SlotAt or
 * ShowSlot, and then taps it or calls its button method directly. Results are read back from the
 * slot's objects and texts, from the saved states, cash and worn look, and from counts of clicks,
 * sounds, popups and video requests. Waits and scrolls are measured in stepped frames, 60 to the
 * second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "option_panel_test_support.h"

namespace makeover::testing {
namespace {

using T = TYPERESOURCE;

// Group 0 of the tests: one look per row of the slot display table. Levels 1 and 2 are reached
// (unlockLevel {2, 1, 0, 0}), levels 3 and 4 are not; the player has 150 cash.
std::vector<OptionData::Info> TableLooks() {
  // The arguments are name, price type, price and required level. A look's position here is its
  // index in kTableStates and kTable, so inserting or reordering a row means changing those two as
  // well.
  return {
      Look("Owned", T::NONE, 0, 0),        // 0
      Look("Trial", T::VIDEO, 0, 3),       // 1
      Look("CashExact", T::CASH, 150, 1),  // 2
      Look("CashShort", T::CASH, 151, 1),  // 3
      Look("Video", T::VIDEO, 0, 2),       // 4
      Look("Iap", T::IAP, 2.99f, 1),       // 5
      Look("Star", T::STAR, 5, 1),         // 6
      Look("NoneLocked", T::NONE, 0, 1),   // 7
      Look("CashTry", T::CASH, 300, 3),    // 8
      Look("StarTry", T::STAR, 4, 3),      // 9
      Look("VideoOwned", T::VIDEO, 0, 2),  // 10
      Look("StarHalf", T::STAR, 2.5f, 2),  // 11
  };
}
// One state per look: 0 is locked, 1 is on trial and 2 is owned. Looks 0 and 10 are owned and look
// 1 is on trial.
const std::vector<int> kTableStates{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
// Entry i belongs to level i + 1, and a value above 0 means reached. A look of level 2 reads entry
// 1, which is 1, while a look of level 3 reads entry 2, which is 0.
const std::vector<int> kProgress{2, 1, 0, 0};
// Sits between the prices of looks 2 and 3: 150 is affordable and 151 is not.
constexpr int kCash = 150;

// The price frame a slot shows. At most one is on at a time, and None means that all four are off.
enum class Frame { None, Cash, Video, Iap, Star };
// The Try variants belong to looks whose level is not reached. Unlock and TryUnlock go with the
// unlocked group of objects, Lock and TryLock with the locked group.
enum class Banner { Unlock, TryUnlock, Lock, TryLock };

// What one look must show. The number is compared only when the cash or star frame is expected,
// and the level only for a try banner, so the other rows leave them empty.
struct Row {
  int look;
  Banner banner;
  const char* caption;
  Frame frame;
  const char* number;  // the cash or star label when its frame shows
  const char* level;   // the level label of the try banners
  int frameSprite;     // element of `bouders`
};

// A price the player cannot pay turns into the video frame: look 3 costs 151 against 150 cash. An
// unreached level does the same for looks 8 and 9, whatever their price type. Only the owned looks
// 0 and 10 use frame sprite 0; the trial look 1 already uses sprite 1. A half star keeps its
// fraction, so 2.5 reads "2.5" while 5 reads "5".
const Row kTable[] = {
    {0, Banner::Unlock, "GET", Frame::None, "", "", 0},
    {1, Banner::TryUnlock, "TRY", Frame::None, "", "Lv. 3", 1},
    {2, Banner::Lock, "GET", Frame::Cash, "150", "", 1},
    {3, Banner::Lock, "GET", Frame::Video, "", "", 1},
    {4, Banner::Lock, "GET", Frame::Video, "", "", 1},
    {5, Banner::Lock, "GET", Frame::Iap, "", "", 1},
    {6, Banner::Lock, "GET", Frame::Star, "5", "", 1},
    {7, Banner::Lock, "GET", Frame::None, "", "", 1},
    {8, Banner::TryLock, "TRY", Frame::Video, "", "Lv. 3", 1},
    {9, Banner::TryLock, "TRY", Frame::Video, "", "Lv. 3", 1},
    {10, Banner::Unlock, "GET", Frame::None, "", "", 0},
    {11, Banner::Lock, "GET", Frame::Star, "2.5", "", 1},
};

// A null object counts as off, so an expectation of false also passes when the object is missing.
// Only the object's own flag is read: a hidden parent does not change the answer.
bool On(engine::GameObject* o) { return o && o->activeSelf(); }

TEST_F(OptionPanelTest, EverySlotStateShowsItsGroupBannerCaptionPriceFrameAndFrameSprite) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  // A lone slot under the HUD draws every look the way the panel's slots do.
  SlotSelectOption* slot = SlotSelectOption::Create(&hud->transform(), {180, 226});
  // The same slot is redrawn for each row, so anything left over from the row before shows up as a
  // failure. Going from row 1 to row 2, for example, must switch off the whole unlocked group.
  for (const Row& row : kTable) {
    SCOPED_TRACE("look " + std::to_string(row.look));
    slot->SetData(row.look);
    // A trial look counts as unlocked here although its saved state is 1 and not 2.
    const bool unlocked = row.banner == Banner::Unlock || row.banner == Banner::TryUnlock;
    EXPECT_EQ(On(slot->unlockObj), unlocked);
    EXPECT_EQ(On(slot->lockObj), !unlocked);
    EXPECT_EQ(On(slot->unlockBanner), row.banner == Banner::Unlock);
    EXPECT_EQ(On(slot->tryUnlockBanner), row.banner == Banner::TryUnlock);
    EXPECT_EQ(On(slot->lockBanner), row.banner == Banner::Lock);
    EXPECT_EQ(On(slot->tryLockBanner), row.banner == Banner::TryLock);
    EXPECT_EQ((unlocked ? slot->unlockBtnText : slot->lockBtnText)->text(), row.caption);
    EXPECT_EQ(On(slot->bouderCash), row.frame == Frame::Cash);
    EXPECT_EQ(On(slot->bouderVideo), row.frame == Frame::Video);
    EXPECT_EQ(On(slot->bouderIAP), row.frame == Frame::Iap);
    EXPECT_EQ(On(slot->bouderStar), row.frame == Frame::Star);
    if (row.frame == Frame::Cash) {
      EXPECT_EQ(slot->numberCashText->text(), row.number);
    }
    if (row.frame == Frame::Star) {
      EXPECT_EQ(slot->numberStarText->text(), row.number);
    }
    if (row.banner == Banner::TryUnlock) {
      EXPECT_EQ(slot->tryUnlockRequireText->text(), row.level);
    }
    if (row.banner == Banner::TryLock) {
      EXPECT_EQ(slot->tryLockRequireText->text(), row.level);
    }
    // The checked access throws if the sprite list is shorter than the table expects, instead of
    // reading past its end.
    EXPECT_EQ(slot->bouder->sprite(), slot->bouders.at(static_cast<std::size_t>(row.frameSprite)));
    EXPECT_TRUE(On(slot->get)) << "no look is worn yet";
    EXPECT_FALSE(On(slot->selected));
    EXPECT_TRUE(On(slot->iconVideo));
  }
}

TEST_F(OptionPanelTest, TheWornLookIsLiftedAndMarkedAndTappingItAgainDoesNothing) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  SlotSelectOption* owned = SlotAt(0);
  SlotSelectOption* other = SlotAt(2);
  ASSERT_NE(owned, nullptr);
  ASSERT_NE(other, nullptr);
  TapUi(owned->container ? &owned->container->gameObject() : nullptr);
  ASSERT_EQ(Worn(), 0);
  EXPECT_TRUE(On(owned->selected));
  EXPECT_FALSE(On(owned->get));
  // Wearing a look raises its frame by 20 local units; the slots that are not worn stay at 0.
  EXPECT_EQ(owned->bouder->transform().localPosition().y, 20);
  EXPECT_FALSE(On(other->selected)) << "every visible slot redrew";
  EXPECT_TRUE(On(other->get));
  EXPECT_EQ(other->bouder->transform().localPosition().y, 0);

  // A scroll lasts one second at most, which is 60 frames, so 70 frames outlast it. Without the
  // wait, the AutoScrolling check below could see the scroll of the first tap.
  eng_->StepFrames(70);  // the tap's scroll is over
  // Both counts are taken after the first tap, so only what the second press adds can make the
  // comparisons fail.
  const int clicks = Clicks();
  const auto plays = engine::AudioLog::Entries().size();
  owned->BtnSelectOption();
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_EQ(engine::AudioLog::Entries().size(), plays) << "no sound at all";
  EXPECT_FALSE(panel->AutoScrolling());
  EXPECT_EQ(State(0), 2);

  // Buying another look moves the marker: the old worn slot drops back.
  other->BtnSelectOption();
  // Look 2 costs exactly the 150 cash in the record, so this press buys it and wears it without a
  // video.
  ASSERT_EQ(Worn(), 2);
  EXPECT_FALSE(On(owned->selected));
  EXPECT_TRUE(On(owned->get));
  EXPECT_EQ(owned->bouder->transform().localPosition().y, 0);
  EXPECT_TRUE(On(other->selected));
  EXPECT_EQ(other->bouder->transform().localPosition().y, 20);
}

TEST_F(OptionPanelTest, ACashLookIsBoughtAtExactlyItsPrice) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  SlotSelectOption* slot = SlotAt(2);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(On(slot->bouderCash));
  TapUi(&slot->container->gameObject());
  // 150 minus 150 leaves 0: the comparison of cash with price must accept equality.
  EXPECT_EQ(holder->SaveData().totalCash, 0);
  EXPECT_EQ(State(2), 2);
  EXPECT_EQ(Worn(), 2) << "the bought look goes on at once";
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(On(slot->unlockObj));
  EXPECT_TRUE(On(slot->selected));
  // With no cash left the dearer look offers its video frame.
  SlotSelectOption* dear = SlotAt(3);
  ASSERT_NE(dear, nullptr);
  // The frame was chosen again after the purchase: the price of 151 is now compared with 0 cash.
  EXPECT_TRUE(On(dear->bouderVideo));
}

TEST_F(OptionPanelTest, ALookOneCashTooDearIsUnlockedByTheVideoWithoutTakingCash) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  SlotSelectOption* slot = SlotAt(3);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(On(slot->bouderVideo));
  TapUi(&slot->container->gameObject());
  // The placement name is recorded when the video is requested, so it proves the request before
  // any reward has arrived.
  EXPECT_EQ(AdsManager::instance->lastPlacement(), "UnlockOption");
  EXPECT_EQ(State(3), 0) << "locked until the video's reward";
  PlayVideoThrough(*eng_);
  // The video replaces the price completely. The 150 cash stays whole instead of being used as a
  // part payment towards 151.
  EXPECT_EQ(holder->SaveData().totalCash, kCash);
  EXPECT_EQ(State(3), 2);
  EXPECT_EQ(Worn(), 3);
}

TEST_F(OptionPanelTest, AVideoForALookWhoseLevelIsNotReachedPutsItOnTrial) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  // Look 8 costs 300, so 1000 would cover it. Only its level, 3, stands in the way.
  holder->SaveData().totalCash = 1000;  // cash never buys a look before its level
  SlotSelectOption* slot = ShowSlot(8);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(On(slot->tryLockBanner));
  slot->BtnSelectOption();
  PlayVideoThrough(*eng_);
  EXPECT_EQ(holder->SaveData().totalCash, 1000);
  // The reward gives state 1 and not 2, because level 3 is still unreached. The same video for
  // look 3, whose level is reached, gives 2.
  EXPECT_EQ(State(8), 1);
  EXPECT_EQ(Worn(), 8);
  EXPECT_TRUE(On(slot->unlockObj));
  EXPECT_TRUE(On(slot->tryUnlockBanner));
  EXPECT_EQ(slot->unlockBtnText->text(), "TRY");
  EXPECT_EQ(slot->tryUnlockRequireText->text(), "Lv. 3");

  // Another look, then back to the trial look: it is worn again without a video or cash.
  gm->ChangeSkinForSelectOption(0);
  ASSERT_EQ(Worn(), 0);
  // Overwrites the last placement with a marker name. If the next press asked for a video, the
  // placement would no longer read "Other".
  AdsManager::instance->ShowVideoAds({}, "Other");
  slot->BtnSelectOption();
  EXPECT_EQ(Worn(), 8);
  EXPECT_EQ(AdsManager::instance->lastPlacement(), "Other");
  EXPECT_EQ(State(8), 1);
}

TEST_F(OptionPanelTest, ALookTakenFromThePanelMakesTheStepsTargetTappable) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  // A press and its release in the world make one tap. The same point is tapped again after a look
  // is chosen, so the choice is what makes the difference.
  TouchWorld({0, 1}, true);
  ReleaseWorld({0, 1});
  ASSERT_FALSE(Shown(hud->btnNext)) << "before the first choice a tap finds nothing";
  SlotSelectOption* slot = ShowSlot(0);  // owned
  ASSERT_NE(slot, nullptr);
  TapUi(&slot->container->gameObject());
  // Compares with the index stored in the look itself, since a slot's place in the list and its
  // look's index can differ.
  ASSERT_EQ(Worn(), slot->Look()->index);
  TouchWorld({0, 1}, true);
  ReleaseWorld({0, 1});
  EXPECT_TRUE(Shown(hud->btnNext));
  TapUi(hud->btnNext);
  EXPECT_FALSE(panelObject->activeSelf()) << "next closes the panel";
}

TEST_F(OptionPanelTest, WithoutAnAdManagerAVideoLookStaysLockedAndSaysSo) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  engine::GameObject::Destroy(&AdsManager::instance->gameObject());
  // The frame is stepped before the test relies on the manager being gone, and the assertion
  // confirms that its instance pointer was cleared.
  eng_->Step();
  ASSERT_EQ(AdsManager::instance, nullptr);
  SlotSelectOption* slot = ShowSlot(4);
  ASSERT_NE(slot, nullptr);
  slot->BtnSelectOption();
  EXPECT_EQ(State(4), 0);
  // A worn index of -1 means that no look is worn.
  EXPECT_EQ(Worn(), -1);
  EXPECT_EQ(RecordingPopup::shown, (std::vector<std::string>{"Ads Not Available"}));
}

TEST_F(OptionPanelTest, ASlotWhoseEntryIsNoLongerInTheListIsHiddenAndOffersNothing) {
  StartWithLooks(TableLooks());
  SlotSelectOption* slot = SlotAt(5);
  ASSERT_NE(slot, nullptr);
  // Shrinks the list from 12 entries to 3 under a slot that already exists, so index 5 now points
  // past the end.
  holder->GetInfoSelectOption().resize(3);
  slot->SetData(5);
  EXPECT_FALSE(slot->container->gameObject().activeSelf());
  // Called directly because the hidden container cannot be tapped. The press must stop before the
  // click sound, which is why the count below is 0.
  slot->BtnSelectOption();
  EXPECT_EQ(Clicks(), 0);
  EXPECT_TRUE(RecordingPopup::shown.empty());
}

TEST_F(OptionPanelTest, TapsOnStarAndShopLooksGrantNothing) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  // Sets a marker placement. It must survive all four presses, which shows that none of them asked
  // for a video.
  AdsManager::instance->ShowVideoAds({}, "Before");
  SlotSelectOption* shop = ShowSlot(5);
  ASSERT_NE(shop, nullptr);
  shop->BtnSelectOption();  // IAP, level reached
  EXPECT_EQ(RecordingPopup::shown, (std::vector<std::string>{"Not Available"}));
  SlotSelectOption* star = ShowSlot(6);
  ASSERT_NE(star, nullptr);
  star->BtnSelectOption();  // STAR, level reached
  SlotSelectOption* starTry = ShowSlot(9);
  ASSERT_NE(starTry, nullptr);
  starTry->BtnSelectOption();  // STAR, level not reached: no video either
  SlotSelectOption* none = ShowSlot(7);
  ASSERT_NE(none, nullptr);
  none->BtnSelectOption();  // NONE, level reached but not owned: nothing to do
  EXPECT_EQ(State(5), 0);
  EXPECT_EQ(State(6), 0);
  EXPECT_EQ(State(9), 0);
  EXPECT_EQ(State(7), 0);
  EXPECT_EQ(Worn(), -1);
  EXPECT_EQ(AdsManager::instance->lastPlacement(), "Before") << "no video was offered";
  // The one popup comes from the shop look; the star presses and the unowned free look show no
  // message.
  EXPECT_EQ(RecordingPopup::shown.size(), 1u);
  EXPECT_EQ(Clicks(), 4) << "the buttons still click";
}

TEST_F(OptionPanelTest, CellsAreNamedByTheirSlotsAndSlotsPastTheEndAreHidden) {
  auto looks = TableLooks();
  // Four looks at three slots to a cell need two cells. The second holds look 3 and two slots with
  // nothing to show.
  looks.resize(4);
  StartWithLooks(looks);
  auto cells = panel->scroller->ActiveCellViews();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].second->name(), "Cell 0 to 2");
  // The name follows the cell's slot range, not the looks present, so it says 5 although the last
  // look is 3.
  EXPECT_EQ(cells[1].second->name(), "Cell 3 to 5");
  auto* row = cells[1].second->GetComponent<ManagerSlotOption>();
  ASSERT_EQ(row->slotOption.size(), 3u);
  EXPECT_TRUE(row->slotOption[0]->container->gameObject().activeSelf());
  EXPECT_FALSE(row->slotOption[1]->container->gameObject().activeSelf());
  EXPECT_FALSE(row->slotOption[2]->container->gameObject().activeSelf());
}

TEST_F(OptionPanelTest, RecycledSlotsShowTheirNewLookAndOnlyEnabledSlotsListen) {
  StartWithLooks(TableLooks());
  SetRecord(kProgress, kCash, kTableStates);
  // Counts by activeInHierarchy and not by the slot's own flag, so slots under a closed panel or
  // an inactive cell are left out.
  auto listeners = [this] {
    std::size_t enabled = 0;
    for (const auto& [cell, view] : panel->scroller->ActiveCellViews())
      for (SlotSelectOption* slot : view->GetComponent<ManagerSlotOption>()->slotOption)
        enabled += slot->gameObject().activeInHierarchy();
    return enabled;
  };
  // Two full cells of three slots are the least this test needs for its comparison to mean
  // anything.
  ASSERT_GE(listeners(), 6u);
  EXPECT_EQ(DataParamManager::displayBouderSelectOption.Count(), listeners());
  // The number of cell views ever created. If it is unchanged after the jump to the far end, the
  // new cells were made from old ones.
  const int made = panel->scroller->createdCellViewCount();
  // The far end of the list: its cells are the first ones recycled.
  SlotSelectOption* last = ShowSlot(11);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(panel->scroller->createdCellViewCount(), made) << "no new cell views";
  EXPECT_EQ(last->Look()->infoOptionData.nameItem, "StarHalf");
  EXPECT_TRUE(On(last->bouderStar));
  EXPECT_EQ(last->numberStarText->text(), "2.5");
  // A recycled slot that subscribed twice, or stayed subscribed while disabled, would push this
  // count above the number of enabled slots.
  EXPECT_EQ(DataParamManager::displayBouderSelectOption.Count(), listeners());
  holder->ShowSelectOptionPanel(false);
  EXPECT_EQ(DataParamManager::displayBouderSelectOption.Count(), 0u)
      << "a closed panel's slots do not listen";
}

TEST_F(OptionPanelTest, SlotsRedrawSafelyAfterThePlayControllerHasGone) {
  StartWithLooks(TableLooks());
  SlotSelectOption* slot = SlotAt(4);
  ASSERT_NE(slot, nullptr);
  // The panel lives across scenes; the controller does not.
  engine::GameObject::Destroy(&gm->gameObject());
  eng_->Step();
  ASSERT_EQ(GamePlayManager::Instance, nullptr);
  // The fixture's own pointer is cleared too, since the object behind it has been destroyed.
  gm = nullptr;
  // Empties the slot first, so the redraw event reaches it with no look at all. It then gets look
  // 4 back and has to draw it without the controller.
  slot->SetData(std::nullopt);
  DataParamManager::displayBouderSelectOption.Raise();
  slot->SetData(4);
  EXPECT_TRUE(On(slot->lockObj)) << "without a step its look reads as locked";
  EXPECT_FALSE(On(slot->selected));
  slot->BtnSelectOption();
  EXPECT_EQ(State(4), 0) << "no step, no grant";
}

TEST_F(OptionPanelTest, WithTheHideAdsSettingSlotsShowNoVideoIcon) {
  StartWithLooks(TableLooks());
  holder->SetAnAds(true);
  // Loads the list again so that the slots are drawn under the new setting.
  panel->LoadData();
  // An owned look, a video look and a star look, taken from the start, middle and end of the list.
  // Without the setting each of them shows the icon.
  for (int k : {0, 4, 11}) {
    SlotSelectOption* slot = ShowSlot(k);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(On(slot->iconVideo));
  }
}

TEST_F(OptionPanelTest, TheLevelMarkerShowsOnLooksOfTheLevelBeingPlayed) {
  auto looks = TableLooks();
  looks[4].level = 901;  // the template number of the level being played
  StartWithLooks(looks);
  // The level's own looks come first in the list.
  ASSERT_EQ(holder->GetInfoSelectOption().front().index, 4);
  // SlotAt counts positions in the list, not look indices: position 0 now holds look 4, and
  // position 1 holds a look of another level.
  EXPECT_TRUE(On(SlotAt(0)->starMatchLevel));
  EXPECT_FALSE(On(SlotAt(1)->starMatchLevel));
}

// ---- opening ----

TEST_F(OptionPanelTest, TheSheetShowsHalfASecondAfterOpeningWithItsSound) {
  StartWithLooks(TableLooks());
  EXPECT_TRUE(panel->AnimObj->activeSelf());
  EXPECT_EQ(CountOther(9), 1);
  holder->ShowSelectOptionPanel(false);
  EXPECT_FALSE(panelObject->activeSelf());
  holder->ShowSelectOptionPanel(true);
  EXPECT_FALSE(panel->AnimObj->activeSelf());
  // 29 frames are about 0.48 s, just short of the half second. The two that follow make 31 frames,
  // about 0.52 s, and carry it past.
  eng_->StepFrames(29);
  EXPECT_FALSE(panel->AnimObj->activeSelf());
  eng_->StepFrames(2);
  EXPECT_TRUE(panel->AnimObj->activeSelf());
  EXPECT_EQ(CountOther(9), 2);
}

TEST_F(OptionPanelTest, ClosingBeforeTheHalfSecondLeavesTheSheetHiddenAndSilent) {
  StartWithLooks(TableLooks());
  holder->ShowSelectOptionPanel(false);
  holder->ShowSelectOptionPanel(true);
  eng_->StepFrames(10);
  holder->ShowSelectOptionPanel(false);
  // 60 frames are twice the wait. If closing did not cancel it, the sheet would come up and its
  // sound would be counted during this stretch.
  eng_->StepFrames(60);
  holder->ShowSelectOptionPanel(true);
  eng_->StepFrames(10);
  EXPECT_FALSE(panel->AnimObj->activeSelf());
  EXPECT_EQ(CountOther(9), 1) << "only the first opening's sheet came up";
}

// ---- auto-scroll ----

struct ScrollCase {
  int slot;
  float target;  // normalised
  float seconds;
};

class OptionPanelScrollTest : public OptionPanelTest {
 protected:
  /// The content is exactly the row of 12 slots; returns how far the list can scroll.
  float Start() {
    // The difference between content and viewport width is the distance that a normalised position
    // of 1 stands for. The check on the content width rules out gaps and padding, so the middle of
    // slot k lies at (k + 0.5) cell widths.
    StartWithLooks(TableLooks());
    engine::ScrollRect* scroll = panel->scroller->scrollRect();
    EXPECT_FLOAT_EQ(scroll->ContentSize().x, 12 * panel->GetCellSize().x);
    return scroll->ContentSize().x - scroll->ViewportSize().x;
  }
};

TEST_F(OptionPanelScrollTest, TheFirstSlotScrollsToTheLeftEndAndTheLastToTheRightEnd) {
  const float m = Start();
  ASSERT_GT(m, 0);
  panel->AutoScroll(11);
  // Centring slot 11 would need a position beyond the right end, so the target is held at 1. For
  // slot 0 the same sum is negative and is held at 0.
  EXPECT_FLOAT_EQ(panel->GetTargetSc(), 1);
  // GetSpeed is a duration in seconds: one minus the distance, kept between 0.5 and 1. A distance
  // of 1 gives 0, which is raised to 0.5.
  EXPECT_FLOAT_EQ(panel->GetSpeed(), 0.5f) << "a jump over the whole list is the fastest";
  eng_->StepFrames(31);
  EXPECT_FALSE(panel->AutoScrolling());
  EXPECT_NEAR(panel->ScrollNormalized(), 1, 1e-6f);
  ASSERT_NE(SlotAt(11), nullptr) << "the list brought the last cell into view";

  panel->AutoScroll(0);
  EXPECT_FLOAT_EQ(panel->GetTargetSc(), 0);
  eng_->StepFrames(31);
  EXPECT_NEAR(panel->ScrollNormalized(), 0, 1e-6f);
}

TEST_F(OptionPanelScrollTest, ASlotInTheMiddleComesToTheMiddleOfTheViewport) {
  const float m = Start();
  engine::ScrollRect* scroll = panel->scroller->scrollRect();
  const float w = panel->GetCellSize().x;
  const float view = scroll->ViewportSize().x;
  // The second scroll starts where the first one ended, so the duration is also checked from a
  // position other than the left end.
  for (int k : {3, 6}) {
    SCOPED_TRACE("slot " + std::to_string(k));
    const float before = panel->ScrollNormalized();
    panel->AutoScroll(k);
    // The slot's middle minus half the viewport, as a share of the scroll range. With cells 200
    // wide and a viewport of 1000, the range is 1400 and slot 6 gives (1300 - 500) / 1400, about
    // 0.57.
    const float expected = (w * 0.5f + w * static_cast<float>(k) - view * 0.5f) / m;
    EXPECT_NEAR(panel->GetTargetSc(), expected, 1e-5f);
    // Longer jumps take less time. A distance of 0.25 takes 0.75 s, which is 45 frames, and one
    // more is stepped so that the scroll has ended.
    const float seconds = std::clamp(1 - std::fabs(expected - before), 0.5f, 1.0f);
    EXPECT_NEAR(panel->GetSpeed(), seconds, 1e-5f);
    eng_->StepFrames(static_cast<int>(std::ceil(seconds * 60)) + 1);
    EXPECT_FALSE(panel->AutoScrolling());
    // The slot's middle is at the viewport's middle.
    const float slotMiddle = w * (static_cast<float>(k) + 0.5f) - panel->ScrollNormalized() * m;
    // The tolerance is in content units, where a small error in the normalised position is
    // multiplied by the scroll range.
    EXPECT_NEAR(slotMiddle, view * 0.5f, 0.05f);
  }
}

TEST_F(OptionPanelScrollTest, ANewAutoScrollStopsTheRunningOneAndClosingStopsItToo) {
  Start();
  panel->AutoScroll(11);
  // The full jump takes 30 frames, so after 10 the list is still on its way.
  eng_->StepFrames(10);
  const float midway = panel->ScrollNormalized();
  ASSERT_GT(midway, 0);
  ASSERT_LT(midway, 1);
  panel->AutoScroll(0);
  // The new target is 0, so the distance left is the midway position itself. The duration is
  // worked out from there, not from where the first scroll began.
  EXPECT_NEAR(panel->GetSpeed(), std::clamp(1 - midway, 0.5f, 1.0f), 1e-5f);
  eng_->StepFrames(61);
  EXPECT_NEAR(panel->ScrollNormalized(), 0, 1e-6f) << "the first scroll no longer pulls to the right";

  panel->AutoScroll(11);
  eng_->StepFrames(5);
  holder->ShowSelectOptionPanel(false);
  EXPECT_FALSE(panel->AutoScrolling());
  // Closing leaves the list at its left end although five frames of the scroll to the right had
  // run.
  EXPECT_NEAR(panel->ScrollNormalized(), 0, 1e-6f);
}

TEST_F(OptionPanelTest, AutoScrollLeavesARowThatFitsAtItsLeftEnd) {
  auto looks = TableLooks();
  looks.resize(3);  // one cell, narrower than the viewport
  StartWithLooks(looks);
  panel->AutoScroll(2);
  // Nothing can scroll here, so the usual division by the scroll range does not apply. The target
  // stays 0 and no scroll is started.
  EXPECT_EQ(panel->GetTargetSc(), 0);
  EXPECT_FALSE(panel->AutoScrolling());
  EXPECT_NEAR(panel->ScrollNormalized(), 0, 1e-6f);
}

TEST_F(OptionPanelScrollTest, ATapOnASlotScrollsItToTheMiddle) {
  Start();
  SlotSelectOption* slot = SlotAt(4);
  ASSERT_NE(slot, nullptr);
  TapUi(&slot->container->gameObject());
  EXPECT_TRUE(panel->AutoScrolling());
  EXPECT_GT(panel->GetTargetSc(), 0);
}

}  // namespace
}  // namespace makeover::testing
