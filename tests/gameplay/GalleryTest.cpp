// The gallery: the saved pictures loaded off the main thread into the holder's list, the slots that
// show them (picture, like count, lock, share), the list of rows, opening and closing over the menu,
// and the menu's gallery button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "gallery_test_support.h"
#include "platform/core/random.h"
#include "platform/services/share_sheet.h"
#include "platform/ui/button.h"

namespace makeover::testing::gallery {
namespace {

using engine::SpritePtr;

// Counts lines, not occurrences: a line that names the part twice still adds 1, so the result is
// the number of log messages that mention a file as long as each message is one line.
int LinesNaming(const std::string& text, const std::string& part) {
  int n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error, so two unreadable files would compare equal; a caller has to check
// existence separately.
std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the gallery list ----

TEST_F(GalleryTest, DamagedAndMissingFilesLeaveEmptyEntriesAndTheDamagedOnesAreNamedOnce) {
  // All five levels count as finished, so the differences below come from the files alone.
  // Position 1 gets no file at all.
  MakeGalleryHolder(5, {2, 2, 2, 2, 2});
  const engine::Image first = Picture(40, 60, {20, 120, 200}, {200, 40, 90});
  WritePicture(0, first);
  WritePicture(2, Picture(30, 30, {250, 200, 40}, {40, 200, 90}));
  std::optional<std::vector<uint8_t>> whole = engine::EncodePng(Picture(50, 50, {10, 10, 10}, {240, 240, 240}));
  ASSERT_TRUE(whole);
  // Half of a valid PNG still begins like a picture, so it fails later in the decode than the
  // plain text written for position 4, which is wrong from its first byte.
  WriteBytes(3, std::vector<uint8_t>(whole->begin(), whole->begin() + static_cast<long>(whole->size() / 2)));
  WriteBytes(4, std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});

  engine::LogCapture log;
  holder->CreatGalleryList();
  // Held by reference, so the same name shows the empty entries now and the pictures once the load
  // has finished.
  const auto& list = holder->GetLstSpriteGallery();
  ASSERT_EQ(list.size(), 5u) << "one entry per catalogue position at once";
  EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](const SpritePtr& s) { return !s; }))
      << "pictures join the list at the holder's frames, never inside the call";
  ASSERT_TRUE(RunUntilGalleryLoaded());

  ASSERT_EQ(list.size(), 5u);
  ASSERT_NE(list[0], nullptr);
  EXPECT_EQ(list[1], nullptr) << "no file";
  ASSERT_NE(list[2], nullptr);
  EXPECT_EQ(list[3], nullptr) << "truncated";
  EXPECT_EQ(list[4], nullptr) << "not a picture";
  // The first is the file's picture, a whole-texture sprite pivoted at its centre.
  EXPECT_EQ(list[0]->texture->width(), 40);
  EXPECT_EQ(list[0]->texture->height(), 60);
  EXPECT_EQ(list[0]->texture->pixels().rgba, first.rgba);
  EXPECT_EQ(list[0]->rect.w, 40);
  EXPECT_EQ(list[0]->rect.h, 60);
  EXPECT_EQ(list[0]->pivot.x, 0.5f);
  EXPECT_EQ(list[0]->pivot.y, 0.5f);
  EXPECT_EQ(list[2]->texture->width(), 30);

  EXPECT_EQ(LinesNaming(log.Text(), DataManager::GalleryFile(3).string()), 1) << log.Text();
  EXPECT_EQ(LinesNaming(log.Text(), DataManager::GalleryFile(4).string()), 1) << log.Text();
  // Each damaged file's path contains the folder, so 2 lines means one for position 3 and one for
  // position 4. A message about the missing file at position 1 would make it 3.
  EXPECT_EQ(LinesNaming(log.Text(), dir_.Path().string()), 2) << "a level without a picture is no fault\n"
                                                               << log.Text();
}

TEST_F(GalleryTest, APictureTakenWinsOverADecodeOfItsLevelStillUnderWay) {
  MakeGalleryHolder(2, {2, 2});
  // Large enough that its decode is still under way when the picture is taken.
  WritePicture(0, Picture(900, 1300, {20, 120, 200}, {200, 40, 90}));
  WritePicture(1, Picture(40, 40, {250, 200, 40}, {40, 200, 90}));
  holder->CreatGalleryList();
  auto taken = engine::Sprite::Whole(engine::Texture::FromImage(Picture(8, 12, {255, 0, 0}, {0, 0, 255})));
  holder->SetGallerySprite(0, taken);
  // Sprites are compared by pointer here and below, so an equal-looking sprite decoded from the
  // file would not pass for the one that was handed over.
  EXPECT_EQ(holder->GetLstSpriteGallery()[0], taken) << "at once";
  ASSERT_TRUE(RunUntilGalleryLoaded());
  EXPECT_EQ(holder->GetLstSpriteGallery()[0], taken) << "the file's older picture never replaces it";
  ASSERT_NE(holder->GetLstSpriteGallery()[1], nullptr) << "the other levels still load";
  EXPECT_EQ(holder->GetLstSpriteGallery()[1]->texture->width(), 40);
}

TEST_F(GalleryTest, AReloadAbandonsTheLoadUnderWay) {
  MakeGalleryHolder(3, {2, 2, 2});
  for (int i = 0; i < 3; ++i) WritePicture(i, Picture(300, 400, {20, 120, 200}, {200, 40, 90}));
  holder->CreatGalleryList();
  // The file goes and the catalogue shrinks from 3 to 2 while the first load has not yet
  // delivered. The second load then finds no file at position 0, so a picture there could only
  // have come from the abandoned load.
  std::filesystem::remove(DataManager::GalleryFile(0));
  SetCatalogue(2);
  LoadGallery();
  const auto& list = holder->GetLstSpriteGallery();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], nullptr) << "the first load's picture of a file gone since does not land";
  EXPECT_NE(list[1], nullptr);
}

TEST_F(GalleryTest, TheHolderGoingAwayWhileDecodingStopsTheDecodesSafely) {
  MakeGalleryHolder(6, {2, 2, 2, 2, 2, 2});
  for (int i = 0; i < 6; ++i) WritePicture(i, Picture(600, 900, {20, 120, 200}, {200, 40, 90}));
  holder->CreatGalleryList();
  // One frame runs first, so the holder is destroyed with its load begun and a frame behind it,
  // not straight after the call.
  eng_->Step();
  engine::GameObject::Destroy(&holder->gameObject());
  eng_->Step();
  // Checked after a further frame, once the destroy has taken effect. The static pointer has to be
  // cleared, or the holder made next would meet a stale one.
  EXPECT_EQ(DataManager::instance, nullptr);
  // A holder made after it loads again from scratch.
  MakeHolder(6);
  SetCatalogue(6);
  LoadGallery();
  EXPECT_TRUE(std::all_of(holder->GetLstSpriteGallery().begin(), holder->GetLstSpriteGallery().end(),
                          [](const SpritePtr& s) { return s != nullptr; }));
}

TEST_F(GalleryTest, TheRunEndingWhileDecodingStopsTheDecodesSafely) {
  MakeGalleryHolder(6, {2, 2, 2, 2, 2, 2});
  for (int i = 0; i < 6; ++i) WritePicture(i, Picture(600, 900, {20, 120, 200}, {200, 40, 90}));
  holder->CreatGalleryList();
  eng_->Step();
  // Unlike the test before, no single object is destroyed: the decodes lose the engine and the
  // holder together.
  eng_.reset();  // every object goes with the engine, the holder too
  EXPECT_EQ(DataManager::instance, nullptr);
}

// ---- a slot ----

struct SlotCase {
  const char* name;
  // Empty stands for a slot beyond the last entry, as in the unfilled end of a row. The test then
  // checks only that the container is hidden.
  std::optional<int> entry;
  bool container;
  bool locked;
  bool picture;  ///< with it the like count and the share button
};

// Catalogue positions: 0 finished with a picture, 1 unlocked without one, 2 locked though an older
// picture file is there, 4 not in the record (with a picture file), 5 past the end of the entries.
const SlotCase kSlotCases[] = {
    {"UnlockedWithAPicture", 0, true, false, true},
    {"UnlockedWithoutAPicture", 1, true, false, false},
    {"LockedWithAnOldPictureFile", 2, true, true, false},
    {"NotInTheRecordCountsAsLocked", 4, true, true, false},
    {"PastTheEnd", std::nullopt, false, false, false},
};

class GallerySlotTest : public GalleryTest, public ::testing::WithParamInterface<SlotCase> {
 protected:
  void SetUp() override {
    GalleryTest::SetUp();
    // The catalogue has five positions but the record only four values, so position 4 has no value
    // of its own and has to be treated as locked.
    MakeGalleryHolder(5, {2, 1, 0, 0});
    // Positions 2 and 4 get files although they are locked. Their pictures do reach the holder's
    // list, so a slot that looked only at the list would wrongly show them.
    for (int i : {0, 2, 4}) WritePicture(i, Picture(60, 90, {20, 120, 200}, {200, 40, 90}));
    LoadGallery();
    screen = MakeScreen<UIParent>();
    slot = SlotGallery::Create(&screen->transform(), {320, 420});
  }
  UIParent* screen = nullptr;
  SlotGallery* slot = nullptr;
};

TEST_P(GallerySlotTest, ShowsWhatTheRecordAndTheListSay) {
  const SlotCase& c = GetParam();
  ASSERT_NE(holder->GetLstSpriteGallery()[2], nullptr) << "the locked level's file did load";
  slot->SetData(c.entry);
  EXPECT_EQ(Shown(slot->container), c.container);
  // With the container hidden nothing inside it can be seen, and `c.entry` is empty in that case,
  // so the dereferences below must not be reached.
  if (!c.container) return;
  EXPECT_EQ(slot->indexGallery, *c.entry);
  EXPECT_EQ(slot->filePath, DataManager::GalleryFile(*c.entry).string());
  EXPECT_EQ(Shown(slot->lockObj), c.locked);
  EXPECT_EQ(Shown(slot->iconGallery), c.picture);
  EXPECT_EQ(Shown(slot->timText), c.picture);
  EXPECT_EQ(Shown(slot->btnShare), c.picture);
  // The remaining checks need a sprite and a like count, which a locked slot or one without a
  // picture does not show.
  if (!c.picture) return;
  EXPECT_EQ(slot->iconGallery->sprite(), holder->GetLstSpriteGallery()[static_cast<std::size_t>(*c.entry)]);
  // Kept at its own aspect inside the frame's photo area.
  auto* rect = slot->iconGallery->gameObject().GetComponent<engine::RectTransform>();
  const engine::Rect area = rect->rect();
  const engine::Rect drawn = slot->iconGallery->DrawRect(area);
  // A 60 by 90 picture has the ratio 0.667. Drawn more than a pixel narrower than its area, it is
  // fitted inside and not stretched to the full width.
  EXPECT_NEAR(drawn.w / drawn.h, 60.0f / 90.0f, 0.01f);
  EXPECT_LT(drawn.w, area.w - 1);
  std::optional<int> likes = Likes(slot);
  ASSERT_TRUE(likes) << slot->timText->text();
  EXPECT_GE(*likes, 1000);
  EXPECT_LE(*likes, 3000);
}

// The case name becomes part of the test name, so names must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GallerySlotTest, ::testing::ValuesIn(kSlotCases),
                         [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// A plain test on the parameterised fixture: it gets the same set-up but has no parameter, so it
// must not call GetParam.
TEST_F(GallerySlotTest, EveryFillDrawsANewLikeCount) {
  // A fixed seed makes the eight draws the same on every run. Single repeats are allowed; only
  // eight equal counts fail.
  engine::Random::Seed(11);
  std::set<int> seen;
  for (int i = 0; i < 8; ++i) {
    slot->SetData(0);
    std::optional<int> likes = Likes(slot);
    ASSERT_TRUE(likes);
    EXPECT_GE(*likes, 1000);
    EXPECT_LE(*likes, 3000);
    seen.insert(*likes);
  }
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(GallerySlotTest, AnEmptiedSlotShowsNothingOfItsLastEntry) {
  slot->SetData(0);
  ASSERT_TRUE(Shown(slot->btnShare));
  // Refills the same slot with position 1, which is unlocked but has no picture, so whatever
  // position 0 left behind would show up.
  slot->SetData(1);
  EXPECT_FALSE(Shown(slot->iconGallery));
  EXPECT_FALSE(Shown(slot->btnShare));
  EXPECT_EQ(slot->iconGallery->sprite(), nullptr) << "no picture lingers for a later redraw";
}

// ---- the list ----

struct RowsCase {
  int entries;
  int rows;
};

class GalleryRowsTest : public GalleryTest, public ::testing::WithParamInterface<RowsCase> {};

// Row counts follow (entries + 2) / 3 in whole numbers: 3 gives 1, 4 gives 2, 20 gives 7, and an
// empty list has no rows.
TEST_P(GalleryRowsTest, ThreeEntriesToARowRoundedUp) {
  MakeGalleryHolder(1, {2});
  GalleryPanel* panel = GalleryPanel::Create(nullptr)->GetComponent<GalleryPanel>();
  // The entries are set directly and no frame is run, so the panel's first-frame fill cannot
  // replace them. Only their number matters here, not their values.
  panel->_data.resize(static_cast<std::size_t>(GetParam().entries));
  EXPECT_EQ(panel->GetNumberOfCells(*panel->scroller), GetParam().rows);
  EXPECT_EQ(panel->GetCellViewSize(*panel->scroller, 0), panel->sizeSlots);
}

INSTANTIATE_TEST_SUITE_P(Cases, GalleryRowsTest,
                         ::testing::Values(RowsCase{0, 0}, RowsCase{1, 1}, RowsCase{3, 1}, RowsCase{4, 2},
                                           RowsCase{20, 7}),
                         [](const ::testing::TestParamInfo<RowsCase>& info) {
                           return std::to_string(info.param.entries) + "Entries";
                         });

TEST_F(GalleryTest, TheFirstFrameTakesTheLevelTableAsEntriesAndFillsTheRows) {
  MakeGalleryHolder(7, {2, 2, 1, 0, 0, 0, 0});
  GoTo("Menu");
  MenuUIManager::Instance->ShowGallery();
  GalleryPanel* panel = OpenGallery();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->_data.empty()) << "not before its first frame";
  eng_->Step();
  EXPECT_EQ(panel->_data, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(panel->scroller->delegate(), panel);
  // Seven entries need three rows, and the last row holds only entry 6.
  EXPECT_EQ(panel->scroller->numberOfCells(), 3);
  const auto cells = panel->scroller->ActiveCellViews();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].second->name(), "Cell 0 to 2");
  EXPECT_EQ(cells[1].second->name(), "Cell 3 to 5");
  // Names come from the row's range, not from the entries that exist: row 2 starts at 2 * 3 = 6
  // and runs to 8, although 6 is the last entry.
  EXPECT_EQ(cells[2].second->name(), "Cell 6 to 8");
  auto* last = cells[2].second->GetComponent<ManagerSlotGallery>();
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->slotGallery.size(), 3u);
  EXPECT_EQ(last->slotGallery[0]->indexGallery, 6);
  EXPECT_TRUE(Shown(last->slotGallery[0]->container));
  // A row has three slots whatever the number of entries, so the places for 7 and 8 stay in the
  // row but are hidden.
  EXPECT_FALSE(Shown(last->slotGallery[1]->container));
  EXPECT_FALSE(Shown(last->slotGallery[2]->container));
}

TEST_F(GalleryTest, OpeningShowsTheTopAndHoldsTheCameraAndBackGivesItBack) {
  // Twenty levels make seven rows, enough for the list to scroll. Only the first level is
  // finished, which is what unlocks the menu's gallery button.
  std::vector<int> levels(20, 0);
  levels[0] = 2;
  MakeGalleryHolder(20, levels);
  holder->SaveData().showTut = 1;
  GalleryPanel* panel = OpenFromMenu();
  ASSERT_NE(panel, nullptr);
  MenuUIManager* menu = MenuUIManager::Instance;
  eng_->Step();
  ASSERT_TRUE(panel->IsOpen());
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  EXPECT_FLOAT_EQ(panel->ScrollNormalized(), 1);
  // 1 is the top and 0 the bottom. Scrolling down first gives the later check its meaning: without
  // it the list would be at the top on reopening anyway.
  panel->scroller->scrollRect()->SetVerticalNormalizedPosition(0);
  eng_->Step();
  ASSERT_LT(panel->ScrollNormalized(), 0.01f) << "the list can scroll";

  // The rooms button stands in for the one the rooms screen will bring.
  menu->btnRoom = menu->btnSetting;
  // Counted relative to the clicks so far, since opening from the menu may already have added
  // some.
  const int clicks = Clicks(0);
  TapUi(FindUnder(&panel->gameObject(), "BtnBack"));
  EXPECT_EQ(Clicks(0), clicks + 1);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(DataParamManager::moveCamDrag);
  ASSERT_TRUE(Shown(menu->handTut)) << "the hand shows the rooms button";
  EXPECT_EQ(menu->handTut->transform().parent(), &menu->btnRoom->transform());
  EXPECT_EQ(menu->handTut->transform().GetChild(0)->localScale().x, -1) << "mirrored";

  TapUi(menu->btnGallery);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_FLOAT_EQ(panel->ScrollNormalized(), 1) << "back at the top";
  EXPECT_FALSE(DataParamManager::moveCamDrag);
  EXPECT_FALSE(Shown(menu->handTut)) << "the hand goes while the gallery is open";
}

TEST_F(GalleryTest, APictureArrivingWhileTheGalleryIsOpenShowsInItsSlotAlone) {
  MakeGalleryHolder(3, {2, 2, 1});
  // Only level 1 has a picture at first. Level 0 is finished but has no file, so its slot can
  // change when a picture is handed over.
  WritePicture(1, Picture(60, 90, {250, 200, 40}, {40, 200, 90}));
  LoadGallery();
  GalleryPanel* panel = OpenFromMenu();
  ASSERT_NE(panel, nullptr);
  eng_->Step();
  SlotGallery* first = SlotAt(panel, 0);
  SlotGallery* second = SlotAt(panel, 1);
  ASSERT_TRUE(first && second);
  ASSERT_FALSE(Shown(first->iconGallery));
  // Every fill draws a new like count, so an unchanged text is the sign that the slot was not
  // filled again.
  const std::string secondLikes = second->timText->text();

  // Taken just now (the capture hands it over) ...
  auto taken = engine::Sprite::Whole(engine::Texture::FromImage(Picture(8, 12, {255, 0, 0}, {0, 0, 255})));
  holder->SetGallerySprite(0, taken);
  eng_->Step();
  EXPECT_EQ(first->iconGallery->sprite(), taken);
  EXPECT_TRUE(Shown(first->btnShare));
  EXPECT_EQ(second->timText->text(), secondLikes) << "a slot whose picture did not change is left alone";

  // ... or decoded by a load under way.
  WritePicture(2, Picture(30, 30, {20, 120, 200}, {200, 40, 90}));
  holder->CreatGalleryList();
  ASSERT_TRUE(RunUntilGalleryLoaded());
  // The load ends at a holder frame; one more frame lets the open panel notice the new picture.
  eng_->Step();
  SlotGallery* third = SlotAt(panel, 2);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(third->iconGallery->sprite(), nullptr);
  EXPECT_EQ(third->iconGallery->sprite(), holder->GetLstSpriteGallery()[2]);
  EXPECT_TRUE(Shown(third->iconGallery));
}

TEST_F(GalleryTest, ShareFromASlotSendsItsFileThroughTheShareSheetAndSaysSo) {
  MakeGalleryHolder(3, {2, 1, 0});
  WritePicture(0, Picture(60, 90, {20, 120, 200}, {200, 40, 90}));
  LoadGallery();
  GalleryPanel* panel = OpenFromMenu();
  ASSERT_NE(panel, nullptr);
  eng_->Step();
  SlotGallery* slot = SlotAt(panel, 0);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(Shown(slot->btnShare));
  const int clicks = Clicks(0);
  TapUi(slot->btnShare);
  EXPECT_EQ(Clicks(0), clicks + 1);

  const std::filesystem::path shared = engine::ShareSheet::Folder() / "1.png";
  ASSERT_TRUE(std::filesystem::exists(shared));
  // The shared copy has to match the saved file byte for byte, so decoding and encoding the
  // picture again on the way would fail here.
  EXPECT_EQ(FileBytes(shared), FileBytes(DataManager::GalleryFile(0)));
  ASSERT_TRUE(MessagePopupIsTheGames());
  auto* popup = FindUnder(&MenuUIManager::Instance->gameObject(), "MessPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(popup->GetComponent<PopUpMess>()->desText->text(), "Share Success");
  EXPECT_EQ(EventArgs("EventShareAnotherSuccess").size(), 1u);
}

// ---- the menu's gallery button ----

struct LockCase {
  const char* name;
  // One value per level, and only the first decides the button: 2 opens the gallery, while 0, 1 or
  // an empty record keep it locked.
  std::vector<int> unlockLevel;
  bool locked;
};

class GalleryLockTest : public GalleryTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(GalleryLockTest, TheLockShowsUntilTheFirstLevelIsFinished) {
  MakeGalleryHolder(3, GetParam().unlockLevel);
  GoTo("Menu");
  MenuUIManager* menu = MenuUIManager::Instance;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Shown(menu->lockGallery), GetParam().locked);
}

INSTANTIATE_TEST_SUITE_P(Cases, GalleryLockTest,
                         ::testing::Values(LockCase{"NoRecord", {}, true}, LockCase{"FirstLocked", {0, 0, 0}, true},
                                           LockCase{"FirstPlayable", {1, 0, 0}, true},
                                           LockCase{"FirstFinished", {2, 1, 0}, false}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST_F(GalleryTest, TheLockedGalleryButtonSaysWhyAndOpensNothing) {
  MakeGalleryHolder(3, {1, 0, 0});
  GoTo("Menu");
  MenuUIManager* menu = MenuUIManager::Instance;
  ASSERT_NE(menu, nullptr);
  TapUi(menu->btnGallery);
  EXPECT_EQ(Clicks(0), 1);
  // The panel is made only when the gallery really opens, so a refused tap leaves both the pointer
  // and the menu's children without one.
  EXPECT_EQ(menu->galleryPanel, nullptr);
  EXPECT_EQ(panels::ChildrenNamed(&menu->gameObject(), "GalleryPanel"), 0);
  ASSERT_TRUE(MessagePopupIsTheGames());
  auto* popup = FindUnder(&menu->gameObject(), "MessPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(popup->GetComponent<PopUpMess>()->desText->text(), "Need Complete Lv 1");
}

TEST_F(GalleryTest, TheGalleryIsMadeOncePerMenuVisit) {
  MakeGalleryHolder(3, {2, 1, 0});
  GalleryPanel* panel = OpenFromMenu();
  ASSERT_NE(panel, nullptr);
  MenuUIManager* menu = MenuUIManager::Instance;
  EXPECT_EQ(panel->transform().parent(), &menu->transform());
  EXPECT_TRUE(panel->IsOpen());
  panel->BtnBack();
  TapUi(menu->btnGallery);
  // Back only closes the panel: the next tap shows the same object, and the menu still has a
  // single child of that name.
  EXPECT_EQ(OpenGallery(), panel);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(panels::ChildrenNamed(&menu->gameObject(), "GalleryPanel"), 1);

  GoTo(kSceneA);
  GalleryPanel* again = OpenFromMenu();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsOpen());
  // The instance is read again because `menu` and `panel` belong to the menu that the scene change
  // took away. Neither may be used from here on.
  EXPECT_EQ(panels::ChildrenNamed(&MenuUIManager::Instance->gameObject(), "GalleryPanel"), 1)
      << "the new menu made its own";
}

}  // namespace
}  // namespace makeover::testing::gallery
