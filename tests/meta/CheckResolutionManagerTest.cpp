// The screen-shape table: the canvas match and the size of the end-of-level picture for each shape,
// in single precision, and the component that applies it to its canvas.

#include <ostream>
#include <string>
#include <vector>

#include "meta/CheckResolutionManager.h"
#include "meta/effects_test_support.h"
#include "platform/core/screen.h"

namespace makeover::fx_testing {
namespace {

// Checks how a screen's width and height pick a canvas match, a picture width and a down value,
// first as a plain calculation and then through the component. One list of cases feeds both
// suites. The table suite passes each size to the static For and compares the result. The canvas
// suite sets the screen size, adds the component to a canvas or to its child, and reads the scaler
// and the DataParamManager statics it wrote.
struct ShapeCase {
  const char* name;
  int width, height;
  float match, picture, down;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name << " " << c.width << "x" << c.height; }

// The expected picture widths are written as the table computes them, in float.
float Wide(int w) { return static_cast<float>(w) + static_cast<float>(w) / -2.7f; }
// The negative divisor makes the sum a subtraction: Square(720) is 720 - 153.19 = 566.81.
float Square(int w) { return static_cast<float>(w) + static_cast<float>(w) / -4.7f; }
float Phone(int w) { return static_cast<float>(w) + static_cast<float>(w) / -6.5f; }
float Whole(int w) { return static_cast<float>(w); }

// The canvas suite picks rows by index, so new rows belong at the end. Rows one pixel apart pin
// the limits: 719/1200 is just under 0.6, 720/1200 has a result of its own, and 960/1920 goes with
// the shapes below one half.
const std::vector<ShapeCase>& Shapes() {
  static const std::vector<ShapeCase> shapes = {
      {"FullHd", 1080, 1920, 0.5f, Phone(1080), 3},
      {"VeryTall", 1440, 3400, 0.4f, Whole(1440), 2.5f},
      {"Tall", 720, 1520, 0.5f, Whole(720), 3},
      {"Tablet", 1536, 2048, 1, Wide(1536), 3},
      {"ThreeByFour", 1200, 1600, 1, Wide(1200), 3},
      {"ExactlyPointSix", 720, 1200, 1, Square(720), 3},
      {"JustAbovePointSix", 721, 1200, 1, Wide(721), 3},
      {"JustBelowPointSix", 719, 1200, 0.5f, Phone(719), 3},
      {"ExactlyHalf", 960, 1920, 0.5f, Whole(960), 3},
      {"JustAboveHalf", 961, 1920, 0.5f, Phone(961), 3},
      {"JustBelowHalf", 959, 1920, 0.5f, Whole(959), 3},
      {"TallerThanVeryTall", 1439, 3400, 0.4f, Whole(1439), 2.5f},
  };
  return shapes;
}

class ScreenShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ScreenShapeTest, TheTableGivesTheMatchAndThePicture) {
  const ShapeCase& c = GetParam();
  // Members left out of a row's braces become zero, so this stops a half-filled row.
  ASSERT_NE(c.picture, 0);
  const CheckResolutionManager::Result r = CheckResolutionManager::For(c.width, c.height);
  EXPECT_FLOAT_EQ(r.match, c.match);
  EXPECT_FLOAT_EQ(r.percentTakePicture, c.picture);
  EXPECT_FLOAT_EQ(r.percentDown, c.down);
}

// The names become part of the test names, so they must be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(CheckResolutionManager, ScreenShapeTest, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// A written number, independent of Phone(): 1080 - 1080 / 6.5 = 913.846.
TEST(CheckResolutionManagerTable, FullHdPictureWidth) {
  EXPECT_NEAR(CheckResolutionManager::For(1080, 1920).percentTakePicture, 913.85f, 0.01f);
}

// ---- on a canvas ----

class CheckResolutionOnCanvasTest : public EffectsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(CheckResolutionOnCanvasTest, ItSetsTheScalerAndThePictureFromTheScreen) {
  const ShapeCase& c = GetParam();
  engine::Screen::SetSize(c.width, c.height);
  struct Placement {
    const char* where;
    bool onChild;
  };
  for (const Placement& p : {Placement{"on the canvas", false}, Placement{"under the canvas", true}}) {
    SCOPED_TRACE(p.where);
    // The statics outlive a pass; -1 matches no row, so the first placement's values cannot pass
    // for the second's.
    DataParamManager::percentTakePicture = -1;
    DataParamManager::percentDown = -1;
    engine::GameObject* canvas = MakeCanvas("ScreenCanvas");
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    // Zero is no row's match, so the component has to write it.
    scaler->SetMatchWidthOrHeight(0);
    engine::GameObject* holder =
        p.onChild ? engine::GameObject::Create("ScreenManager", &canvas->transform()) : canvas;
    auto* manager = holder->AddComponent<CheckResolutionManager>();

    // No frame has run since AddComponent, so the component must have done its work while being
    // added.
    EXPECT_EQ(manager->canvasScaler, scaler);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), c.match);
    EXPECT_FLOAT_EQ(DataParamManager::percentTakePicture, c.picture);
    EXPECT_FLOAT_EQ(DataParamManager::percentDown, c.down);
    EXPECT_FLOAT_EQ(manager->checkResolution, static_cast<float>(c.width) / static_cast<float>(c.height));
    engine::GameObject::Destroy(canvas);
    Step();
  }
}

// These three rows cover the matches 0.5, 0.4 and 1 and both down values.
INSTANTIATE_TEST_SUITE_P(CheckResolutionManager, CheckResolutionOnCanvasTest,
                         ::testing::Values(Shapes()[0], Shapes()[1], Shapes()[3]),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace makeover::fx_testing
