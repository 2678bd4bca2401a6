/*
 * Checks where a window opens and how its place is remembered between runs. The placement table
 * passes displays, frame borders, a saved rectangle and an asked size to PlaceWindow, compares the
 * result with exact pixels, then tests rules that hold across the cases. The file tests write and
 * read the saved rectangle in a temporary folder, where unusable content must give no state and
 * exactly one log line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/window_placement.h"
#include "support/temp_folder.h"

namespace engine {

// Lets GoogleTest print a rectangle in failure messages, as in "387x688 at (489, 41)". It stays
// outside the unnamed namespace so that argument-dependent lookup can find it.
std::ostream& operator<<(std::ostream& out, const WindowRect& r) {
  return out << r.w << "x" << r.h << " at (" << r.x << ", " << r.y << ")";
}

namespace {

constexpr WindowRect kLaptop{0, 0, 1366, 738};  // 1366 × 768 with a 30 px panel at the bottom

TEST(WindowPlacementTest, ChoosesBetweenTheSavedPlaceAndAFreshFit) {
  struct Case {
    const char* what;
    std::vector<WindowRect> displays;
    std::optional<WindowRect> saved;
    std::optional<WindowSize> size;
    WindowRect expected;
    bool restored;
    WindowBorders borders = kAssumedWindowBorders;
  };
  // On the laptop the frame leaves 1350 × 690. The largest exact 9:16 size is 43 steps of 9 × 16,
  // so 387 × 688, centred at x = 8 + 963 / 2 = 489 and y = 40 + 1 = 41. A saved place counts only
  // if enough of it is visible: at x = -100 about 72% is and it moves in, at x = -250 about 31% is
  // and a fresh fit replaces it.
  const Case cases[] = {
      // Fresh fits: 9:16 in the room the frame leaves (40 on top, 8 at the other edges), centred.
      {"1366x768 laptop with a 30 px panel", {kLaptop}, {}, {}, {489, 41, 387, 688}, false},
      {"1920x1080 with a 27 px panel on top", {{0, 27, 1920, 1053}}, {}, {}, {681, 73, 558, 992}, false},
      {"4K with a 48 px panel", {{0, 0, 3840, 2112}}, {}, {}, {1339, 40, 1161, 2064}, false},
      {"portrait monitor with a side dock: the width limits",
       {{1950, 0, 1050, 1920}},
       {},
       {},
       {1962, 64, 1026, 1824},
       false},
      {"the frame the window manager reports",
       {{0, 0, 1920, 1080}},
       {},
       {},
       {667, 35, 585, 1040},
       false,
       {30, 0, 0, 0}},
      {"a new window opens on the first display",
       {kLaptop, {1366, 0, 1920, 1080}},
       {},
       {},
       {489, 41, 387, 688},
       false},
      // The memory.
      {"saved place on its display comes back",
       {kLaptop},
       WindowRect{100, 60, 360, 640},
       {},
       {100, 60, 360, 640},
       true},
      {"saved place on the second display",
       {kLaptop, {1366, 0, 1920, 1080}},
       WindowRect{1500, 100, 558, 900},
       {},
       {1500, 100, 558, 900},
       true},
      {"saved on a display that is gone",
       {kLaptop},
       WindowRect{2000, 100, 558, 992},
       {},
       {489, 41, 387, 688},
       false},
      {"saved partly off the left edge moves in",
       {kLaptop},
       WindowRect{-100, 100, 360, 640},
       {},
       {8, 90, 360, 640},
       true},
      {"saved mostly off the screen",
       {kLaptop},
       WindowRect{-250, 100, 360, 640},
       {},
       {489, 41, 387, 688},
       false},
      {"saved on a taller screen shrinks to fit",
       {kLaptop},
       WindowRect{681, 73, 558, 992},
       {},
       {681, 40, 388, 690},
       true},
      // A size asked for.
      {"asked size wins over the saved size",
       {kLaptop},
       WindowRect{100, 60, 360, 640},
       WindowSize{300, 500},
       {100, 60, 300, 500},
       true},
      {"asked size too tall keeps its title bar on the screen",
       {kLaptop},
       {},
       WindowSize{540, 960},
       {413, 40, 540, 960},
       false},
      {"no display known", {}, WindowRect{100, 60, 360, 640}, {}, {0, 0, 540, 960}, false},
      {"no display known, a size asked for",
       {{0, 0, 0, 0}},
       {},
       WindowSize{300, 500},
       {0, 0, 300, 500},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPlacement p = PlaceWindow({c.displays, c.borders, c.saved, c.size});
    EXPECT_EQ(p.rect, c.expected);
    EXPECT_EQ(p.restored, c.restored);
    // Without a usable display there is no area to check against. A display of zero size counts as
    // none.
    if (!p.display) {
      EXPECT_TRUE(c.displays.empty() || c.displays[0].w == 0);
      continue;
    }
    // Compared in whole numbers, so rounding cannot hide an error: 387 × 16 = 688 × 9 = 6192.
    // Restored places are left out because shrinking keeps the saved shape only to the nearest
    // pixel, as in 388 × 690.
    if (!c.size && !c.restored) {
      EXPECT_EQ(p.rect.w * 16, p.rect.h * 9) << "exactly 9:16";
    }
    // The frame lies on its display (a size asked for may hang over the right and bottom).
    const WindowRect& area = c.displays[*p.display];
    // The left and top edges hold even for an oversized window, which keeps its title bar within
    // reach. The asked 540 × 960 starts at y = 40 and ends at 1000, past the laptop's 738, so the
    // far edges are checked only without an asked size.
    EXPECT_GE(p.rect.x - c.borders.left, area.x);
    EXPECT_GE(p.rect.y - c.borders.top, area.y);
    if (!c.size) {
      EXPECT_LE(p.rect.x + p.rect.w + c.borders.right, area.x + area.w);
      EXPECT_LE(p.rect.y + p.rect.h + c.borders.bottom, area.y + area.h);
    }
  }
}

// The share is relative to the first rectangle, so the argument order matters. With 50 × 50 of 100
// × 100 pixels inside it is 0.25, and a rectangle without area gives 0 rather than a division by
// zero.
TEST(WindowPlacementTest, OverlapShareMeasuresThePartOnTheArea) {
  EXPECT_DOUBLE_EQ(OverlapShare({0, 0, 100, 100}, {0, 0, 1000, 1000}), 1);
  EXPECT_DOUBLE_EQ(OverlapShare({-50, 0, 100, 100}, {0, 0, 1000, 1000}), 0.5);
  EXPECT_DOUBLE_EQ(OverlapShare({950, 950, 100, 100}, {0, 0, 1000, 1000}), 0.25);
  EXPECT_DOUBLE_EQ(OverlapShare({2000, 0, 100, 100}, {0, 0, 1000, 1000}), 0);
  EXPECT_DOUBLE_EQ(OverlapShare({0, 0, 0, 100}, {0, 0, 1000, 1000}), 0);
}

class WindowStateFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_ / "window.json"; }
  // Binary mode keeps line-end bytes as given, which the damaged PNG header below relies on.
  void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  test::TempFolder folder_;
};

TEST_F(WindowStateFileTest, WrittenStateReadsBackAndLeavesNoTemporaryFile) {
  // A negative x is a valid place, as on a display left of the main one.
  ASSERT_TRUE(WriteWindowState(File(), {-1200, 35, 558, 992}));
  ASSERT_TRUE(WriteWindowState(File(), {100, 60, 360, 640}));  // replaces the first
  EXPECT_EQ(ReadWindowState(File()), (WindowRect{100, 60, 360, 640}));
  int files = 0;
  // Counting the folder's entries shows that no helper file stays behind after the second write
  // replaced the first.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "window.json");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(WindowStateFileTest, MissingFileIsOneLineAndNoState) {
  LogCapture log;
  EXPECT_EQ(ReadWindowState(File()), std::nullopt);
  EXPECT_EQ(log.Lines(), 1);
}

// Besides broken JSON, the list holds well-formed text with a wrong shape, a missing or mistyped
// field, a size out of range, and an x of 2^64 - 1, which would turn into -1 if it were simply
// narrowed.
TEST_F(WindowStateFileTest, DamagedFileIsReportedInOneLineAndIgnored) {
  const char* damaged[] = {
      "",
      "{\"x\": 100, \"y\": 60, \"wid",
      "[100, 60, 360, 640]",
      "{\"y\": 60, \"width\": 360, \"height\": 640}",
      "{\"x\": \"100\", \"y\": 60, \"width\": 360, \"height\": 640}",
      "{\"x\": 100.5, \"y\": 60, \"width\": 360, \"height\": 640}",
      "{\"x\": 100, \"y\": 60, \"width\": 0, \"height\": 640}",
      "{\"x\": 100, \"y\": 60, \"width\": 360, \"height\": 99999999}",
      "{\"x\": 18446744073709551615, \"y\": 60, \"width\": 360, \"height\": 640}",
      "\x89PNG\r\n\x1a\n",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    Write(text);
    // A new capture for each text starts the line count at zero.
    LogCapture log;
    EXPECT_EQ(ReadWindowState(File()), std::nullopt);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("ignoring the saved place in " + File().string())) << log.Text();
  }
}

TEST_F(WindowStateFileTest, WriteThatCannotHappenIsReported) {
  // A regular file stands where the path needs a folder, so the write fails whatever the user's
  // permissions are.
  Write("a file where the folder should be");
  LogCapture log;
  EXPECT_FALSE(WriteWindowState(File() / "window.json", {0, 0, 360, 640}));
  EXPECT_EQ(log.Lines(), 1);
}

}  // namespace
}  // namespace engine
