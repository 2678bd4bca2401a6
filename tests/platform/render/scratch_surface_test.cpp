#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/scratch_surface.h"
#include "render_fixture.h"

namespace engine {
namespace {
using test::Near;

// A 2 × 2 unit red surface (80 × 80 pixels on screen) at the centre, over a blue background, with a
// 40 × 40 mask: 2 screen pixels a mask pixel.
class ScratchSurfaceTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    camera_->SetBackgroundColor({0, 0, 1, 1});
    renderer_ = GameObject::Create("area")->AddComponent<ScratchSurfaceRenderer>();
    renderer_->SetSurface(Sprite::Whole(Texture::FromImage(test::Solid(20, 20, test::kRed)), 10));
    renderer_->SetMaskSource([this] { return &mask_; });
    mask_.SetBrushRadius(5);
  }
  // Screen pixel of a mask pixel centre (mask rows run top down).
  std::pair<float, float> ScreenOfMask(float mx, float my) { return {60 + mx * 2, 240 - my * 2}; }

  ScratchMaskData mask_{40, 40};
  ScratchSurfaceRenderer* renderer_ = nullptr;
};

TEST_F(ScratchSurfaceTest, WholeSurfaceCoversTheArea) {
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(61, 161), test::kRed));
  EXPECT_TRUE(Near(Pixel(139, 239), test::kRed));
  EXPECT_TRUE(Near(Pixel(142, 200), test::kBlue));
}

TEST_F(ScratchSurfaceTest, StampShowsWhatIsUnderneathOnlyWhereTheBrushWent) {
  Frame();
  mask_.Stamp({10, 10});  // near the top left of the area
  Frame();
  auto [x, y] = ScreenOfMask(10, 10);
  EXPECT_TRUE(Near(Pixel(x, y), test::kBlue));
  EXPECT_TRUE(Near(Pixel(x + 14, y), test::kRed));  // beyond the 5-pixel brush (10 screen pixels)
  EXPECT_TRUE(Near(Pixel(100, 200), test::kRed));
  // Only the rows the brush touched were uploaded.
  int uploaded = renderer_->masked().texture()->lastUploadRows();
  EXPECT_GT(uploaded, 0);
  EXPECT_LE(uploaded, 11);
}

TEST_F(ScratchSurfaceTest, DragLeavesAClearTrackAndFillAndClearWork) {
  Frame();
  mask_.StampLine({2, 20}, {38, 20});
  Frame();
  for (float mx : {4.0f, 12.0f, 20.0f, 28.0f, 36.0f}) {
    auto [x, y] = ScreenOfMask(mx, 20);
    EXPECT_TRUE(Near(Pixel(x, y), test::kBlue)) << mx;
  }
  auto [x, y] = ScreenOfMask(20, 5);
  EXPECT_TRUE(Near(Pixel(x, y), test::kRed));
  mask_.Fill();
  Frame();
  EXPECT_TRUE(Near(Pixel(x, y), test::kBlue));
  EXPECT_EQ(renderer_->masked().texture()->lastUploadRows(), 40);
  mask_.Clear();
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(x, y), test::kRed));
}

TEST_F(ScratchSurfaceTest, SurfaceAlphaAndColourCarryThrough) {
  // A surface with a transparent left half stays transparent there, scratched or not.
  Image image = test::Solid(20, 20, test::kWhite);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) image.rgba[(y * 20 + x) * 4 + 3] = 0;
  renderer_->SetSurface(Sprite::Whole(Texture::FromImage(std::move(image)), 10));
  renderer_->SetColor({0, 1, 0, 1});
  Frame();
  EXPECT_TRUE(Near(Pixel(80, 200), test::kBlue));
  EXPECT_TRUE(Near(Pixel(120, 200), test::kGreen));
}

TEST_F(ScratchSurfaceTest, WithoutAMaskThePlainSurfaceIsDrawn) {
  renderer_->SetMaskSource(nullptr);
  renderer_->SetSize({1, 1});  // 40 × 40 pixels
  Frame();
  EXPECT_TRUE(Near(Pixel(100, 200), test::kRed));
  EXPECT_TRUE(Near(Pixel(125, 200), test::kBlue));
}

TEST(ScratchSurfaceUnitTest, RefusesEmptyInput) {
  LogCapture log;
  ScratchSurface surface;
  Sprite empty;
  EXPECT_FALSE(surface.Prepare(empty, 10, 10));
  auto sprite = Sprite::Whole(Texture::FromImage(test::Solid(4, 4, test::kRed)));
  EXPECT_FALSE(surface.Prepare(*sprite, 0, 10));
  EXPECT_EQ(log.Lines(), 2);
  ASSERT_TRUE(surface.Prepare(*sprite, 8, 8));
  EXPECT_FLOAT_EQ(surface.sprite()->pixelsPerUnit, 200);  // same world size at twice the pixels
  log.Clear();
  surface.ApplyRows(std::vector<uint8_t>(10, 0), {0, 8});  // too few bytes for 8 × 8
  EXPECT_EQ(log.Lines(), 1);
}

}  // namespace
}  // namespace engine
