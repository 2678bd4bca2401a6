/*
 * Checks a scratch mask of one byte a pixel, where 255 is whole surface and 0 fully scratched.
 * Tests set a mode and a brush, lay prints with Stamp or StampLine and compare the pixels with
 * geometry worked out here. Progress rests on a running count, so it is often compared exactly
 * with FullScanProgress, which counts afresh. A shape limits which pixels count, dirty rows tell
 * what to upload, and completion latches once prints reach the goal. Broken sizes, values and
 * positions have to be refused and logged.
 */
#include "platform/scratch/scratch_mask_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

// Rows follow one another without padding, so the index is y × width + x, worked out in size_t. A
// low byte means scratched. Both x and y must lie inside the mask.
bool Scratched(const ScratchMaskData& mask, int x, int y) {
  return mask.Pixels()[static_cast<size_t>(y) * mask.Width() + x] < ScratchMaskData::kScratchedBelow;
}

int ScratchedCount(const ScratchMaskData& mask) {
  int n = 0;
  for (uint8_t px : mask.Pixels()) n += px < ScratchMaskData::kScratchedBelow;
  return n;
}

// Sweeps a hard brush of radius r along rows 4 apart so that exactly the columns x < edge are erased
// on the rows a line runs through (and all but a pixel or so on the rows between).
void SweepLeftOf(ScratchMaskData& mask, int edge, float r = 24.0f) {
  mask.SetBrushRadius(r);
  // Starting at 0.5 puts the lines on pixel centres. A line stops one radius short of the edge:
  // for edge 128 and r 24 it ends at x = 104 and the print reaches 128, so column 127 (centre
  // 127.5) is erased and column 128 (centre 128.5) is not. The mask keeps brush radius r
  // afterwards.
  for (float y = 0.5f; y < static_cast<float>(mask.Height()) + r; y += 4.0f) {
    mask.StampLine({-r, y}, {static_cast<float>(edge) - r, y});
  }
}

// Pixels of a hard print: inside the ellipse (shrunk a hair for rounding) all scratched, outside it
// (grown a hair) none. Returns how many pixels broke either rule.
int HardPrintFaults(const ScratchMaskData& mask, Vec2 c, Vec2 r) {
  int faults = 0;
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) {
      // The offset of the pixel's centre measured in radii, which turns the ellipse into a unit
      // circle. With c.x = 30.3 and r.x = 7, column 36 gives u = 0.89 and column 37 gives 1.03,
      // just outside. Both radii must be above zero.
      const float u = (x + 0.5f - c.x) / r.x, v = (y + 0.5f - c.y) / r.y;
      const float d2 = u * u + v * v;
      if (d2 <= 0.999f && !Scratched(mask, x, y)) ++faults;
      if (d2 >= 1.001f && Scratched(mask, x, y)) ++faults;
    }
  }
  return faults;
}

// ---- fill, clear and the meaning of progress ----

class ScratchModes : public ::testing::TestWithParam<ScratchMode> {};

TEST_P(ScratchModes, FillScratchesEverythingAndClearRestoresTheSurface) {
  ScratchMaskData mask(64, 48);
  mask.SetMode(GetParam());
  EXPECT_EQ(mask.Progress(), 0.0f) << "a new mask has its surface whole";
  mask.Fill();
  EXPECT_EQ(mask.Progress(), 1.0f);
  EXPECT_EQ(mask.FullScanProgress(), 1.0f);
  for (uint8_t px : mask.Pixels()) ASSERT_EQ(px, 0);
  mask.Clear();
  EXPECT_EQ(mask.Progress(), 0.0f);
  EXPECT_EQ(mask.FullScanProgress(), 0.0f);
  for (uint8_t px : mask.Pixels()) ASSERT_EQ(px, 255);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ScratchModes,
                         ::testing::Values(ScratchMode::Erase, ScratchMode::Restore));

TEST(ScratchMaskData, ErasingTheLeftHalfReadsOneHalf) {
  ScratchMaskData mask(256, 128);
  SweepLeftOf(mask, 128);
  EXPECT_NEAR(mask.Progress(), 0.5f, 0.01f);
  EXPECT_EQ(mask.Progress(), mask.FullScanProgress());
  for (int y = 0; y < 128; ++y) {
    for (int x = 128; x < 256; ++x) ASSERT_FALSE(Scratched(mask, x, y)) << x << "," << y;
  }
}

TEST(ScratchMaskData, RestorePaintsBackAndLowersTheProgress) {
  // How a painting area runs: filled at its start, its maximum taken from the full mask, then painted back.
  ScratchMaskData mask(256, 128);
  mask.SetMode(ScratchMode::Restore);
  mask.Fill();
  // Read after Fill, since an unscratched mask would give a goal of 0. In this mode completion
  // rises as progress falls: progress 1 is completion 0, and progress 0 is completion 1.
  mask.SetMaxFinish(mask.Progress());
  mask.ResetCompleted();
  ASSERT_EQ(mask.MaxFinish(), 1.0f);
  EXPECT_EQ(mask.Completion(), 0.0f);

  SweepLeftOf(mask, 128);
  EXPECT_NEAR(mask.Progress(), 0.5f, 0.01f);
  EXPECT_NEAR(mask.Completion(), 0.5f, 0.01f);
  EXPECT_FALSE(mask.Completed());

  SweepLeftOf(mask, 256 + 64);
  EXPECT_EQ(mask.Progress(), 0.0f);
  EXPECT_EQ(mask.Completion(), 1.0f);
  EXPECT_TRUE(mask.Completed());
}

// ---- the brush ----

TEST(ScratchMaskData, FastDragLeavesNoGapOnItsCentreRow) {
  ScratchMaskData mask(512, 64);
  mask.SetBrushRadius(6.0f);
  // One call 522 pixels long with a radius of 6, so StampLine has to fill in the prints between.
  // It starts and ends 5 pixels outside, within the radius, and y = 32.5 is the centre of row 32.
  mask.StampLine({-5.0f, 32.5f}, {517.0f, 32.5f});
  for (int x = 0; x < 512; ++x) ASSERT_TRUE(Scratched(mask, x, 32)) << "gap at x = " << x;
}

TEST(ScratchMaskData, FastDiagonalDragCoversTheWholeBand) {
  ScratchMaskData mask(300, 200);
  const float r = 8.0f;
  mask.SetBrushRadius(r);
  const Vec2 a{10.0f, 20.0f}, b{290.0f, 180.0f};
  mask.StampLine(a, b);
  int gaps = 0;
  const Vec2 d = b - a;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      // Where the pixel's centre projects onto the line, 0 at a and 1 at b. The clamp makes pixels
      // beyond an end measure to the end point, which matches the round prints there.
      const float t = Clamp01(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (d.x * d.x + d.y * d.y));
      // A tenth of the radius is left out because a row of round prints has a slightly scalloped
      // edge. With r = 8, pixels up to 7.2 from the line must be scratched.
      if (Distance(p, a + d * t) <= 0.9f * r && !Scratched(mask, x, y)) ++gaps;
    }
  }
  EXPECT_EQ(gaps, 0);
}

struct PrintCase {
  const char* name;
  Vec2 centre;
  float radius;
  Vec2 scale;
  int width = 61;  // odd sizes, so rows do not end on vector boundaries
  int height = 37;
};

std::ostream& operator<<(std::ostream& os, const PrintCase& c) { return os << c.name; }

class HardPrints : public ::testing::TestWithParam<PrintCase> {};

// Prints partly or wholly off the mask are clipped (the sanitizer build checks the memory side).
TEST_P(HardPrints, CoverExactlyTheEllipse) {
  const PrintCase& c = GetParam();
  ScratchMaskData mask(c.width, c.height);
  mask.SetBrushRadius(c.radius);
  mask.SetBrushScale(c.scale);
  mask.Stamp(c.centre);
  // A mirrored ellipse is the same ellipse, so the sign of the scale is dropped.
  const Vec2 r{c.radius * std::fabs(c.scale.x), c.radius * std::fabs(c.scale.y)};
  EXPECT_EQ(HardPrintFaults(mask, c.centre, r), 0);
  EXPECT_EQ(mask.Progress(), mask.FullScanProgress());
}

// PastLeftEdge, for example, has its centre at x = -4 and radius 8, so it reaches x = 4 and
// scratches columns 0 to 3 at its widest. LastPixelOfTheBuffer has radius 0.6 around a pixel's
// centre, too small for neighbours 1 away. TallerThan255Rows scratches 280 rows, 10 to 289.
INSTANTIATE_TEST_SUITE_P(
    Positions, HardPrints,
    ::testing::Values(PrintCase{"Inside", {30.3f, 18.7f}, 7.0f, {1, 1}},
                      PrintCase{"TopLeftCorner", {0.0f, 0.0f}, 9.0f, {1, 1}},
                      PrintCase{"BottomRightCorner", {61.0f, 37.0f}, 9.0f, {1, 1}},
                      PrintCase{"PastLeftEdge", {-4.0f, 20.0f}, 8.0f, {1, 1}},
                      PrintCase{"PastRightEdge", {66.0f, 10.0f}, 8.0f, {1, 1}},
                      PrintCase{"PastBottomEdge", {30.0f, 41.5f}, 8.0f, {1, 1}},
                      PrintCase{"WhollyOutside", {-40.0f, -40.0f}, 8.0f, {1, 1}},
                      PrintCase{"FarOutside", {1e9f, -1e9f}, 8.0f, {1, 1}},
                      PrintCase{"LargerThanTheMask", {30.0f, 18.0f}, 500.0f, {1, 1}},
                      PrintCase{"EnormousRadius", {30.0f, 18.0f}, 1e30f, {1, 1}},
                      PrintCase{"EnormousScale", {30.0f, 18.0f}, 16.0f, {1e30f, 0.5f}},
                      PrintCase{"WideEllipse", {30.0f, 18.0f}, 6.0f, {2.5f, 0.5f}},
                      PrintCase{"MirroredScale", {20.0f, 18.0f}, 6.0f, {-1.0f, 1.5f}},
                      PrintCase{"LastPixelOfTheBuffer", {60.5f, 36.5f}, 0.6f, {1, 1}},
                      PrintCase{"TallerThan255Rows", {20.0f, 150.0f}, 140.0f, {0.05f, 1}, 40, 300},
                      PrintCase{"ManyVectorsARow", {150.2f, 60.7f}, 50.0f, {1, 1}, 301, 121},
                      PrintCase{
                          "RowsOverFourThousandPixels", {2250.0f, 1.5f}, 2200.0f, {1, 0.001f}, 4501, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScratchMaskData, LineFromFarOutsideOnlyTouchesWhatItCrosses) {
  ScratchMaskData mask(40, 40);
  mask.SetBrushRadius(3.0f);
  mask.StampLine({-1e9f, 20.5f}, {1e9f, 20.5f});  // would be billions of prints if not clipped
  for (int x = 0; x < 40; ++x) EXPECT_TRUE(Scratched(mask, x, 20));
  EXPECT_FALSE(Scratched(mask, 20, 10));
  // This line misses the mask by far more than the radius of 3, so clipping its x range alone
  // would not be enough to skip it.
  mask.StampLine({-1e9f, -50.0f}, {1e9f, -50.0f});
  EXPECT_EQ(mask.Progress(), mask.FullScanProgress());
}

TEST(ScratchMaskData, SoftBrushFadesOutwards) {
  ScratchMaskData mask(64, 64);
  mask.SetBrushRadius(20.0f);
  mask.SetBrushHardness(0.5f);
  mask.Stamp({32.0f, 32.0f});
  // Row 31 has its centre half a pixel from the print's. Column 40 is 8.5 out, inside the solid
  // half of 10; column 48 is 16.5 out, in the fade; column 53 is 21.5 out, past the radius of 20.
  auto at = [&](int x) { return mask.Pixels()[31 * 64 + x]; };
  EXPECT_EQ(at(32), 0) << "the inner half is erased fully";
  EXPECT_EQ(at(32 + 8), 0);
  for (int x = 32; x < 63; ++x) EXPECT_LE(at(x), at(x + 1)) << "coverage grows outwards at x = " << x;
  EXPECT_GT(at(32 + 16), 0);
  EXPECT_LT(at(32 + 16), 255);
  EXPECT_EQ(at(32 + 21), 255) << "nothing beyond the radius";
  EXPECT_EQ(mask.Progress(), mask.FullScanProgress());

  // A second print on the same spot takes the stronger of the two, not the sum.
  const std::vector<uint8_t> once(mask.Pixels().begin(), mask.Pixels().end());
  mask.Stamp({32.0f, 32.0f});
  EXPECT_TRUE(std::equal(once.begin(), once.end(), mask.Pixels().begin()));
}

// ---- the running count ----

class RandomWalk : public ::testing::TestWithParam<bool> {};

// Mixed modes, sizes, shapes, hardness and edge positions: the running count must never drift from a
// full recount.
TEST_P(RandomWalk, RunningCountMatchesFullScan) {
  const int w = 203, h = 141;
  ScratchMaskData mask(w, h);
  std::mt19937 rng(20240611u);
  // A value from 0 up to but not including 1, taken from the engine's raw output. The standard
  // fixes that sequence for a given seed, while its distributions may differ between libraries, so
  // a failing walk can be repeated.
  auto unit = [&] { return static_cast<float>(rng() % 1000000u) / 1000000.0f; };
  if (GetParam()) {
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
    for (auto& a : alpha) a = static_cast<uint8_t>(rng() & 0xFF);
    ASSERT_TRUE(mask.SetShape(alpha));
    ASSERT_LT(mask.CountedPixels(), w * h);
  }
  Vec2 last{w / 2.0f, h / 2.0f};
  for (int i = 0; i < 500; ++i) {
    mask.SetMode(rng() % 3 == 0 ? ScratchMode::Restore : ScratchMode::Erase);
    mask.SetBrushRadius(1.0f + 30.0f * unit());
    mask.SetBrushScale({0.5f + unit(), 0.5f + unit()});
    mask.SetBrushHardness(rng() % 2 ? 1.0f : unit());
    // Reaches 30 pixels past each side, x from -30 to 233 for a width of 203, so some prints are
    // clipped or miss the mask.
    const Vec2 next{unit() * (w + 60.0f) - 30.0f, unit() * (h + 60.0f) - 30.0f};
    if (rng() % 2) {
      mask.Stamp(next);
    } else {
      mask.StampLine(last, next);
    }
    last = next;
    if (i % 50 == 0) {
      ASSERT_EQ(mask.Progress(), mask.FullScanProgress()) << "after stamp " << i;
    }
  }
  const float running = mask.Progress();
  EXPECT_GT(running, 0.0f);
  EXPECT_LT(running, 1.0f);
  EXPECT_EQ(running, mask.FullScanProgress());
  mask.Recompute();
  EXPECT_EQ(mask.Progress(), running);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutShape, RandomWalk, ::testing::Bool());

// The print's row spans worked eight rows at a time (where the processor has AVX2) leave the very bytes
// and counts of four at a time: the same random walk of hard and soft, round and stretched prints on both.
TEST(ScratchMaskData, EightRowSpansLeaveTheSameMaskAsFourRowSpans) {
  auto walk = [](bool avx2) {
    // The switch is static and so shared by masks. It is set before the first print and turned
    // back on before the walk returns, for the tests that follow.
    ScratchMaskData::SetAvx2Spans(avx2);
    ScratchMaskData mask(157, 121);
    std::mt19937 rng(77u);
    auto unit = [&] { return static_cast<float>(rng() % 1000000u) / 1000000.0f; };
    std::vector<float> progress;
    for (int i = 0; i < 400; ++i) {
      mask.SetMode(rng() % 3 == 0 ? ScratchMode::Restore : ScratchMode::Erase);
      mask.SetBrushRadius(0.6f + 40.0f * unit());
      mask.SetBrushScale({0.4f + unit(), 0.4f + unit()});
      mask.SetBrushHardness(rng() % 3 ? 1.0f : unit());
      mask.Stamp({unit() * 200.0f - 20.0f, unit() * 160.0f - 20.0f});
      // Kept after each print, so a count that goes wrong and later comes right is noticed too.
      progress.push_back(mask.Progress());
    }
    ScratchMaskData::SetAvx2Spans(true);
    return std::make_pair(std::vector<uint8_t>(mask.Pixels().begin(), mask.Pixels().end()), progress);
  };
  const auto four = walk(false);
  const auto eight = walk(true);
  EXPECT_TRUE(four.first == eight.first);
  EXPECT_EQ(four.second, eight.second);
}

// ---- the area shape ----

class ShapedMask : public ::testing::Test {
 protected:
  // Only the inner square [16, 48)² counts.
  ShapedMask() : alpha_(64 * 64, 0) {
    // Gives 32 × 32 = 1024 pixels an alpha that counts; the margin of 16 around them stays 0.
    for (int y = 16; y < 48; ++y) {
      for (int x = 16; x < 48; ++x) alpha_[y * 64 + x] = 200;
    }
    EXPECT_TRUE(mask_.SetShape(alpha_));
  }
  std::vector<uint8_t> alpha_;
  ScratchMaskData mask_{64, 64};
};

TEST_F(ShapedMask, PixelsOutsideTheShapeDoNotCount) {
  EXPECT_EQ(mask_.CountedPixels(), 32 * 32);
  mask_.SetBrushRadius(7.0f);
  // The lines end at x = 8 and the radius is 7, so they reach x = 15, one short of the counted
  // square.
  for (float y = 0.5f; y < 64.0f; y += 3.0f) mask_.StampLine({-8.0f, y}, {8.0f, y});  // left margin only
  EXPECT_GT(ScratchedCount(mask_), 0);
  EXPECT_EQ(mask_.Progress(), 0.0f);

  mask_.StampLine({32.0f, 0.0f}, {32.0f, 64.0f});  // a stripe across the counted square
  const float p = mask_.Progress();
  // The stripe is 14 wide, x 25 to 39, and the square 32, so about 14 / 32 = 0.44 is expected. The
  // parts of the stripe in the margins add nothing.
  EXPECT_GT(p, 0.3f);
  EXPECT_LT(p, 0.6f);
  EXPECT_EQ(p, mask_.FullScanProgress());

  mask_.Fill();
  EXPECT_EQ(mask_.Progress(), 1.0f);
}

TEST_F(ShapedMask, RgbaAlphaGivesTheSameShape) {
  // The colour bytes are all 90, so reading one of them as alpha would treat every pixel alike and
  // lose the square.
  std::vector<uint8_t> rgba(alpha_.size() * 4, 90);
  for (size_t i = 0; i < alpha_.size(); ++i) rgba[i * 4 + 3] = alpha_[i];
  ScratchMaskData other(64, 64);
  ASSERT_TRUE(other.SetShapeFromRgba(rgba));
  EXPECT_EQ(other.CountedPixels(), mask_.CountedPixels());
  for (ScratchMaskData* m : {&mask_, &other}) {
    m->SetBrushRadius(10.0f);
    m->Stamp({20.0f, 20.0f});
  }
  EXPECT_EQ(other.Progress(), mask_.Progress());
}

TEST(ScratchMaskData, ShapeThresholdIsStrict) {
  ScratchMaskData m(4, 1);
  // The threshold value itself does not count: 10 and 11 fail, 12 and 255 pass.
  ASSERT_TRUE(m.SetShape(std::vector<uint8_t>{10, 11, 12, 255}, 11));
  EXPECT_EQ(m.CountedPixels(), 2);
}

TEST_F(ShapedMask, ShapeTakenAfterScratchingCountsWhatIsThere) {
  ScratchMaskData m(64, 64);
  m.SetBrushRadius(200.0f);
  m.Stamp({0.0f, 0.0f});  // everything scratched
  // The count has to be taken anew from the pixels already there; starting it at zero would give a
  // progress of 0 here.
  ASSERT_TRUE(m.SetShape(alpha_));
  EXPECT_EQ(m.Progress(), 1.0f);
  m.ClearShape();
  EXPECT_EQ(m.CountedPixels(), 64 * 64);
  EXPECT_EQ(m.Progress(), 1.0f);
}

struct BadShape {
  const char* name;
  size_t size;
  uint8_t value;
};

std::ostream& operator<<(std::ostream& os, const BadShape& c) { return os << c.name; }

class BadShapes : public ::testing::TestWithParam<BadShape> {};

TEST_P(BadShapes, AreRefusedWithALogLineAndEveryPixelCounts) {
  ScratchMaskData mask(16, 8);
  LogCapture log;
  // The mask has 128 pixels. 127, 144 and 0 bytes are the wrong size; 128 zeros fit but would
  // leave no pixel to count, and so no total to divide by. After a refusal the mask acts as if it
  // had no shape.
  EXPECT_FALSE(mask.SetShape(std::vector<uint8_t>(GetParam().size, GetParam().value)));
  EXPECT_EQ(log.Lines(), 1);
  EXPECT_TRUE(log.Contains("scratch mask"));
  EXPECT_EQ(mask.CountedPixels(), 16 * 8);
  mask.Fill();
  EXPECT_EQ(mask.Progress(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BadShapes,
                         ::testing::Values(BadShape{"TooShort", 16 * 8 - 1, 255},
                                           BadShape{"TooLong", 16 * 8 + 16, 255}, BadShape{"Empty", 0, 255},
                                           BadShape{"NothingVisible", 16 * 8, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- dirty rows ----

struct DirtyCase {
  const char* name;
  Vec2 centre;
  float radius;
};

std::ostream& operator<<(std::ostream& os, const DirtyCase& c) { return os << c.name; }

class DirtyRows : public ::testing::TestWithParam<DirtyCase> {};

TEST_P(DirtyRows, CoverExactlyTheRowsTheBrushChanged) {
  ScratchMaskData mask(80, 60);
  ASSERT_TRUE(mask.TakeDirtyRows().has_value()) << "a new mask has to be uploaded whole once";
  ASSERT_FALSE(mask.TakeDirtyRows().has_value());
  mask.SetBrushRadius(GetParam().radius);
  mask.Stamp(GetParam().centre);
  // Found from the pixels, apart from the mask's own bookkeeping. They stay at -1 when nothing was
  // scratched, as for the print off the side.
  int first = -1, last = -1;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (Scratched(mask, x, y)) {
        if (first < 0) first = y;
        last = y;
      }
    }
  }
  const auto rows = mask.TakeDirtyRows();
  if (first < 0) {
    EXPECT_FALSE(rows.has_value());
  } else {
    ASSERT_TRUE(rows.has_value());
    // The range holds the first row and the number of rows: the print at y = 30.8 with radius 6
    // changes rows 25 to 36, which gives {25, 12}.
    EXPECT_EQ(*rows, (RowRange{first, last - first + 1}));
  }
  EXPECT_FALSE(mask.TakeDirtyRows().has_value()) << "taking the rows forgets them";
}

INSTANTIATE_TEST_SUITE_P(Stamps, DirtyRows,
                         ::testing::Values(DirtyCase{"Middle", {40.3f, 30.8f}, 6.0f},
                                           DirtyCase{"ClippedAtTop", {10.0f, 2.0f}, 6.0f},
                                           DirtyCase{"ClippedAtBottom", {70.0f, 59.0f}, 9.0f},
                                           DirtyCase{"OffTheSide", {-20.0f, 30.0f}, 6.0f},
                                           DirtyCase{"OnePixel", {5.5f, 5.5f}, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScratchMaskData, DirtyRowsGatherUntilTakenAndFillMarksAll) {
  ScratchMaskData mask(32, 100);
  mask.TakeDirtyRows();
  mask.SetBrushRadius(2.0f);
  mask.Stamp({10.5f, 20.5f});  // rows 18..22
  mask.Stamp({10.5f, 70.5f});  // rows 68..72
  // One range spans both prints and the 45 untouched rows between them: 72 - 18 + 1 = 55.
  EXPECT_EQ(mask.TakeDirtyRows(), (RowRange{18, 55}));
  mask.Clear();
  EXPECT_EQ(mask.TakeDirtyRows(), (RowRange{0, 100}));
  mask.Fill();
  EXPECT_EQ(mask.TakeDirtyRows(), (RowRange{0, 100}));
}

// ---- completion ----

TEST(ScratchMaskData, EraseCompletesWhenTheProgressReachesMaxFinish) {
  ScratchMaskData mask(40, 40);
  mask.Clear();
  mask.ResetCompleted();
  mask.SetMaxFinish(1.0f);
  SweepLeftOf(mask, 20, 6.0f);
  EXPECT_NEAR(mask.Completion(), 0.5f, 0.02f);
  EXPECT_FALSE(mask.Completed());
  SweepLeftOf(mask, 60, 6.0f);
  EXPECT_EQ(mask.Progress(), 1.0f);
  EXPECT_TRUE(mask.Completed());

  // Latched: painting some back does not undo it, only the area's reset does.
  mask.SetMode(ScratchMode::Restore);
  // The brush still has radius 6, so surface really returns and the progress drops below the goal,
  // yet the mask stays completed.
  mask.Stamp({20.0f, 20.0f});
  EXPECT_TRUE(mask.Completed());
  mask.ResetCompleted();
  EXPECT_FALSE(mask.Completed());
}

// Fill reaches the goal of Erase and Clear that of Restore, but neither they nor Recompute set the
// latch. An area can therefore prepare its mask without finishing it.
TEST(ScratchMaskData, FillAndClearDoNotCompleteTheMask) {
  ScratchMaskData mask(20, 20);
  mask.Fill();
  EXPECT_FALSE(mask.Completed());
  mask.SetMode(ScratchMode::Restore);
  mask.Clear();
  mask.Recompute();
  EXPECT_FALSE(mask.Completed());
}

TEST(ScratchMaskData, LowerMaxFinishCompletesEarlier) {
  ScratchMaskData mask(40, 40);
  mask.SetMaxFinish(0.5f);
  // 19 of 40 columns is 0.475, under the goal; 21 of 40 is 0.525, over it.
  SweepLeftOf(mask, 19, 6.0f);
  EXPECT_FALSE(mask.Completed());
  SweepLeftOf(mask, 21, 6.0f);
  EXPECT_TRUE(mask.Completed());
}

// ---- bad values ----

TEST(ScratchMaskData, OutOfRangeSizesGiveAnEmptyMaskThatIsSafeToUse) {
  for (auto [w, h] : {std::pair{0, 10}, std::pair{-3, 5}, std::pair{10, ScratchMaskData::kMaxSide + 1}}) {
    LogCapture log;
    ScratchMaskData mask(w, h);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_EQ(mask.Width(), 0);
    EXPECT_TRUE(mask.Pixels().empty());
    mask.Fill();
    mask.Stamp({0.0f, 0.0f});
    mask.StampLine({-5.0f, -5.0f}, {5.0f, 5.0f});
    mask.SetShapeFromRgba({});
    // Zero although Fill ran: an empty mask has no pixels to divide by.
    EXPECT_EQ(mask.Progress(), 0.0f);
    EXPECT_FALSE(mask.TakeDirtyRows().has_value());
  }
}

TEST(ScratchMaskData, BrokenBrushValuesAreRefused) {
  ScratchMaskData mask(20, 20);
  mask.SetBrushRadius(5.0f);
  LogCapture log;
  mask.SetBrushRadius(-1.0f);
  mask.SetBrushRadius(std::numeric_limits<float>::quiet_NaN());
  mask.SetBrushScale({std::numeric_limits<float>::infinity(), 1.0f});
  mask.SetBrushHardness(std::numeric_limits<float>::quiet_NaN());
  mask.SetMaxFinish(std::numeric_limits<float>::quiet_NaN());
  // One line for each of the five bad calls. The radius keeps the 5 set before them, the other
  // values their defaults.
  EXPECT_EQ(log.Lines(), 5);
  EXPECT_EQ(mask.BrushRadius(), 5.0f);
  EXPECT_EQ(mask.BrushScale(), (Vec2{1.0f, 1.0f}));
  EXPECT_EQ(mask.BrushHardness(), 1.0f);
  EXPECT_EQ(mask.MaxFinish(), 1.0f);
}

TEST(ScratchMaskData, NonFinitePositionsAreSkippedAndLoggedOnce) {
  ScratchMaskData mask(20, 20);
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 10; ++i) {
    mask.Stamp({nan, 3.0f});
    mask.StampLine({0.0f, 0.0f}, {std::numeric_limits<float>::infinity(), 0.0f});
  }
  EXPECT_EQ(log.Lines(), 1);
  // The line's finite start at (0, 0) leaves no print either: one bad end drops the whole line.
  EXPECT_EQ(ScratchedCount(mask), 0);
}

}  // namespace
}  // namespace engine
