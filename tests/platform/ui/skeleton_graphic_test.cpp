/*
 * Checks a skeleton shown as a canvas element in two ways: by drawing it off screen and reading
 * pixels back, and by stepping frames and looking at its pose, events and log lines. For each test
 * the fixture prepares a temporary resource folder, solid-coloured sprites under the skeleton's
 * image names, a small target and a canvas, and the tests then add their elements to that canvas.
 * Stepping a frame and drawing are separate calls, so a test about time needs no drawing and a
 * test about pixels sees the pose at time zero. The resource root and the caches outlive a test,
 * so tear-down has to restore or empty them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/draw.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"
#include "platform/ui/button.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/ui_image.h"
#include "support/temp_folder.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// An expected colour in bytes, 0 to 255 a channel, so that the tests can state what a blend should
// come to as whole numbers.
struct Rgb {
  int r, g, b;
};
::testing::AssertionResult Is(Color actual, Rgb expected, int tolerance = 3) {
  // Adding a half before the cast rounds to the nearest byte: 0.25 gives 63.75 + 0.5 = 64.25, so
  // 64, where the cast alone would give 63.
  auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  Rgb a{byte(actual.r), byte(actual.g), byte(actual.b)};
  auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  if (close(a.r, expected.r) && close(a.g, expected.g) && close(a.b, expected.b)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << a.r << "," << a.g << "," << a.b << "), expected ("
                                       << expected.r << "," << expected.g << "," << expected.b << ")";
}
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// Makes an opaque 8 × 8 picture of one colour. With the same colour in every texel, a pixel check
// depends on where the sprite lands and not on which part of it was sampled.
SpritePtr SolidSprite(Rgb c) {
  // The pixel buffer starts empty and the loop appends four bytes for each of the 64 pixels, 256
  // in all; the count must stay equal to width times height.
  Image picture{8, 8, {}};
  for (int i = 0; i < 64; ++i) {
    picture.rgba.insert(picture.rgba.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                             static_cast<uint8_t>(c.b), 255});
  }
  return Sprite::Whole(Texture::FromImage(std::move(picture)));
}

// Returns the fixture's whole text for the test that parses the data itself instead of loading it
// by path. A file that can't be opened gives an empty string and no error here.
std::string FixtureText() {
  std::ifstream in(std::string(MO_TEST_FIXTURES) + "/skeleton/ripple.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// tests/fixtures/skeleton/ripple.json: a red ring one unit square at the origin, and a green mark half a
// unit square 1.5 units to its right (so its place shows both the scale and the turn). "tab" grows the
// ring from 1 to 2 and fades it over half a second, raising "show" at 0.1 s and "hide" at 0.3 s; the
// "blue" skin has a blue ring and no mark.
//
// A 216 × 384 screen: the reference at a fifth, so one canvas unit is 0.2 pixels and, at the default
// 100 units a skeleton unit, one skeleton unit is 20 pixels.
class SkeletonGraphicTest : public test::UiTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it resets the world and sets a 1080 × 1920 screen, which
    // the smaller size below must override.
    UiTest::SetUp();
    RegisterUiComponents();
    // Loaded data is cached, failures included, so an earlier test's result for the same path
    // could otherwise be served from another folder.
    SkeletonRenderer::ClearDataCache();
    // The old root has to be read before the new one is set, since tear-down puts it back.
    oldRoot_ = Resources::Root();
    Resources::SetRoot(assets_.Path());
    std::filesystem::create_directories(assets_ / "Skeletons");
    // Working on a copy lets a test write more files beside it without touching the fixtures
    // folder.
    std::filesystem::copy_file(std::string(MO_TEST_FIXTURES) + "/skeleton/ripple.json",
                               assets_ / "Skeletons/Ripple.json");
    Sprites::Put("Ripple/ring", SolidSprite(kRed));
    Sprites::Put("Ripple/mark", SolidSprite(kGreen));
    Sprites::Put("Ripple/blue", SolidSprite(kBlue));
    Screen::SetSize(216, 384);
    target_ = OffscreenTarget::Create(216, 384);
    // A fatal failure here ends the set-up, and the test body is then skipped, so the tests can
    // use the target and the canvas without checking for null.
    ASSERT_NE(target_, nullptr);
    canvas_ = MakeCanvas();
  }
  void TearDown() override {
    // The base tear-down destroys the objects first, so no graphic is left in the world when the
    // caches behind it are emptied.
    UiTest::TearDown();
    SkeletonRenderer::ClearDataCache();
    Sprites::ClearCache();
    Resources::SetRoot(oldRoot_);
  }

  // Clears before drawing, so a second call in one test shows none of the first. No frame is
  // stepped: animations stay where they were.
  void Draw() {
    target_->context().Clear(Color::Black());
    UiSystem::Draw(target_->context());
  }
  // Reads the pixel that contains a screen point. Floor, unlike a plain cast, also rounds
  // downwards below zero, so a point at -0.5 doesn't count as column 0.
  Color Px(Vec2 p) const {
    return target_->PixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
  }
  // Counts pixels that differ from the black background. The three channels together must exceed
  // 0.02, about 5 steps of 255, so rounding noise isn't counted; a faint drawing below that would
  // be missed too.
  int LitPixels() const {
    int lit = 0;
    for (int y = 0; y < target_->height(); ++y) {
      for (int x = 0; x < target_->width(); ++x) {
        Color c = target_->PixelAt(x, y);
        if (c.r + c.g + c.b > 0.02f) ++lit;
      }
    }
    return lit;
  }

  /// A 400 × 400 rectangle anchored at its parent's middle with its pivot at (0.25, 0.75), so the pivot
  /// is neither the rectangle's middle nor its corner; at the default scale it lands on pixel (68, 212).
  SkeletonGraphic* Ripple(GameObject* parent) {
    RectTransform* rt = MakeRect("Ripple", parent, {0.5f, 0.5f}, {0.25f, 0.75f}, {-200, 100}, {400, 400});
    auto* graphic = rt->gameObject().AddComponent<SkeletonGraphic>();
    // An EXPECT, because gtest's fatal ASSERT can't be used in a function that returns a value.
    // The path is given without ".json".
    EXPECT_TRUE(graphic->SetSkeletonPath("Skeletons/Ripple"));
    return graphic;
  }
  // The file name is only a label here, as the JSON comes from the string; the tests look for it
  // in the log when a template is refused.
  static GameObject* Build(const std::string& json, Transform* parent) {
    return InstantiateTemplate(Json::parse(json), "ripple.json", parent);
  }

  test::TempFolder assets_;
  // Process-wide root as it was before the test.
  std::filesystem::path oldRoot_;
  std::unique_ptr<OffscreenTarget> target_;
  // Not owned: the world holds the canvas and destroys it in the base tear-down.
  GameObject* canvas_ = nullptr;
};

TEST_F(SkeletonGraphicTest, DrawsAtThePivotAtTheScaleOfItsLayout) {
  struct Case {
    const char* what;
    Vec2 reference;     // the canvas scaler's
    float parentScale;  // of a holder stretched over the canvas (it scales about the screen's middle)
    float ownScale;
    float ownRotation;
    float units;          // canvas units per skeleton unit
    Vec2 pivot;           // where the pivot lands, in pixels
    float pixelsPerUnit;  // pixels per skeleton unit
    Vec2 axis;            // the skeleton's x axis on screen
  };
  // The pivot is the screen's middle (108, 192) plus the offset (-200, 100) times the scales above
  // the element. At 0.2 that is (-40, 20), giving (68, 212); with a parent scale of 1.5 it is
  // (-60, 30), giving (48, 222). The element's own scale and turn leave the pivot in place and
  // change only what is drawn around it.
  const Case cases[] = {
      {"reference scale", {1080, 1920}, 1, 1, 0, 100, {68, 212}, 20, {1, 0}},
      {"canvas scale 0.4", {540, 960}, 1, 1, 0, 100, {28, 232}, 40, {1, 0}},
      {"parent scale 1.5", {1080, 1920}, 1.5f, 1, 0, 100, {48, 222}, 30, {1, 0}},
      {"own scale 2", {1080, 1920}, 1, 2, 0, 100, {68, 212}, 40, {1, 0}},
      {"own quarter turn", {1080, 1920}, 1, 1, 90, 100, {68, 212}, 20, {0, 1}},
      {"50 units a skeleton unit", {1080, 1920}, 1, 1, 0, 50, {68, 212}, 10, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scale is the screen's width over the reference's: 216 / 1080 = 0.2 and 216 / 540 = 0.4.
    canvas_->GetComponent<CanvasScaler>()->SetReferenceResolution(c.reference);
    RectTransform* holder = MakeStretched("Holder", canvas_);
    holder->transform().SetLocalScale({c.parentScale, c.parentScale, 1});
    SkeletonGraphic* ripple = Ripple(&holder->gameObject());
    ripple->transform().SetLocalScale({c.ownScale, c.ownScale, 1});
    ripple->transform().SetLocalRotation(c.ownRotation);
    ripple->SetUnitsPerSkeletonUnit(c.units);
    Draw();

    float k = c.pixelsPerUnit;
    // The y axis is the x axis turned a quarter turn anticlockwise: for the turned case x is (0,
    // 1) and y becomes (-1, 0).
    Vec2 x = c.axis, y{-c.axis.y, c.axis.x};
    // Turns skeleton units into a pixel position. In the quarter-turn case, 1.5 units along x
    // lands at (68, 212 + 30) = (68, 242).
    auto at = [&](float along, float across) { return c.pivot + x * (along * k) + y * (across * k); };
    EXPECT_TRUE(Is(Px(at(0, 0)), kRed)) << "the ring is centred on the pivot";
    // The ring reaches 0.5 units from its centre, so 0.35 lies inside and 0.65 outside. Even at 10
    // pixels a unit both points are 1.5 pixels from the edge, clear of rounding.
    for (float side : {-1.0f, 1.0f}) {
      EXPECT_TRUE(Is(Px(at(0.35f * side, 0)), kRed)) << side;
      EXPECT_TRUE(Is(Px(at(0.65f * side, 0)), kBlack)) << side << ": the ring is one unit wide";
      EXPECT_TRUE(Is(Px(at(0, 0.35f * side)), kRed)) << side;
      EXPECT_TRUE(Is(Px(at(0, 0.65f * side)), kBlack)) << side << ": and one unit high";
    }
    EXPECT_TRUE(Is(Px(at(1.5f, 0)), kGreen)) << "the mark is 1.5 units along the skeleton's x axis";
    // One unit along is the gap between the ring, which ends at 0.5, and the mark, which starts at
    // 1.25.
    EXPECT_TRUE(Is(Px(at(1, 0)), kBlack));
    // A mark on this side would mean that the x axis was mirrored.
    EXPECT_TRUE(Is(Px(at(-1.5f, 0)), kBlack));
    GameObject::Destroy(&holder->gameObject());
    // Destroy only queues the holder, and no frame is stepped here to carry it out. Without this
    // call it would still be in the world when the next case draws.
    World::Get().DestroyPending();
  }
}

TEST_F(SkeletonGraphicTest, DrawsInItsColourTimesTheStateTint) {
  SkeletonGraphic* ripple = Ripple(canvas_);
  ripple->SetColor({1, 1, 1, 0.5f});
  ripple->SetStateTint({0.5f, 0.5f, 0.5f, 1});
  Draw();
  // Colour times tint is 0.5 a channel with alpha 0.5, and over black that leaves 0.5 × 0.5 =
  // 0.25, or 64 of 255. A missing tint or alpha would show as 128.
  EXPECT_TRUE(Is(Px({68, 212}), {64, 0, 0}));
  // The mark is 1.5 × 20 = 30 pixels right of the pivot and must take the same colour.
  EXPECT_TRUE(Is(Px({98, 212}), {0, 64, 0}));
}

TEST_F(SkeletonGraphicTest, AnimationMovesWithScaledTimeUnlessUnscaled) {
  struct Case {
    float timeScale;
    bool unscaled;
    double seconds;  // played after 15 frames of 1/60 s
  };
  const Case cases[] = {
      {1, false, 0.25}, {0.5f, false, 0.125}, {0, false, 0}, {0, true, 0.25}, {0.5f, true, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << (c.unscaled ? ", unscaled" : ""));
    SkeletonGraphic* ripple = Ripple(canvas_);
    ripple->SetUnscaledTime(c.unscaled);
    auto entry = ripple->SetAnimation(0, "tab", false);
    ASSERT_TRUE(entry);
    // The time scale is global and stays until it is set again, so each case sets its own before
    // stepping.
    Time::SetTimeScale(c.timeScale);
    // 15 frames of 1/60 s are 0.25 s of real time; at a time scale of 0.5 the scaled animation
    // gets 0.125 s.
    StepFrames(15);
    EXPECT_NEAR(entry->TrackTime(), c.seconds, 1e-4);
    // The pose follows: the ring grows from 1 to 2 over half a second.
    const Bone* ring = ripple->skeleton()->FindBone("ring");
    // With no turn in the pose, a and d are the bone's x and y scales. At 0.25 s they are 1 + 2 ×
    // 0.25 = 1.5, and they are right without a Draw.
    EXPECT_NEAR(ring->World().a, 1 + 2 * c.seconds, 1e-3);
    EXPECT_NEAR(ring->World().d, 1 + 2 * c.seconds, 1e-3);
    GameObject::Destroy(&ripple->gameObject());
    World::Get().DestroyPending();
  }
}

TEST_F(SkeletonGraphicTest, OncePlayedAnimationReportsItsEventsAndCompletion) {
  std::string error;
  auto parsed = SkeletonData::Parse(FixtureText(), "ripple.json", &error);
  ASSERT_TRUE(parsed) << error;
  RectTransform* rt = MakeRect("Ripple", canvas_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* ripple = rt->gameObject().AddComponent<SkeletonGraphic>();
  // Takes parsed data directly, without the resource folder or the path cache.
  ripple->SetSkeletonData(std::make_shared<const SkeletonData>(std::move(*parsed)));
  // The state exists once there is data, so listeners can be added before an animation is set and
  // miss none of its events.
  ASSERT_NE(ripple->state(), nullptr);

  // An effect switched on and off by the animation's events.
  GameObject* sparkle = GameObject::Create("Sparkle", &canvas_->transform());
  sparkle->SetActive(false);
  std::vector<std::string> heard;
  int completed = 0, entryCompleted = 0;
  ripple->state()->onEvent.Add([&](const TrackEntry&, const EventData& e) {
    heard.push_back(e.name);
    sparkle->SetActive(e.name == "show");
  });
  ripple->state()->onComplete.Add([&](const TrackEntry& entry) {
    ++completed;
    EXPECT_EQ(entry.GetAnimation().name, "tab");
  });
  auto entry = ripple->SetAnimation(0, "tab", false);
  ASSERT_TRUE(entry);
  // The state's listener hears about completed entries in general; this one belongs to the single
  // entry.
  entry->onComplete.Add([&](const TrackEntry&) { ++entryCompleted; });

  StepFrames(9);  // 0.15 s
  EXPECT_EQ(heard, (std::vector<std::string>{"show"}));
  EXPECT_TRUE(sparkle->activeSelf());
  StepFrames(15);  // 0.4 s
  EXPECT_EQ(heard, (std::vector<std::string>{"show", "hide"}));
  EXPECT_FALSE(sparkle->activeSelf());
  EXPECT_EQ(completed, 0);
  StepFrames(8);  // past the end at 0.5 s
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(entryCompleted, 1);
  // A further second is twice the animation's length, so a looping entry would have raised its
  // events and completion again.
  StepFrames(60);
  EXPECT_EQ(completed, 1) << "played once";
  EXPECT_EQ(heard.size(), 2u);
}

// The callback replaces the very state that is calling it, so that state has to stay usable until
// its update returns.
TEST_F(SkeletonGraphicTest, ListenerMayLoadAnotherSkeletonWhileTheAnimationRaisesIt) {
  SkeletonGraphic* ripple = Ripple(canvas_);
  int heard = 0;
  ripple->state()->onEvent.Add([&](const TrackEntry&, const EventData&) {
    ++heard;
    ripple->SetSkeletonPath("Skeletons/Ripple");  // replaces the state that is raising this
  });
  ASSERT_TRUE(ripple->SetAnimation(0, "tab", false));
  StepFrames(9);  // past "show" at 0.1 s
  EXPECT_EQ(heard, 1);
  ASSERT_NE(ripple->state(), nullptr);
  EXPECT_EQ(ripple->state()->GetCurrent(0), nullptr) << "the new skeleton plays nothing yet";
  EXPECT_FLOAT_EQ(ripple->skeleton()->FindBone("ring")->World().a, 1) << "and stands in its setup pose";
  // Runs to 0.65 s, past the time of "hide". The listener was added to the replaced state, and the
  // new one has no animation, so the count stays at 1.
  StepFrames(30);
  EXPECT_EQ(heard, 1);
}

TEST_F(SkeletonGraphicTest, MissingOrRefusedSkeletonLogsOneLineAndDrawsNothing) {
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded. It is valid JSON, but its slot names a bone that isn't in the list.
  std::ofstream(assets_ / "Skeletons/Broken.json")
      << R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "nobody" } ] })";
  struct Case {
    const char* path;
    const char* logged;
  };
  const Case cases[] = {{"Skeletons/Nobody", "Skeletons/Nobody"}, {"Skeletons/Broken", "Broken.json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case, so the line count starts at zero.
    LogCapture log;
    std::string json = R"({"name": "Ripple", "components": [{"type": "RectTransform"},
        {"type": "SkeletonGraphic", "animation": "tab", "skeleton": ")";
    json += std::string(c.path) + "\"}]}";
    GameObject* a = Build(json, &canvas_->transform());
    GameObject* b = Build(json, &canvas_->transform());  // the failure is cached: no second line
    ASSERT_NE(a, nullptr) << "the template still builds";
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    auto* graphic = a->GetComponent<SkeletonGraphic>();
    EXPECT_EQ(graphic->skeleton(), nullptr);
    EXPECT_EQ(graphic->state(), nullptr);
    // With no skeleton the call returns null, so a caller must check the entry before using it.
    EXPECT_EQ(graphic->SetAnimation(0, "tab", true), nullptr);
    Step();
    Draw();
    EXPECT_EQ(LitPixels(), 0);
    // Updating and drawing the empty graphic adds no line, so a failed skeleton doesn't fill the
    // log frame by frame.
    EXPECT_EQ(log.Lines(), 1);
    GameObject::Destroy(a);
    GameObject::Destroy(b);
    World::Get().DestroyPending();
  }
}

TEST_F(SkeletonGraphicTest, TemplateReadsItsFields) {
  GameObject* full = Build(R"({"name": "Ripple", "components": [{"type": "RectTransform"},
      {"type": "SkeletonGraphic", "skeleton": "Skeletons/Ripple", "skin": "blue", "animation": "tab",
       "loop": false, "unitsPerSkeletonUnit": 50, "unscaledTime": true, "color": [1, 1, 1, 0.5]}]})",
                           &canvas_->transform());
  ASSERT_NE(full, nullptr);
  auto* g = full->GetComponent<SkeletonGraphic>();
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->skeleton(), nullptr);
  // The skin shows in the image of the ring's attachment, which is the blue one here.
  EXPECT_EQ(g->skeleton()->FindSlot("ring")->GetAttachment()->image, "Ripple/blue");
  auto entry = g->state()->GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetAnimation().name, "tab");
  EXPECT_FALSE(entry->Loop());
  EXPECT_FLOAT_EQ(g->unitsPerSkeletonUnit(), 50);
  EXPECT_TRUE(g->unscaledTime());
  EXPECT_FLOAT_EQ(g->color().a, 0.5f);
  // At the canvas's middle: a blue ring of 10 pixels at half strength, and no mark in that skin.
  Draw();
  // 50 units at a canvas scale of 0.2 make 10 pixels, so the ring covers x 103 to 113: column 111
  // is inside and 114 outside. No frame has been stepped, so "tab" hasn't grown it yet.
  EXPECT_TRUE(Is(Px({111, 192}), {0, 0, 128}));
  EXPECT_TRUE(Is(Px({114, 192}), kBlack));
  // 10 × 10 pixels exactly; a mark left over from the default skin would raise the count.
  EXPECT_EQ(LitPixels(), 100);
  GameObject::Destroy(full);
  World::Get().DestroyPending();

  GameObject* plain = Build(R"({"name": "Ripple", "components": [{"type": "RectTransform"},
      {"type": "SkeletonGraphic", "skeleton": "Skeletons/Ripple", "animation": "tab"}]})",
                            &canvas_->transform());
  ASSERT_NE(plain, nullptr);
  g = plain->GetComponent<SkeletonGraphic>();
  ASSERT_NE(g->state()->GetCurrent(0), nullptr);
  EXPECT_TRUE(g->state()->GetCurrent(0)->Loop()) << "loops unless told";
  EXPECT_FLOAT_EQ(g->unitsPerSkeletonUnit(), 100);
  EXPECT_FALSE(g->unscaledTime());
  EXPECT_EQ(g->color(), Color::White());
}

TEST_F(SkeletonGraphicTest, BadFieldsRefuseTheTemplateWithTheirName) {
  struct Case {
    const char* fields;
    const char* field;
  };
  // Zero units is refused although it is a number. The other rows hold a value of the wrong type.
  const Case cases[] = {
      {R"("skeleton": 7)", "skeleton"},
      {R"("skin": ["blue"])", "skin"},
      {R"("loop": "yes")", "loop"},
      {R"("unitsPerSkeletonUnit": 0)", "unitsPerSkeletonUnit"},
      {R"("unitsPerSkeletonUnit": "big")", "unitsPerSkeletonUnit"},
      {R"("unscaledTime": 1)", "unscaledTime"},
      {R"("color": "red")", "color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    LogCapture log;
    std::string json =
        std::string(R"({"name": "Ripple", "components": [{"type": "SkeletonGraphic", )") + c.fields + "}]}";
    // One bad field refuses the whole template: the result is null, not an object lacking the
    // component.
    EXPECT_EQ(Build(json, nullptr), nullptr);
    EXPECT_TRUE(log.Contains(c.field)) << log.Text();
    EXPECT_TRUE(log.Contains("ripple.json")) << log.Text();
  }
}

TEST_F(SkeletonGraphicTest, TapGoesToTheButtonUnderIt) {
  RectTransform* panel = MakeRect("Panel", canvas_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 500});
  panel->gameObject().AddComponent<UiImage>();
  auto* button = panel->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick().Add([&] { ++clicks; });
  // Drawn over the panel (a later sibling) and covering it.
  RectTransform* over = MakeRect("Ripple", canvas_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800});
  auto* ripple = over->gameObject().AddComponent<SkeletonGraphic>();
  ASSERT_TRUE(ripple->SetSkeletonPath("Skeletons/Ripple"));

  Vec2 middle{108, 192};
  // The skeleton covers this point and is drawn later, yet the raycast finds the panel: the
  // graphic doesn't take pointer hits.
  EXPECT_EQ(UiSystem::Raycast(middle), &panel->gameObject());
  ScriptedInput::Tap(middle);
  RunScript();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
