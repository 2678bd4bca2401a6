// The picture at the end of a level, drawn headless by the software renderer: the rectangle each
// screen shape gives, the file it is kept in, the gallery, the camera's background around it, the
// finished level's record, the share buttons and the share itself, and a folder the picture cannot
// be written to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "level_end_test_support.h"
#include "platform/png/png.h"
#include "platform/render/capture.h"
#include "platform/render/sdl_backend.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/share_sheet.h"
#include "platform/ui/ui_system.h"

namespace makeover::testing {
namespace {

// The three colours differ by far more than the tolerance of Near, so a pixel can match only one
// of them.
constexpr engine::Color kSceneBackground{0.99f, 0.89f, 0.92f, 1};
constexpr engine::Color kPictureBackground{0.20f, 0.60f, 0.40f, 1};
constexpr engine::Color kMarker{0.90f, 0.10f, 0.10f, 1};

struct Rgb {
  int r, g, b;
};
// Rows are stored one after another with four bytes to a pixel, and row 0 is the top. In an image
// 914 wide, pixel (2, 1) starts at byte (914 + 2) * 4 = 3664. The caller must keep x and y inside
// the image, since nothing is checked here.
Rgb At(const engine::Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}
// Allows each channel to be off by 2 for rounding in the renderer. A channel of 0.20 becomes 51,
// so values from 49 to 53 pass.
bool Near(Rgb p, engine::Color c) {
  auto close = [](int v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= 2; };
  return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}
// Lets a failed pixel check print the colour that was found.
std::ostream& operator<<(std::ostream& os, Rgb p) { return os << "(" << p.r << ", " << p.g << ", " << p.b << ")"; }

// A file that cannot be opened gives an empty result, so a caller should first check that it
// exists. Otherwise two missing files would compare as equal.
std::vector<char> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PictureTest : public LevelEndTest {
 protected:
  void SetUp() override {
    LevelEndTest::SetUp();
    UseScreen(1080, 1920);
    // The skip inside UseScreen returns only from that method, so SetUp has to ask before it loads
    // a scene that nothing could draw.
    if (!IsSkipped()) EnterPlayScene();
  }

  /// A headless engine whose frames of `w` × `h` pixels the software renderer draws.
  void UseScreen(int w, int h) {
    // The engine the base class made is torn down before its replacement is built, so the two do
    // not exist at once.
    eng_.reset();
    engine::EngineConfig config;
    config.screenWidth = w;
    config.screenHeight = h;
    eng_.emplace(config);
    engine::BackendOptions options;
    // The backend gets the same size as the engine's screen. Otherwise rectangles worked out from
    // the screen would not fit the frame that is read back.
    options.width = w;
    options.height = h;
    auto backend = engine::CreateSdlBackend(options);
    if (!backend) GTEST_SKIP() << "no renderer";
    eng_->SetBackend(std::move(backend));
    engine::UiSystem::InstallOverlayPass();
  }

  /// A square of `side` screen pixels of `colour` in the world, centred on screen point `at`.
  void PlaceMarker(engine::Vec2 at, int side, engine::Color colour) {
    engine::Image solid{side, side, std::vector<uint8_t>(engine::Image::ByteSize(side, side))};
    for (std::size_t i = 0; i < solid.rgba.size(); i += 4) {
      solid.rgba[i] = static_cast<uint8_t>(colour.r * 255 + 0.5f);
      solid.rgba[i + 1] = static_cast<uint8_t>(colour.g * 255 + 0.5f);
      solid.rgba[i + 2] = static_cast<uint8_t>(colour.b * 255 + 0.5f);
      solid.rgba[i + 3] = 255;
    }
    auto* marker = engine::GameObject::Create("Marker")->AddComponent<engine::SpriteRenderer>();
    // The texture has one texel for each screen pixel, and the camera's own pixels per unit sets
    // the scale. The square therefore covers exactly `side` pixels on screen.
    marker->SetSprite(engine::Sprite::Whole(engine::Texture::FromImage(std::move(solid)), cam->PixelsPerUnit()));
    marker->SetSortingOrder(100);
    const engine::Vec3 world = cam->ScreenToWorldPoint({at.x, at.y, 0});
    // Only x and y are taken from the camera's conversion; z is put on the plane at 0.
    marker->transform().SetPosition({world.x, world.y, 0});
  }

  /// Catalogue position 2 of 4 played to its camera button, with the scene's picture backgrounds.
  void ThirdLevelAtTheCamera(DataManagerSettings settings = {}) {
    // Position 2 counts from zero, so this is the third level. That is why the file is 3.png and
    // the win event carries 3.
    StartAt(4, 2, settings);
    gm->ColorForCam = {kSceneBackground, kPictureBackground};
    // The level being played stands at 1 and the next one at 0. Finishing must turn them into 2
    // and 1, which is what Finished looks for.
    holder->SaveData().unlockLevel = {2, 2, 1, 0};
    ASSERT_NO_FATAL_FAILURE(PlayToTheCamera());
  }

  // The whole list is compared, so a level that is completed without opening the next one does not
  // count as finished.
  bool Finished() const { return holder->SaveData().unlockLevel == std::vector<int>{2, 2, 2, 1}; }

  /// The picture's writes are done and their reports delivered.
  void LetTheWriterFinish() {
    // The wait covers the writing itself, and the step after it delivers the result to the
    // callbacks. With either one missing, a test could still see the picture as pending.
    engine::PngWriter::Default().WaitIdle();
    eng_->Step();
  }

  /// The picture's folder lies under a regular file: nobody, root included, can make it.
  std::filesystem::path UnwritableFolder() {
    const std::filesystem::path blocker = dir_ / "blocker";
    // The temporary stream closes at the end of this statement, so the file exists before its path
    // is used as a parent folder.
    std::ofstream(blocker) << "a file, not a folder";
    return blocker / "data";
  }

  bool ShareButtonsShown() const {
    return Shown(hud->btnShare) && Shown(hud->btnShareAnother) && Shown(hud->btnNoShare);
  }
  // Not the opposite of ShareButtonsShown: when only some of the three buttons are up, both
  // answers are false.
  bool ShareButtonsHidden() const {
    return !Shown(hud->btnShare) && !Shown(hud->btnShareAnother) && !Shown(hud->btnNoShare);
  }
  bool ResultOpen() const { return hud->GetResultPanel() && hud->GetResultPanel()->IsOpen(); }
  bool SharesFolderEmpty() const {
    std::error_code ec;
    // A folder that was never made counts as empty. The error codes keep a filesystem problem from
    // throwing in the middle of a test.
    return !std::filesystem::exists(engine::ShareSheet::Folder(), ec) ||
           std::filesystem::is_empty(engine::ShareSheet::Folder(), ec);
  }
};

// ---- the rectangle ----

struct ScreenCase {
  // A screen size and the picture expected from it. x and y are the rectangle's bottom left corner
  // in screen pixels, counted from the bottom of the screen.
  const char* name;
  int width, height;
  int pictureWidth, pictureHeight;
  float x, y;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name << " " << c.width << "x" << c.height; }

class CaptureRectTest : public PictureTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CaptureRectTest, TheScreensShapeGivesThePicturesRectangle) {
  const ScreenCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(UseScreen(c.width, c.height));
  StartAt(1, 0);
  // Calls the end of the flash directly instead of playing the level up to it. The picture is
  // looked at only after the next step.
  gm->EndFlashFunc();
  eng_->Step();
  EXPECT_EQ(gm->GetCaptureWidth(), c.pictureWidth);
  EXPECT_EQ(gm->GetCaptureHeight(), c.pictureHeight);
  EXPECT_FLOAT_EQ(gm->GetCaptureX(), c.x);
  EXPECT_FLOAT_EQ(gm->GetCaptureY(), c.y);
  ASSERT_NE(gm->GetCapturedImage(), nullptr) << "the rectangle lies in the frame and was read";
  EXPECT_EQ(gm->GetCapturedImage()->texture->width(), c.pictureWidth);
  EXPECT_EQ(gm->GetCapturedImage()->texture->height(), c.pictureHeight);
}

// The pictures are 2 wide to 3 high with fractions dropped: 914 gives 1371 and 967 gives 1450.
// They are centred across, so a phone has (1080 - 914) / 2 = 83 on the left. Upwards a third of
// the spare height lies below, (1920 - 1371) / 3 = 183, except on the tallest screen, where it is
// two fifths: 1240 * 0.4 = 496.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureRectTest,
    ::testing::Values(ScreenCase{"Phone", 1080, 1920, 914, 1371, 83, 183},
                      ScreenCase{"Tallest", 1440, 3400, 1440, 2160, 0, 496},
                      ScreenCase{"TallPhone", 720, 1520, 720, 1080, 0, 440.0f / 3},
                      ScreenCase{"Tablet", 1536, 2048, 967, 1450, 284, 598.0f / 3},
                      ScreenCase{"ThreeByFive", 720, 1200, 567, 850, 76, 350.0f / 3}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// ---- the file, the gallery, the record ----

TEST_F(PictureTest, TheThirdLevelsPictureIsKeptAsThreePngAndTheLevelFinishesHalfASecondLater) {
  ASSERT_NO_FATAL_FAILURE(ThirdLevelAtTheCamera());
  TapUi(hud->btnTakePicture);
  ASSERT_TRUE(RunUntil([] { return CountOther(7) == 1; }, 3 * 60)) << "the flash";
  EXPECT_EQ(cam->backgroundColor(), kPictureBackground) << "the picture's background from the flash on";
  // A mark near the picture's bottom left corner tells which part of the frame was read.
  PlaceMarker({120, 220}, 24, kMarker);
  // The capture width stays 0 until a picture is taken, so it serves as the signal for the
  // capture.
  ASSERT_TRUE(RunUntil([&] { return gm->GetCaptureWidth() > 0; }, 60)) << "the capture";
  const double capturedAt = engine::Time::time();
  EXPECT_EQ(cam->backgroundColor(), kSceneBackground) << "the scene's background once it is taken";

  // What the gallery shows at once is the rectangle of the frame just drawn.
  const engine::SpritePtr picture = gm->GetCapturedImage();
  ASSERT_NE(picture, nullptr);
  const engine::Image& pixels = picture->texture->pixels();
  ASSERT_EQ(pixels.width, 914);
  ASSERT_EQ(pixels.height, 1371);
  std::vector<engine::SpritePtr>& gallery = holder->GetLstSpriteGallery();
  // Checked before the gallery is indexed at 2, the place of the third level.
  ASSERT_GT(gallery.size(), 2u);
  EXPECT_EQ(gallery[2], picture);
  // Reads the same rectangle straight from the renderer. No frame is stepped between the capture
  // and this call, so both must hold identical bytes.
  std::optional<engine::Image> frame = engine::CaptureRect({83, 183, 914, 1371});
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->rgba == pixels.rgba) << "the picture is the frame's 914 x 1371 at (83, 183)";
  // Row 1368 of 0 to 1370 is two pixels above the bottom edge and column 2 is two from the left. A
  // rectangle that was off by more would miss this corner.
  EXPECT_TRUE(Near(At(pixels, 2, 1368), kPictureBackground)) << At(pixels, 2, 1368);
  // The marker's centre lies 37 pixels right of and 37 above the rectangle's corner. Image rows
  // count downwards from the top, so 37 up from the bottom is row 1370 - 37 = 1333.
  EXPECT_TRUE(Near(At(pixels, 120 - 83, 1370 - (220 - 183)), kMarker)) << At(pixels, 37, 1333);
  EXPECT_EQ(holder->SaveData().unlockLevel, (std::vector<int>{2, 2, 1, 0})) << "not finished yet";

  ASSERT_TRUE(RunUntil([&] { return Finished(); }, 60));
  // One and a half frames of slack, because the finish can only be noticed on a frame boundary.
  EXPECT_NEAR(engine::Time::time() - capturedAt, 0.5, 1.5 / 60) << "the level finishes 0.5 s after the capture";
  // Parses the text that was stored instead of looking at the record in memory, so a missing save
  // would be caught.
  std::optional<SaveData> saved = SaveData::FromJsonText(holder->StoredTextWritten());
  ASSERT_TRUE(saved) << "and is saved at once";
  EXPECT_EQ(saved->unlockLevel, (std::vector<int>{2, 2, 2, 1}));
  EXPECT_EQ(EventArgs("WIN_LEVEL_EVENT"), (std::vector<nlohmann::json>{{3}}));

  LetTheWriterFinish();
  EXPECT_EQ(std::filesystem::path(gm->GetFilePath()), dir_ / "3.png");
  std::optional<engine::Image> file = engine::DecodePngFile(dir_ / "3.png");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->width, 914);
  EXPECT_EQ(file->height, 1371);
  EXPECT_TRUE(file->rgba == pixels.rgba) << "the file holds the picture the gallery shows";
  bool written = false;
  // Asked after the write is over, the callback runs at once: no frame is stepped before the
  // result is checked.
  gm->WhenPictureWritten([&](bool ok) { written = ok; });
  EXPECT_TRUE(written);
}

TEST_F(PictureTest, AFolderThePictureCannotGoToKeepsTheProgressAndTheShareSaysItFailed) {
  ASSERT_NO_FATAL_FAILURE(ThirdLevelAtTheCamera());
  const std::filesystem::path folder = UnwritableFolder();
  engine::LogCapture log;
  // Redirected before the button is pressed, so the path chosen for the picture lies in the folder
  // that cannot be made.
  engine::DataFolder::Set(folder);
  TapUi(hud->btnTakePicture);
  ASSERT_TRUE(RunUntil([&] { return gm->GetCaptureWidth() > 0; }, 4 * 60));
  // Only the picture's folder is refused: the event log stays readable for the checks below.
  engine::DataFolder::Set(dir_);
  LetTheWriterFinish();
  EXPECT_TRUE(log.Contains("could not be written")) << log.Text();
  EXPECT_TRUE(log.Contains((folder / "3.png").string())) << log.Text();
  // Both start at the opposite of what is expected, so a callback that is never called fails the
  // test.
  bool reported = false, written = true;
  gm->WhenPictureWritten([&](bool ok) {
    reported = true;
    written = ok;
  });
  EXPECT_TRUE(reported);
  EXPECT_FALSE(written);

  ASSERT_TRUE(RunUntil([&] { return Finished(); }, 60)) << "the level's progress is kept";
  EXPECT_EQ(EventArgs("WIN_LEVEL_EVENT"), (std::vector<nlohmann::json>{{3}}));
  ASSERT_TRUE(RunUntil([&] { return ShareButtonsShown(); }, 10));
  TapUi(hud->btnShareAnother);
  // The share goes by the result of the write, and the player is told. No success event and no
  // copied file may follow.
  EXPECT_EQ(ShownMessage(), "Share Failed");
  EXPECT_TRUE(EventArgs("EventShareAnotherSuccess").empty());
  EXPECT_TRUE(SharesFolderEmpty());
}

// A full disk on a replay: the new picture cannot be written, and the file of an earlier play of the
// level is still there. Sharing must not send the old picture as if it were the new one.
TEST_F(PictureTest, AFailedWriteIsNotSharedAsTheOlderPictureOfTheLevel) {
  ASSERT_NO_FATAL_FAILURE(ThirdLevelAtTheCamera());
  const std::filesystem::path folder = UnwritableFolder();
  engine::DataFolder::Set(folder);
  TapUi(hud->btnTakePicture);
  ASSERT_TRUE(RunUntil([&] { return gm->GetCaptureWidth() > 0; }, 4 * 60));
  engine::DataFolder::Set(dir_);
  LetTheWriterFinish();
  // The earlier picture where the new one was meant to go.
  std::filesystem::remove(folder.parent_path());
  // A real, decodable image of 2 x 3 pixels. If the share is refused, it cannot be because the
  // older file is damaged.
  std::optional<std::vector<uint8_t>> older =
      engine::EncodePng({2, 3, std::vector<uint8_t>(engine::Image::ByteSize(2, 3), 200)});
  ASSERT_TRUE(older);
  // Lands on exactly the path the failed write had aimed at. A share that only looked for an
  // existing file would find this one and send it.
  ASSERT_TRUE(engine::WriteFileAtomically(folder / "3.png", *older));
  ASSERT_TRUE(RunUntil([&] { return ShareButtonsShown(); }, 60));
  TapUi(hud->btnShareAnother);
  EXPECT_EQ(ShownMessage(), "Share Failed");
  EXPECT_TRUE(EventArgs("EventShareAnotherSuccess").empty());
  EXPECT_TRUE(SharesFolderEmpty());
}

// ---- after the picture ----

struct ShareStepCase {
  const char* name;
  bool shareFbfunc;
};
void PrintTo(const ShareStepCase& c, std::ostream* os) { *os << c.name; }

class ShareStepTest : public PictureTest, public ::testing::WithParamInterface<ShareStepCase> {};

TEST_P(ShareStepTest, TheFinishedLevelOffersTheShareOrGoesStraightToTheResult) {
  const bool share = GetParam().shareFbfunc;
  ASSERT_NO_FATAL_FAILURE(ThirdLevelAtTheCamera(DataManagerSettings{.shareFbfunc = share}));
  // The camera's size and height are noted before the picture, so the move at the end can be
  // measured from them.
  const float size = cam->orthographicSize();
  const float y = cam->transform().position().y;
  TapUi(hud->btnTakePicture);
  // The limit of four seconds covers the flash, the capture and the half second before the level
  // finishes.
  ASSERT_TRUE(RunUntil([&] { return Finished(); }, 4 * 60));
  EXPECT_EQ(ShareButtonsShown(), share);
  if (share) {
    EXPECT_FALSE(Shown(hud->flash));
    EXPECT_FALSE(ResultOpen());
    EXPECT_EQ(cam->orthographicSize(), size) << "the camera waits for the player's choice";
  } else {
    EXPECT_TRUE(ShareButtonsHidden());
    EXPECT_TRUE(ResultOpen());
    // Going to the result widens the view to 2 beyond the level's largest size and raises the
    // camera by 0.2. With the share step this waits until the player goes on.
    EXPECT_FLOAT_EQ(cam->orthographicSize(), gm->GetMaxOrthor() + 2);
    EXPECT_FLOAT_EQ(cam->transform().position().y, y + 0.2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareStepTest,
                         ::testing::Values(ShareStepCase{"ShareOffered", true}, ShareStepCase{"NoShareStep", false}),
                         [](const ::testing::TestParamInfo<ShareStepCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PictureTest, ShareThenGoOnSharesTheNewFileAndOpensTheResultPanel) {
  ASSERT_NO_FATAL_FAILURE(ThirdLevelAtTheCamera());
  TapUi(hud->btnTakePicture);
  ASSERT_TRUE(RunUntil([&] { return ShareButtonsShown(); }, 4 * 60));
  const float y = cam->transform().position().y;
  // Pressed at once: the file may still be being written, and the share waits for it.
  TapUi(hud->btnShareAnother);
  // Completes the write and delivers its report, which is what the pending share waits for.
  LetTheWriterFinish();
  EXPECT_EQ(ShownMessage(), "Share Success");
  EXPECT_EQ(EventArgs("EventShareAnotherSuccess").size(), 1u);
  const std::filesystem::path shared = engine::ShareSheet::Folder() / "3.png";
  ASSERT_TRUE(std::filesystem::exists(shared));
  // The shared file is a byte for byte copy of the kept one and has not been encoded again.
  EXPECT_EQ(FileBytes(shared), FileBytes(dir_ / "3.png"));
  EXPECT_TRUE(ShareButtonsShown()) << "the player still has to go on";
  EXPECT_FALSE(ResultOpen());

  TapUi(Child(engine::GameObject::Find("MessPopUp"), "Card/BtnOk"));
  // The message has to be gone before the next button is tapped.
  ASSERT_EQ(ShownMessage(), "");
  TapUi(hud->btnNoShare);
  EXPECT_TRUE(ShareButtonsHidden());
  EXPECT_TRUE(ResultOpen());
  EXPECT_FLOAT_EQ(cam->orthographicSize(), gm->GetMaxOrthor() + 2);
  EXPECT_FLOAT_EQ(cam->transform().position().y, y + 0.2f);
  // Still one event: going on to the result does not share a second time.
  EXPECT_EQ(EventArgs("EventShareAnotherSuccess").size(), 1u);
}

}  // namespace
}  // namespace makeover::testing
