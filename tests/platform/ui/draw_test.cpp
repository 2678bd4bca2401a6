/*
 * Renders canvases into an offscreen target and reads pixels back to check order, fill, aspect,
 * clipping, tints and text. The first fixture sets the screen and the target to one small size,
 * and its Draw clears to black before drawing, so an untouched pixel reads as background. Expected
 * positions are worked out in pixels, at five canvas units each, and colours are compared with a
 * small tolerance. The text fixture builds on the first by adding one red label, and its tests
 * also watch the count of rasterised runs and the log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/render/draw.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine {
namespace {

struct Rgb {
  int r, g, b;
};
Rgb Bytes(Color c) {
  // Adding a half before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
  auto b = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b)};
}
::testing::AssertionResult Is(Color actual, Rgb expected, int tolerance = 3) {
  Rgb a = Bytes(actual);
  // The difference is tested in both directions, so with a tolerance of 3 an expected 199 accepts
  // 196 to 202.
  auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  if (close(a.r, expected.r) && close(a.g, expected.g) && close(a.b, expected.b)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << a.r << "," << a.g << "," << a.b << "), expected ("
                                       << expected.r << "," << expected.g << "," << expected.b << ")";
}
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A 216 × 384 screen: the reference at a fifth, so one canvas unit is 0.2 pixels.
class UiDrawTest : public test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Screen::SetSize(216, 384);
    // The target has the size of the screen, so a screen position is also a pixel index.
    target_ = OffscreenTarget::Create(216, 384);
    // A fatal failure in SetUp keeps gtest from running the test body, which would use the null
    // target.
    ASSERT_NE(target_, nullptr);
    canvas_ = MakeCanvas();
  }
  void Draw() {
    // Without the clear, pixels left by an earlier Draw could satisfy a later check.
    target_->context().Clear(Color::Black());
    UiSystem::Draw(target_->context());
  }
  Color Px(Vec2 p) const { return target_->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y)); }
  /// A solid image of 500 × 500 canvas units (100 pixels) with its bottom left at (x, y) pixels.
  UiImage* Square(const std::string& name, GameObject* parent, Color color, float x, float y) {
    RectTransform* rt = MakeRect(name, parent, {0, 0}, {0, 0}, {0, 0}, {500, 500});
    rt->SetPivot({0, 0});
    // Pixels become canvas units here: x = 20 gives 100 units, which is drawn at pixel 20.
    rt->SetAnchoredPosition({x * 5, y * 5});
    auto* image = rt->gameObject().AddComponent<UiImage>();
    image->SetColor(color);
    return image;
  }

  std::unique_ptr<OffscreenTarget> target_;
  GameObject* canvas_ = nullptr;
};

TEST_F(UiDrawTest, ImagesDrawAtTheirScreenRectanglesInHierarchyOrder) {
  // Red covers pixels 20 to 120 on both axes and blue 60 to 160, so (100, 100) lies in both, (30,
  // 30) only in red and (150, 150) only in blue.
  UiImage* red = Square("Red", canvas_, {1, 0, 0, 1}, 20, 20);
  UiImage* blue = Square("Blue", canvas_, {0, 0, 1, 1}, 60, 60);
  Draw();
  EXPECT_TRUE(Is(Px({30, 30}), kRed));
  EXPECT_TRUE(Is(Px({100, 100}), kBlue)) << "the later sibling is drawn over the earlier one";
  EXPECT_TRUE(Is(Px({150, 150}), kBlue));
  EXPECT_TRUE(Is(Px({10, 10}), kBlack));
  EXPECT_TRUE(Is(Px({170, 170}), kBlack));

  red->transform().SetAsLastSibling();
  Draw();
  EXPECT_TRUE(Is(Px({100, 100}), kRed)) << "moved after its siblings, so on top";
  (void)blue;
}

TEST_F(UiDrawTest, HorizontalFillShowsItsShareFromTheLeft) {
  UiImage* bar = Square("Bar", canvas_, Color::White(), 20, 20);
  bar->SetType(UiImage::Type::Filled);
  bar->SetFillMethod(FillMethod::Horizontal);
  // Half of the 100 pixel bar that starts at 20 ends at pixel 70; the checks at 68 and 72 sit just
  // either side of that edge.
  bar->SetFillAmount(0.5f);
  Draw();
  EXPECT_TRUE(Is(Px({30, 50}), kWhite));
  EXPECT_TRUE(Is(Px({68, 50}), kWhite));
  EXPECT_TRUE(Is(Px({72, 50}), kBlack));
  bar->SetFillAmount(-3);
  EXPECT_EQ(bar->fillAmount(), 0) << "kept within 0..1";
  Draw();
  EXPECT_TRUE(Is(Px({30, 50}), kBlack));
}

TEST_F(UiDrawTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  // A 2:1 red sprite in a square: drawn as a band across the middle.
  Image picture{20, 10, std::vector<uint8_t>(20 * 10 * 4, 255)};
  // Every byte starts at 255, so clearing the second and third of each four leaves opaque red.
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) picture.rgba[i + 1] = picture.rgba[i + 2] = 0;
  UiImage* image = Square("Icon", canvas_, Color::White(), 20, 20);
  // Placed by the pivot: a centred pivot centres the band (pixels 20..120 square).
  auto* rt = image->gameObject().GetComponent<RectTransform>();
  rt->SetPivot({0.5f, 0.5f});
  // 350 units is pixel 70, the middle of the square. The 2:1 sprite becomes a band 100 pixels wide
  // and 50 high, from y = 45 to 95, so 30 and 110 miss it.
  rt->SetAnchoredPosition({350, 350});
  image->SetSprite(Sprite::Whole(Texture::FromImage(picture)));
  image->SetPreserveAspect(true);
  Draw();
  EXPECT_TRUE(Is(Px({70, 70}), kRed));
  EXPECT_TRUE(Is(Px({70, 30}), kBlack)) << "nothing above or below the band";
  EXPECT_TRUE(Is(Px({70, 110}), kBlack));
  EXPECT_TRUE(Is(Px({22, 70}), kRed)) << "the band spans the whole width";
  // A bottom pivot keeps the band at the bottom.
  rt->SetPivot({0.5f, 0});
  // The square stays where it was, as its bottom edge is at 100 units, or pixel 20. The band now
  // covers y = 20 to 70, which takes in 30 but not 90.
  rt->SetAnchoredPosition({350, 100});
  Draw();
  EXPECT_TRUE(Is(Px({70, 30}), kRed));
  EXPECT_TRUE(Is(Px({70, 90}), kBlack));
}

TEST_F(UiDrawTest, PressedButtonIsDrawnDarker) {
  UiImage* image = Square("Button", canvas_, Color::White(), 20, 20);
  image->gameObject().AddComponent<Button>();
  ScriptedInput::Push({{70, 70}, true});
  // The step handles the touch and sets the tint; Draw only shows the state it finds, so the step
  // has to come first.
  Step();
  Draw();
  EXPECT_TRUE(Is(Px({70, 70}), {199, 199, 199}));
  ScriptedInput::Push({{70, 70}, false});
  Step();
  Draw();
  EXPECT_TRUE(Is(Px({70, 70}), kWhite));
}

TEST_F(UiDrawTest, ViewportClipsTheContentItScrolls) {
  UiImage* view = Square("View", canvas_, {0, 0, 1, 1}, 20, 20);
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = MakeRect("Content", &view->gameObject(), {0, 1}, {0, 1}, {0, 0}, {500, 1500});
  content->SetPivot({0, 1});
  // The content hangs from the top left of the view. It is 300 pixels high and starts at y = 120,
  // so it reaches far below the view's bottom edge at 20, and pixel 15 would be red without
  // clipping.
  content->SetAnchoredPosition({0, 0});
  content->gameObject().AddComponent<UiImage>()->SetColor({1, 0, 0, 1});
  scroll->SetContent(content);
  Draw();
  EXPECT_TRUE(Is(Px({70, 70}), kRed));
  EXPECT_TRUE(Is(Px({70, 15}), kBlack)) << "the content below the viewport is not drawn";
}

TEST_F(UiDrawTest, OverlayPassDrawsTheUi) {
  Square("Red", canvas_, {1, 0, 0, 1}, 20, 20);
  int id = UiSystem::InstallOverlayPass();
  // The fixture's Draw is not used, since the UI must reach the target through the overlay passes
  // alone.
  target_->context().Clear(Color::Black());
  OverlayPasses::DrawAll(target_->context());
  // The passes are shared by the whole process, so this one is removed before it can draw in other
  // tests.
  OverlayPasses::Remove(id);
  EXPECT_TRUE(Is(Px({30, 30}), kRed));
}

class TextTest : public UiDrawTest {
 protected:
  void SetUp() override {
    // The label needs the canvas and the screen size from the base fixture, so that runs first.
    UiDrawTest::SetUp();
    RectTransform* rt = MakeRect("Label", canvas_, {0, 0}, {0, 0}, {0, 0}, {1000, 400});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({50, 50});  // pixels 10..210 × 10..90
    text_ = rt->gameObject().AddComponent<Text>();
    text_->SetText("Lv. 12");
    text_->SetFontSize(200);  // 40 pixels
    text_->SetColor({1, 0, 0, 1});
  }
  /// Pixels that are not background, inside and outside the label's rectangle.
  std::pair<int, int> Lit() const {
    int in = 0, out = 0;
    for (int y = 0; y < 384; y += 1) {
      for (int x = 0; x < 216; x += 1) {
        Color c = target_->PixelAt(x, y);
        // Very faint pixels count as background: a red of 0.1 is skipped, while 0.3 is lit.
        if (c.r + c.g + c.b < 0.2f) continue;
        bool inside = x >= 10 && x < 210 && y >= 10 && y < 90;
        (inside ? in : out) += 1;
      }
    }
    return {in, out};
  }
  Text* text_ = nullptr;
};

TEST_F(TextTest, DrawsItsGlyphsInsideItsRectangleInItsColour) {
  Draw();
  auto [in, out] = Lit();
  // A low bound is enough to prove that text was drawn without depending on the exact shapes of
  // the font.
  EXPECT_GT(in, 100);
  EXPECT_EQ(out, 0);
  // Centred in the rectangle: some red near the middle row, and the middle column holds glyphs.
  bool red = false;
  // Row 50 is the middle of the label's rows 10 to 90. Where the strokes fall depends on the font,
  // so a range of columns is searched for one solid red pixel.
  for (int x = 60; x < 160 && !red; ++x) {
    Color c = target_->PixelAt(x, 50);
    red = c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
  }
  EXPECT_TRUE(red);
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheDevicePixelSize) {
  Vec2 small = text_->PreferredSize();
  Screen::SetSize(1080, 1920);  // one pixel a unit now
  Vec2 large = text_->PreferredSize();
  // The same size in canvas units at both scales (give or take the rounding of whole pixels) ...
  EXPECT_NEAR(small.x, large.x, 12);
  EXPECT_NEAR(small.y, large.y, 12);
  EXPECT_GT(large.y, 200) << "the line box of a 200-unit font is at least that tall";
}

TEST_F(TextTest, UnchangedLabelsAreNotRasterisedAgain) {
  Draw();
  // The count is shared by all labels and may not start at zero, so the test compares with the
  // value after the first Draw has filled the cache.
  long before = Text::rasterisedCount();
  Draw();
  text_->SetColor({0, 1, 0, 0.5f});
  Draw();
  EXPECT_EQ(Text::rasterisedCount(), before) << "a colour is a tint over the cached run";
  // Another label with the same text and size shares the run.
  RectTransform* rt = MakeRect("Twin", canvas_, {0, 0}, {0, 0}, {0, 0}, {1000, 400});
  Text* twin = rt->gameObject().AddComponent<Text>();
  twin->SetText("Lv. 12");
  // The twin is not given the first label's colour, since the run is shared by text and size
  // alone.
  twin->SetFontSize(200);
  Draw();
  EXPECT_EQ(Text::rasterisedCount(), before);
  text_->SetText("Lv. 13");
  Draw();
  // Only the changed label needs a new run; the twin goes on using the old one.
  EXPECT_EQ(Text::rasterisedCount(), before + 1);
}

TEST_F(TextTest, MissingFontLogsOnceAndDrawsNothing) {
  // The capture has to exist before the first Draw, which is when the message is logged.
  LogCapture log;
  text_->SetFont("Fonts/NoSuchFont");
  Draw();
  Draw();
  // A new size asks for the glyphs again, yet the missing font must not be reported a second time.
  text_->SetFontSize(100);
  Draw();
  EXPECT_EQ(log.Lines(), 1);
  EXPECT_TRUE(log.Contains("NoSuchFont"));
  auto [in, out] = Lit();
  EXPECT_EQ(in + out, 0);
  text_->SetFont("../../etc/passwd");
  Draw();
  // The second font name gets a line of its own, which brings the total to two.
  EXPECT_EQ(log.Lines(), 2) << "a path out of the assets is refused";
}

}  // namespace
}  // namespace engine
