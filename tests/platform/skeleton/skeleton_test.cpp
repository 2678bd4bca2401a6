/*
 * Checks how a skeleton is dressed, posed and drawn. The fixture holds the parsed data and one
 * skeleton on it; Wear composes a skin from named parts and applies it, and small helpers reduce
 * the result to image names that compare as plain strings. The later tests pose bones or move the
 * owner, call UpdateWorldTransform, and then compare world positions and draw items with values
 * worked out by hand.
 */
#include "platform/skeleton/skeleton.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "fixture_data.h"
#include "platform/core/log.h"
#include "platform/skeleton/animation_state.h"

namespace engine {
namespace {

using testing_skeleton::BasicData;
using testing_skeleton::ParseOrFail;

// The look a level builds: a fresh skin with each part's skin added in order.
Skin Compose(const SkeletonData& data, std::initializer_list<const char*> parts) {
  Skin skin("default");
  for (const char* part : parts) {
    const Skin* s = data.FindSkin(part);
    // An unknown part fails the test without stopping it, and the null check below lets the
    // remaining parts still be added.
    EXPECT_NE(s, nullptr) << part;
    if (s) skin.AddSkin(*s);
  }
  return skin;
}

// Returns the image a slot shows, or an empty string when it shows nothing. A missing slot gives
// an empty string too, but also fails the test.
std::string Shown(const Skeleton& skeleton, std::string_view slot) {
  const Slot* s = skeleton.FindSlot(slot);
  EXPECT_NE(s, nullptr) << slot;
  return s && s->GetAttachment() ? s->GetAttachment()->image : std::string();
}

// Keeps the order of the draw list, so comparing the result checks the layering as well as the
// choice of images.
std::vector<std::string> DrawnImages(const Skeleton& skeleton) {
  std::vector<std::string> images;
  for (const DrawItem& item : skeleton.DrawList()) images.emplace_back(item.image);
  return images;
}

// Allows 1e-4 on each axis, because the expected values are rounded by hand and the actual ones
// pass through sines and cosines.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class SkeletonTest : public testing::Test {
 protected:
  std::shared_ptr<const SkeletonData> data = BasicData();
  // Must stay below data: members are initialised in declaration order, and the skeleton is built
  // from it.
  Skeleton skeleton{data};

  void Wear(std::initializer_list<const char*> parts) {
    skeleton.SetSkin(Compose(*data, parts));
    // SetSkin alone lets a slot keep its current name or stay emptied. The setup pose puts the
    // setup names back, so each look starts from the same state.
    skeleton.SetSlotsToSetupPose();
  }
};

TEST_F(SkeletonTest, ComposedSkinShowsEveryPart) {
  Wear({"body/base", "hair/long", "glasses/round"});
  EXPECT_EQ(DrawnImages(skeleton),
            (std::vector<std::string>{"Skeleton/Basic/body", "Skeleton/Basic/arm", "Skeleton/Basic/head",
                                      "Skeleton/Basic/eyes_open", "Skeleton/Basic/hair_long",
                                      "Skeleton/Basic/glasses_round"}));
}

TEST_F(SkeletonTest, LaterSkinWinsForTheSameSlotAndName) {
  // Both hair skins fill the slot "hair" under the name "hair", so the one added second replaces
  // the first.
  Wear({"body/base", "hair/long", "hair/short"});
  EXPECT_EQ(Shown(skeleton, "hair"), "Skeleton/Basic/hair_short");
  Wear({"body/base", "hair/short", "hair/long"});
  EXPECT_EQ(Shown(skeleton, "hair"), "Skeleton/Basic/hair_long");
  // Composition copies: the data's own skins are untouched.
  EXPECT_EQ(data->FindSkin("hair/short")->GetAttachment(data->FindSlotIndex("hair"), "hair")->image,
            "Skeleton/Basic/hair_short");
}

TEST_F(SkeletonTest, SetSkinReplacesEverySlotWithoutASetupPose) {
  Wear({"body/base", "hair/long", "glasses/round"});
  ASSERT_EQ(Shown(skeleton, "glasses"), "Skeleton/Basic/glasses_round");

  // No setup pose in between: the old skin's glasses and long hair must not linger.
  skeleton.SetSkin(Compose(*data, {"body/base", "hair/short", "glasses/none"}));
  // The skin "glasses/none" has no attachments, so the name the slot asks for finds nothing and
  // the slot shows nothing.
  EXPECT_EQ(Shown(skeleton, "glasses"), "");
  EXPECT_EQ(Shown(skeleton, "hair"), "Skeleton/Basic/hair_short");
  for (const std::string& image : DrawnImages(skeleton)) {
    EXPECT_NE(image, "Skeleton/Basic/glasses_round");
    EXPECT_NE(image, "Skeleton/Basic/hair_long");
  }

  skeleton.SetSkin(Skin("bare"));
  EXPECT_TRUE(skeleton.DrawList().empty());

  // The slots still ask for their setup names, so a skin that has them shows them again.
  skeleton.SetSkin(Compose(*data, {"glasses/round"}));
  EXPECT_EQ(DrawnImages(skeleton), std::vector<std::string>{"Skeleton/Basic/glasses_round"});
}

TEST_F(SkeletonTest, SetSkinKeepsANameTheNewSkinHasAndElseFallsBackToSetup) {
  Wear({"body/base", "hair/long"});
  ASSERT_TRUE(skeleton.SetAttachment("eyes", "eyes_closed"));
  skeleton.SetSkin(Compose(*data, {"body/base", "hair/short"}));
  // The skin body/base also has "eyes_closed", so the name set by hand survives the change of
  // skin.
  EXPECT_EQ(Shown(skeleton, "eyes"), "Skeleton/Basic/eyes_closed");

  Skin other("other");
  other.SetAttachment(data->FindSlotIndex("eyes"),
                      Attachment{"eyes", "Skeleton/Other/eyes", 0, 0, 0, 1, 1, 1, 1});
  skeleton.SetSkin(other);
  // This skin has only "eyes". The current name "eyes_closed" is not in it, so the slot goes back
  // to its setup name, and that one is found.
  EXPECT_EQ(skeleton.FindSlot("eyes")->AttachmentName(), "eyes");
  EXPECT_EQ(Shown(skeleton, "eyes"), "Skeleton/Other/eyes");
}

TEST_F(SkeletonTest, AnEmptiedSlotStaysEmptyUntilTheSetupPose) {
  Wear({"body/base", "glasses/round"});
  // An empty name takes the attachment off on purpose. SetSkin treats that differently from a name
  // the new skin lacks and does not fall back to the setup name.
  skeleton.SetAttachment("glasses", "");
  skeleton.SetSkin(Compose(*data, {"body/base", "glasses/round"}));
  EXPECT_EQ(Shown(skeleton, "glasses"), "");
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(Shown(skeleton, "glasses"), "Skeleton/Basic/glasses_round");
}

TEST_F(SkeletonTest, SetSkinByName) {
  EXPECT_TRUE(skeleton.SetSkin(std::string_view("hair/long")));
  EXPECT_EQ(skeleton.GetSkin().Name(), "hair/long");
  // No setup pose is needed, because a new skeleton's slots already ask for their setup names.
  EXPECT_EQ(Shown(skeleton, "hair"), "Skeleton/Basic/hair_long");

  LogCapture log;
  EXPECT_FALSE(skeleton.SetSkin(std::string_view("hair/curly")));
  EXPECT_TRUE(log.Contains("hair/curly"));
  // A failed lookup leaves the current skin on.
  EXPECT_EQ(skeleton.GetSkin().Name(), "hair/long");
}

TEST(SkeletonStart, WearsTheDefaultSkinOfTheDataIfThereIsOne) {
  auto data = ParseOrFail(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
    "skins": {"default": {"s": {"a": {"image": "img", "width": 1, "height": 1}}}}})",
                          "default.json");
  // No SetSkin call: the constructor itself puts on the skin named "default". A skeleton on the
  // basic fixture draws nothing until it is given a skin.
  Skeleton withDefault(data);
  EXPECT_EQ(DrawnImages(withDefault), std::vector<std::string>{"img"});
  Skeleton basic(BasicData());
  EXPECT_TRUE(basic.DrawList().empty());
}

TEST_F(SkeletonTest, SetupPoseResetsBonesAndSlotsAfterAnAnimation) {
  Wear({"body/base", "hair/long", "glasses/round"});
  AnimationState state(data);
  state.SetAnimation(0, "wave", false);
  // This time lies inside the 0.5 second animation, at a point where the arm, the hair colour and
  // the glasses all differ from setup.
  state.Update(0.375f);
  state.Apply(skeleton);
  Bone* arm = skeleton.FindBone("arm");
  Slot* hair = skeleton.FindSlot("hair");
  // These checks prove the pose really changed. Without them the resets below could pass without
  // doing anything.
  ASSERT_NE(arm->rotation, -30);
  ASSERT_NE(arm->scaleX, 1);
  ASSERT_NE(hair->color, Color::White());
  ASSERT_EQ(Shown(skeleton, "glasses"), "");

  skeleton.SetBonesToSetupPose();
  EXPECT_FLOAT_EQ(arm->rotation, -30);
  EXPECT_FLOAT_EQ(arm->scaleX, 1);
  EXPECT_NE(hair->color, Color::White()) << "bones only";

  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(hair->color, Color::White());
  EXPECT_EQ(Shown(skeleton, "glasses"), "Skeleton/Basic/glasses_round");

  // Applying again without an update brings back the same animated pose, so the combined reset has
  // both bones and slots to restore.
  state.Apply(skeleton);
  skeleton.SetToSetupPose();
  EXPECT_FLOAT_EQ(arm->rotation, -30);
  EXPECT_EQ(hair->color, Color::White());
  EXPECT_EQ(Shown(skeleton, "glasses"), "Skeleton/Basic/glasses_round");
}

// An owner transform together with the world positions it should give for two bones.
struct OwnerCase {
  const char* what;
  Vec2 translate;
  float rotation;
  Vec2 scale;
  Vec2 head, arm;  // worked out by hand from the fixture: head at (0, 3), arm at (0.8, 1.5)
};

// Cases print as their names, so test names do not carry addresses.
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.what; }

class BoneWorldPosition : public testing::TestWithParam<OwnerCase> {};

TEST_P(BoneWorldPosition, FollowsTheOwnersTransform) {
  const OwnerCase& c = GetParam();
  Skeleton skeleton(BasicData());
  skeleton.UpdateWorldTransform(Affine2::TRS(c.translate, c.rotation, c.scale));
  ExpectNear(skeleton.BoneWorldPosition(*skeleton.FindBone("head")), c.head, "head");
  ExpectNear(skeleton.BoneWorldPosition(*skeleton.FindBone("arm")), c.arm, "arm");
  // The root sits at the owner's origin, so rotation and scale do not move it and only the
  // translation shows.
  ExpectNear(skeleton.BoneWorldPosition(*skeleton.FindBone("root")), c.translate, "root");
}

// Scale comes first, then rotation, then translation. In "all" the head goes from (0, 3) to (0, 6)
// by the scale of 2, to (-6, 0) by the turn of 90 degrees, and to (-3, -2) by the translation.
INSTANTIATE_TEST_SUITE_P(Owners, BoneWorldPosition,
                         testing::Values(OwnerCase{"identity", {0, 0}, 0, {1, 1}, {0, 3}, {0.8f, 1.5f}},
                                         OwnerCase{"translate", {3, -2}, 0, {1, 1}, {3, 1}, {3.8f, -0.5f}},
                                         OwnerCase{"rotate", {0, 0}, 90, {1, 1}, {-3, 0}, {-1.5f, 0.8f}},
                                         OwnerCase{"scale", {0, 0}, 0, {2, 0.5f}, {0, 1.5f}, {1.6f, 0.75f}},
                                         OwnerCase{"mirrored", {0, 0}, 0, {-1, 1}, {0, 3}, {-0.8f, 1.5f}},
                                         OwnerCase{"all", {3, -2}, 90, {2, 2}, {-3, -2}, {0, -0.4f}}),
                         [](const testing::TestParamInfo<OwnerCase>& info) {
                           return std::string(info.param.what);
                         });

TEST_F(SkeletonTest, ChildBonesFollowTheirParentsPose) {
  skeleton.FindBone("body")->rotation = 90;
  skeleton.UpdateWorldTransform();
  const Bone& head = *skeleton.FindBone("head");
  // The body's origin is at (0, 1) and the head 2 above it. Turned by 90 degrees, that offset
  // points along negative x, which gives (-2, 1).
  ExpectNear(skeleton.BoneWorldPosition(head), {-2, 1});
  EXPECT_NEAR(head.WorldRotation(), 90, 1e-3f);
  // Rotations add up along the chain: the arm's own -30 plus the body's 90.
  EXPECT_NEAR(skeleton.FindBone("arm")->WorldRotation(), 60, 1e-3f);
}

TEST_F(SkeletonTest, DrawListPlacesEachAttachmentOnItsBone) {
  Wear({"body/base", "hair/short"});
  skeleton.UpdateWorldTransform(Affine2::TRS({10, 0}, 0, {1, 1}));
  std::vector<DrawItem> items = skeleton.DrawList();
  ASSERT_EQ(items.size(), 5u);  // no glasses in this look
  const DrawItem& arm = items[1];
  EXPECT_EQ(arm.image, "Skeleton/Basic/arm");
  EXPECT_EQ(arm.slot, data->FindSlotIndex("arm"));
  EXPECT_FLOAT_EQ(arm.width, 1);
  EXPECT_FLOAT_EQ(arm.height, 0.3f);
  // Arm bone at (10.8, 1.5) turned -30 degrees; the picture sits 0.5 along it.
  ExpectNear(arm.transform.Apply({0, 0}), {10.8f + 0.4330127f, 1.25f}, "centre");
  // QuadTransform also applies the picture's size, so its input is a unit square centred on zero.
  // The corner (0.5, 0.5) becomes (0.5, 0.15) for a 1 x 0.3 picture, and turning that by -30
  // degrees gives (0.5080127, -0.1200962) from the centre.
  ExpectNear(arm.QuadTransform().Apply({0.5f, 0.5f}), {10.8f + 0.4330127f + 0.5080127f, 1.25f - 0.1200962f},
             "corner");

  const DrawItem& hair = items[4];
  EXPECT_EQ(hair.image, "Skeleton/Basic/hair_short");
  ExpectNear(hair.transform.Apply({0, 0}), {10, 4.1f}, "hair centre");
  // 5 degrees turn and the 1.1 x 0.9 scale of the attachment: the top-right corner of the picture.
  float c = std::cos(5 * kDeg2Rad), s = std::sin(5 * kDeg2Rad);
  // The plain transform takes the picture's own units, so the corner is at half its width, 0.9.
  // The scale makes this (0.99, 0.45) before the turn.
  Vec2 local{0.9f * 1.1f, 0.5f * 0.9f};
  ExpectNear(hair.transform.Apply({0.9f, 0.5f}),
             {10 + c * local.x - s * local.y, 4.1f + s * local.x + c * local.y}, "hair corner");

  skeleton.FindSlot("hair")->color = {1, 0, 0, 0.5f};
  // The colour is read from the slot when the list is built, so a new list shows the change
  // without another transform update.
  EXPECT_EQ(skeleton.DrawList()[4].color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(SkeletonTest, ACopyKeepsItsOwnAttachments) {
  Wear({"body/base", "hair/long"});
  auto original = std::make_unique<Skeleton>(skeleton);
  Skeleton copy = *original;
  // Destroying the source shows that the copy does not point into the skin of the skeleton it was
  // copied from.
  original.reset();
  EXPECT_EQ(Shown(copy, "hair"), "Skeleton/Basic/hair_long");
  copy.SetSkin(Compose(*data, {"hair/short"}));
  EXPECT_EQ(Shown(copy, "hair"), "Skeleton/Basic/hair_short");
  EXPECT_EQ(Shown(skeleton, "hair"), "Skeleton/Basic/hair_long");

  Skeleton moved = std::move(copy);
  EXPECT_EQ(Shown(moved, "hair"), "Skeleton/Basic/hair_short");
}

TEST_F(SkeletonTest, MissingNamesFindNothing) {
  EXPECT_EQ(skeleton.FindBone("tail"), nullptr);
  EXPECT_EQ(skeleton.FindSlot("tail"), nullptr);
  EXPECT_EQ(skeleton.FindSkin("tail/long"), nullptr);
  EXPECT_FALSE(skeleton.SetAttachment("tail", "tail"));
  // The basic fixture has six slots, so 99 lies past the end and -1 before the start; both are
  // refused instead of used as an index.
  EXPECT_FALSE(skeleton.SetAttachment(99, "x"));
  EXPECT_FALSE(skeleton.SetAttachment(-1, "x"));
}

TEST(SkeletonStart, NullDataGivesAnEmptySkeleton) {
  LogCapture log;
  Skeleton skeleton(nullptr);
  skeleton.UpdateWorldTransform();
  EXPECT_TRUE(skeleton.DrawList().empty());
  EXPECT_EQ(skeleton.FindBone("root"), nullptr);
  // One line covers the whole sequence: updating, drawing and searching an empty skeleton add no
  // further messages.
  EXPECT_EQ(log.Lines(), 1);
}

}  // namespace
}  // namespace engine
