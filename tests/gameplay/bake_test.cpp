/*
 * Checks how level sources are baked into the templates that play loads, and how those are loaded.
 * The tests start from LevelSource, a small level held as JSON, change it in memory and hand it to
 * LevelBake::Bake, which gives back either the baked JSON or an error. Refusals come in tables
 * where a function spoils the source and a piece of text must turn up in the error. For the
 * loader, templates are first written to a temporary resource folder, and the test looks at the
 * level built or the lines logged. Baker and loader are given the same limits.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "gameplay/LevelBake.h"
#include "gameplay/LevelLoader.h"
#include "gameplay_test_support.h"
#include "platform/core/log.h"

namespace makeover {
namespace {

using engine::Json;
using testing::LevelFixture;
using testing::LevelSource;

class BakeTest : public LevelFixture {
 protected:
  // 10 and 4 bound the sound and effect indices, which count from 0: the refusal cases use sound
  // 10 and effect 4, the first ones past the end. The option table is passed by address, so it
  // must live as long as the limits are used.
  LevelValidator::Limits limits{&options, 10, 4, -1};

  // Returns a reference into the JSON, so callers can change the level through it. A missing name
  // records a failure and gives back the root, which lets the test run on without a null to guard
  // against.
  static Json& Child(Json& root, std::string_view name) {
    for (Json& c : root["children"]) {
      if (c["name"] == name) return c;
    }
    ADD_FAILURE() << "no child " << name;
    return root;
  }
  // Finds the first component of the given type on one object. A miss is recorded as in Child, and
  // the node itself comes back.
  static Json& Comp(Json& node, std::string_view type) {
    for (Json& c : node["components"]) {
      if (c["type"] == type) return c;
    }
    ADD_FAILURE() << "no component " << type;
    return node;
  }
};

// Bakes the sound level and reads back what the baker filled in. Steps are listed in playing order
// and start inactive, with their place in the list as index. The dirt area stays active, but its
// collider, scratch input and highlight are off.
TEST_F(BakeTest, WritesTheStepListIndicesGroupsAndTargetStates) {
  LevelBake::Result r = LevelBake::Bake(LevelSource(), "Level 9", limits);
  ASSERT_TRUE(r.baked) << r.error;
  Json& baked = *r.baked;
  EXPECT_EQ(Comp(baked, "LevelController")["dragObjs"], Json::parse(R"(["Scrub", "Style", "Tap"])"));
  const char* steps[] = {"Scrub", "Style", "Tap"};
  for (int i = 0; i < 3; ++i) {
    Json& step = Child(baked, steps[i]);
    EXPECT_EQ(step["active"], false);
    EXPECT_EQ(Comp(step, "DragObject")["myIndex"], i);
    EXPECT_EQ(Comp(step, "DragObject")["myLevel"], "");
  }
  Json& groups = Comp(Child(baked, "Style"), "DragObject")["infoLstTargetObjects"];
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1]["infoLstSkinChange"]["infoSkin"][0]["indexSkinChange"], 1);
  EXPECT_EQ(groups[1]["infoLstSkinChange"]["infoSkin"][0]["nameSkinChange"], "Hair_Curls");
  Json& dirt = Child(Child(baked, "Areas"), "Dirt1");
  EXPECT_EQ(dirt["active"], true);
  EXPECT_EQ(Comp(dirt, "PolygonCollider2D")["enabled"], false);
  EXPECT_EQ(Comp(dirt, "ScratchMask")["inputOn"], false);
  EXPECT_EQ(Comp(dirt, "ScratchMask")["mode"], 0);
  EXPECT_EQ(Comp(dirt, "TargetHighlight")["enabled"], false);
  EXPECT_FALSE(Comp(Child(Child(baked, "Taps"), "Tap1"), "PolygonCollider2D")["enabled"]);

  // Baking what was baked changes nothing.
  LevelBake::Result again = LevelBake::Bake(baked, "Level 9", limits);
  ASSERT_TRUE(again.baked) << again.error;
  // The whole trees are compared, so a value that a second pass would add or change anywhere
  // shows.
  EXPECT_EQ(*again.baked, baked);
}

TEST_F(BakeTest, DisableOnStartAndRestoreModeAreBaked) {
  Json source = LevelSource();
  // Step type 1 makes the scrub a restore; its areas are then baked with scratch mode 1, where the
  // plain scrub in the test above gets 0.
  Comp(Child(source, "Scrub"), "DragObject")["stepType"] = 1;
  Comp(Child(Child(source, "Areas"), "Dirt2"), "TargetObject")["disableOnStart"] = true;
  LevelBake::Result r = LevelBake::Bake(source, "Level 9", limits);
  ASSERT_TRUE(r.baked) << r.error;
  Json& dirt2 = Child(Child(*r.baked, "Areas"), "Dirt2");
  EXPECT_EQ(dirt2["active"], false);
  EXPECT_EQ(Comp(dirt2, "ScratchMask")["mode"], 1);
}

struct BadCase {
  const char* name;
  // Applied to a fresh copy of the source, so the cases do not affect one another.
  std::function<void(Json&)> spoil;
  const char* field;  // what the refusal must name
};

// Cases print as their names, so test names do not carry addresses.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BakeRefusalTest : public BakeTest, public ::testing::WithParamInterface<BadCase> {};

// Gives the first component of a step, which the callers take to be its DragObject, so components
// added to a step must go behind it. The step has to exist: for an unknown name the root comes
// back and no failure is recorded.
Json& StepComp(Json& root, std::string_view step) {
  for (Json& c : root["children"]) {
    if (c["name"] == step) return c["components"][0];
  }
  return root;
}

// The object at `path` ("Areas/Dirt1") under the source's root, and one of its components.
Json& At(Json& root, std::string_view path) {
  // Takes one name per turn: from Areas/Dirt1 it looks up Areas and keeps Dirt1 as the rest, then
  // looks up Dirt1 and ends with an empty path. A path that is empty from the start gives the root
  // itself.
  Json* node = &root;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // Without a slash, the name has already taken the whole rest. The path must then be emptied by
    // hand, because npos + 1 wraps round to 0 and the same name would be looked up again below the
    // object just found.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    Json* next = nullptr;
    // Runs through the children without stopping, so the last of several with the same name is
    // taken.
    for (Json& c : (*node)["children"]) {
      if (c["name"] == name) next = &c;
    }
    if (!next) {
      ADD_FAILURE() << "no object " << name;
      return root;
    }
    node = next;
  }
  return *node;
}
// Joins At with a search by type, for components that StepComp cannot reach because they lie
// deeper or are not the first of their object.
Json& CompAt(Json& root, std::string_view path, std::string_view type) {
  for (Json& c : At(root, path)["components"]) {
    if (c["type"] == type) return c;
  }
  ADD_FAILURE() << "no component " << type << " at " << path;
  return root;
}

// Asks for two things in the error, the label the source was baked under and the text of the case.
// Wording beyond these may change without failing the test.
TEST_P(BakeRefusalTest, NamesTheFileAndTheField) {
  Json source = LevelSource();
  GetParam().spoil(source);
  LevelBake::Result r = LevelBake::Bake(source, "Level 9", limits);
  EXPECT_FALSE(r.baked);
  EXPECT_NE(r.error.find("Level 9"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().field), std::string::npos) << r.error;
}

// The cases up to BrokenReference mostly point an index, name or path at something the level does
// not have; from ScaleHuge on they use numbers out of range. Where the expected text begins with
// an object in quotes, the refusal must name the right object as well as the field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BakeRefusalTest,
    ::testing::Values(
        BadCase{"ZoomPoint", [](Json& s) { StepComp(s, "Scrub")["indexPointZoom"] = 1; },
                "\"Scrub\": field DragObject.indexPointZoom"},
        BadCase{"ZoomPointDefault", [](Json& s) { StepComp(s, "Scrub").erase("indexPointZoom"); },
                "DragObject.indexPointZoom: no zoom point -3"},
        BadCase{"StartingSkin", [](Json& s) { s["components"][0]["nameSkinCustom"][2] = "Glossy"; },
                "LevelController.nameSkinCustom[2]: no skin \"Lips/Glossy\""},
        BadCase{"SkinSlots",
                [](Json& s) { s["components"][0]["nameSkinCustom"] = Json::parse(R"(["Base"])"); },
                "LevelController.nameSkinCustom"},
        BadCase{"Bone", [](Json& s) { s["components"][0]["strbone"][1] = "tail"; },
                "LevelController.strbone[1]: no bone \"tail\""},
        BadCase{"EffectBone",
                [](Json& s) {
                  // 2 is already past the level's bones. The baker refuses it here, while a
                  // packaged template with the same value still loads, as
                  // AcceptsAChoiceEffectWhoseBoneIsOutOfRange shows.
                  StepComp(s, "Style")["infoEffectForSelectOption"]["infoEffect"][1]["indexBone"] = 2;
                },
                "\"Style\": field DragObject.infoEffectForSelectOption.infoEffect[1].indexBone"},
        BadCase{"OptionGroup", [](Json& s) { StepComp(s, "Style")["indexItemSelectOption"] = 7; },
                "DragObject.indexItemSelectOption"},
        BadCase{"OptionGroupOutsideTable", [](Json& s) { StepComp(s, "Tap")["indexItemSelectOption"] = 5; },
                "\"Tap\": field DragObject.indexItemSelectOption: no option group 5"},
        BadCase{"Sound", [](Json& s) { StepComp(s, "Scrub")["indexSound"] = 10; },
                "DragObject.indexSound: no sound 10"},
        BadCase{"NegativeSound", [](Json& s) { StepComp(s, "Tap")["indexSound"] = -2; },
                "DragObject.indexSound"},
        BadCase{
            "Effect",
            [](Json& s) { StepComp(s, "Scrub")["infoLstTargetObjects"][2]["infoEffect"]["indexVFX"] = 4; },
            "DragObject.infoLstTargetObjects[2].infoEffect.indexVFX"},
        BadCase{"GroupSlot",
                [](Json& s) {
                  // The field lies deep in the step, so the message must carry both list
                  // positions, group 1 and skin 0, for the fault to be found in the source.
                  StepComp(s, "Tap")["infoLstTargetObjects"][1]["infoLstSkinChange"]["infoSkin"][0]
                                    ["indexSkinChange"] = 4;
                },
                "DragObject.infoLstTargetObjects[1].infoLstSkinChange.infoSkin[0].indexSkinChange"},
        BadCase{"GroupSkinName",
                [](Json& s) {
                  // Only the name is changed and the slot is left as it was, so the message pairs
                  // the slot's own Hair with the unknown name.
                  StepComp(s, "Scrub")["infoLstTargetObjects"][0]["infoLstSkinChange"]["infoSkin"][0]
                                      ["nameSkinChange"] = "Mohawk";
                },
                "no skin \"Hair/Mohawk\""},
        BadCase{
            "EmptyGroup",
            [](Json& s) { StepComp(s, "Scrub")["infoLstTargetObjects"][1]["infoTargetObj"] = Json::array(); },
            "DragObject.infoLstTargetObjects[1].infoTargetObj"},
        BadCase{"ScratchTargetWithoutMask",
                [](Json& s) {
                  // Tap1 exists, so the reference itself is found. What it lacks is the mask that
                  // a scratch step works on.
                  StepComp(s, "Scrub")["infoLstTargetObjects"][0]["infoTargetObj"][0]["targetObjs"] =
                      "Taps/Tap1";
                },
                "a scratch target needs a scratch mask"},
        BadCase{"ReferenceToAnObjectWithoutTheComponent",
                [](Json& s) { StepComp(s, "Scrub")["sa"] = "Zoom"; },
                "\"Scrub\": field DragObject.sa: \"Zoom\" has no SkeletonRenderer"},
        BadCase{"GroupTargetWithoutTheComponent",
                [](Json& s) {
                  // The object exists but is of the wrong kind. A path that leads nowhere is the
                  // BrokenReference case and gets a different message.
                  StepComp(s, "Tap")["infoLstTargetObjects"][2]["infoTargetObj"][0]["targetObjs"] =
                      "Zoom/Face";
                },
                "DragObject.infoLstTargetObjects[2].infoTargetObj[0].targetObjs: \"Zoom/Face\" has no "
                "TargetObject"},
        BadCase{"BrokenReference", [](Json& s) { StepComp(s, "Scrub")["point"] = "Scrub/Nowhere"; },
                "could not be built"},
        // Numbers play cannot compute with: a brush at NaN or a camera of size 0 finishes nothing.
        BadCase{"ScaleHuge",
                [](Json& s) { At(s, "Areas/Dirt1")["transform"]["scale"] = Json::parse("[1e30, 1e30, 1]"); },
                "\"Areas/Dirt1\": field transform.scale: the size of 1e+30 is out of range"},
        BadCase{"ScalePastAFloat",
                [](Json& s) { At(s, "Areas/Dirt1")["transform"]["scale"] = Json::parse("[1e308, 1e308, 1]"); },
                "could not be built"},
        BadCase{"ScaleZero",
                [](Json& s) { At(s, "Areas/Dirt2")["transform"]["scale"] = Json::parse("[0, 1, 1]"); },
                "\"Areas/Dirt2\": field transform.scale: the size of 0 is out of range"},
        BadCase{"PositionHuge",
                [](Json& s) { At(s, "Zoom/Face")["transform"]["position"] = Json::parse("[1e9, 0, 0]"); },
                "\"Zoom/Face\": field transform.position: 1e+09 is out of range"},
        BadCase{"RotationHuge", [](Json& s) { At(s, "Taps/Tap1")["transform"]["rotation"] = 1e7; },
                "\"Taps/Tap1\": field transform.rotation: 1e+07 is out of range"},
        BadCase{"ScalesThatMultiplyPastTheWorld",
                [](Json& s) {
                  // None of these scales is refused by itself. Multiplied down the tree they make
                  // 100 x 100 x 2 = 20000 on the surface, so the message speaks of its place in
                  // the world and not of a scale field.
                  At(s, "Areas")["transform"]["scale"] = Json::parse("[100, 100, 1]");
                  At(s, "Areas/Dirt1")["transform"]["scale"] = Json::parse("[100, 100, 1]");
                  At(s, "Areas/Dirt1/Surface")["transform"]["scale"] = Json::parse("[2, 2, 1]");
                },
                "\"Areas/Dirt1/Surface\": field transform: its place in the world"},
        BadCase{"ZoomZero", [](Json& s) { StepComp(s, "Scrub")["zoomTemp"] = 0; },
                "\"Scrub\": field DragObject.zoomTemp: 0 is out of range"},
        BadCase{"ZoomNegative", [](Json& s) { StepComp(s, "Tap")["zoomTemp"] = -2.5; },
                "\"Tap\": field DragObject.zoomTemp: -2.5 is out of range"},
        BadCase{"ToolRadiusHuge", [](Json& s) { StepComp(s, "Scrub")["radius"] = 1e30; },
                "\"Scrub\": field DragObject.radius: 1e+30 is out of range"},
        BadCase{"ToolRadiusZero", [](Json& s) { StepComp(s, "Scrub")["radius"] = 0; },
                "field DragObject.radius: 0 is out of range"},
        BadCase{"BrushHuge", [](Json& s) { CompAt(s, "Areas/Dirt3", "ScratchMask")["brushRadius"] = 1e30; },
                "\"Areas/Dirt3\": field ScratchMask.brushRadius: 1e+30 is out of range"},
        BadCase{"BrushNegative", [](Json& s) { CompAt(s, "Areas/Dirt1", "ScratchMask")["brushRadius"] = -1; },
                "field ScratchMask.brushRadius: -1 is out of range"},
        BadCase{"HitAreaCornerFarAway",
                [](Json& s) { CompAt(s, "Areas/Dirt2", "PolygonCollider2D")["points"][1] = Json::parse("[1e30, 0]"); },
                "\"Areas/Dirt2\": field PolygonCollider2D.points[1]: 1e+30 is out of range"},
        BadCase{"MaskOfAMillionPixelsASide",
                [](Json& s) { CompAt(s, "Areas/Dirt1", "ScratchMask")["pixelsPerUnit"] = 1e6; },
                "\"Areas/Dirt1\": field ScratchMask.size: size times pixelsPerUnit"}),
    [](const auto& info) { return info.param.name; });

// ---- the rules of the bake for what a player sees and can do ----

// The test level made sound for them: its last step returns to the whole view.
Json GuardedSource() {
  Json s = LevelSource();
  // The zoom brings back the camera's size and the move its position. The whole view needs both,
  // as the two LastStep cases show by taking them away.
  StepComp(s, "Tap")["zoomToPoint"] = true;
  StepComp(s, "Tap")["moveToPoint"] = true;
  // -1 stands for the whole view and not for one of the zoom points.
  StepComp(s, "Tap")["indexPointZoom"] = -1;
  return s;
}

// A skip offered at the scrub covering it and the choice after it.
void SkipOverScrub(Json& s) {
  StepComp(s, "Scrub")["displayBtnSkip"] = true;
  // The range closes at the choice, which leaves the tap step to be played. A range that reaches
  // the last step is refused, as in ASkipRunsToTheLastStep.
  StepComp(s, "Style")["endOfListSkip"] = true;
}
// Each scrub group hides its dirt when done, in one of the ways that count: the area, its surface, or
// an object above both.
void ScrubHidesItsDirt(Json& s) {
  Json& groups = StepComp(s, "Scrub")["infoLstTargetObjects"];
  // Group 0 works Dirt1 and group 1 works Dirt2, so an entry must name its own group's area or
  // something that carries its dirt.
  groups[0]["lstObjDisableAfterDone"] = Json::parse(R"(["Areas/Dirt1"])");
  groups[1]["lstObjDisableAfterDone"] = Json::parse(R"(["Areas/Dirt2/Surface"])");
  groups[2]["lstObjDisableAfterDone"] = Json::parse(R"(["Areas"])");
}
// The scrub's tool is a brush drawn up and to the right of its tip: held by its handle, the tip works
// one unit down and left of the finger.
void ScrubWithABrush(Json& s) {
  Json& scrub = At(s, "Scrub");
  // Added at the end, so that the DragObject stays the first component and StepComp on the next
  // line still finds it.
  scrub["components"].push_back({{"type", "SkeletonRenderer"}, {"skeleton", "Skeletons/Brush"}});
  StepComp(s, "Scrub")["sa"] = "Scrub";
}

// Runs the baker with the size of the view in play, 9.6 in the refusals below, so that where the
// camera ends and what a finger can reach are judged too. The tests start from GuardedSource,
// which keeps these rules until a case breaks one.
class BakeGuardTest : public BakeTest, public ::testing::WithParamInterface<BadCase> {
 protected:
  void SetUp() override {
    BakeTest::SetUp();
    limits.wholeViewSize = LevelValidator::Limits::kPlayViewSize;
  }
};

// Tries changes that come close to a rule without breaking it; several have a refused twin in the
// table below. Together the two tests fix where a rule begins, so a check made stricter by mistake
// fails here.
TEST_F(BakeGuardTest, TheSoundLevelAndWhatTheRulesAllowBake) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
  };
  for (const Case& c : {
           Case{"as it is", [](Json&) {}},
           Case{"a skip over a scrub that hides its dirt",
                [](Json& s) {
                  // The skip alone is refused in ASkippedScrubLeavesItsDirt. Hiding the dirt is
                  // what makes it acceptable.
                  SkipOverScrub(s);
                  ScrubHidesItsDirt(s);
                }},
           Case{"a skip over a restore that puts its looks on",
                [](Json& s) {
                  // A skipped restore has no dirt to hide. Its skin changes put the finished look
                  // on, so the lists of objects to hide may stay as they are.
                  StepComp(s, "Scrub")["stepType"] = 1;
                  SkipOverScrub(s);
                }},
           // Nothing can skip a step outside every skip range.
           Case{"a restore without looks that no skip covers",
                [](Json& s) {
                  // The same empty looks are refused in ASkippedRestorePaintsNothing, where a skip
                  // covers the step.
                  StepComp(s, "Scrub")["stepType"] = 1;
                  for (Json& g : StepComp(s, "Scrub")["infoLstTargetObjects"])
                    g["infoLstSkinChange"]["infoSkin"] = Json::array();
                }},
           Case{"a brush whose handle leaves room",
                [](Json& s) {
                  // At size 3 this brush cannot work Dirt3, as AnAreaTheBrushReachesOnlyByItsTip
                  // shows. Size 4.5 shows more around the areas, so the finger has room to hold
                  // the handle a unit away from the tip.
                  ScrubWithABrush(s);
                  StepComp(s, "Scrub")["zoomTemp"] = 4.5;
                }},
           Case{"a brush half as wide as its area",
                [](Json& s) { CompAt(s, "Areas/Dirt1", "ScratchMask")["brushRadius"] = 1.25; }},
           Case{"a one-of-all change with an entry for every look",
                [](Json& s) {
                  // The choice has two looks, and a one-of-all change needs an entry for each.
                  // Entry 0 is copied to make up the number.
                  Json& change = StepComp(s, "Scrub")["infoLstTargetObjects"][0]["infoLstSkinChange"];
                  change["oneOfAllSkin"] = true;
                  change["infoSkin"].push_back(change["infoSkin"][0]);
                }},
           Case{"a soft brush", [](Json& s) { CompAt(s, "Areas/Dirt1", "ScratchMask")["brushHardness"] = 0.4; }},
           Case{"a tap area at the edge of the whole view",
                [](Json& s) { At(s, "Taps/Tap3")["transform"]["position"] = Json::parse("[5.3, 9.5, 0]"); }},
       }) {
    // Built anew for each case, so the changes do not add up.
    Json source = GuardedSource();
    c.change(source);
    LevelBake::Result r = LevelBake::Bake(source, "Level 9", limits);
    EXPECT_TRUE(r.baked) << c.name << ": " << r.error;
  }
}

TEST_P(BakeGuardTest, RefusesNamingTheFileTheObjectAndTheField) {
  Json source = GuardedSource();
  GetParam().spoil(source);
  LevelBake::Result r = LevelBake::Bake(source, "Level 9", limits);
  EXPECT_FALSE(r.baked);
  // The label must be followed at once by an object, so an error about the file as a whole does
  // not pass.
  EXPECT_NE(r.error.find("Level 9: object "), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().field), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BakeGuardTest,
    ::testing::Values(
        BadCase{"LastStepStaysZoomed",
                [](Json& s) {
                  // With both flags off, the last step leaves the camera where an earlier one put
                  // it, at size 3, and the finished picture would be seen zoomed in.
                  StepComp(s, "Tap")["zoomToPoint"] = false;
                  StepComp(s, "Tap")["moveToPoint"] = false;
                },
                "\"Tap\": field DragObject.indexPointZoom: the level ends with the camera at size 3 on (0, 0)"},
        BadCase{"LastStepGoesBackToTheWholeSizeOnly",
                [](Json& s) {
                  // The scrub moves the camera to its zoom point at (0, 3). The last step then
                  // restores the size, 9.6, but not the position, so the view ends off centre.
                  StepComp(s, "Scrub")["moveToPoint"] = true;
                  StepComp(s, "Tap")["moveToPoint"] = false;
                },
                "the level ends with the camera at size 9.6 on (0, 3)"},
        // The whole view comes back at the choice, which a skip during the scrub passes over.
        BadCase{"ASkipPassesTheStepThatReturnsToTheWholeView",
                [](Json& s) {
                  SkipOverScrub(s);
                  ScrubHidesItsDirt(s);
                  // Played in order this level is sound: the choice restores the whole view and
                  // the tap leaves it alone. A skip pressed during the scrub jumps over the choice
                  // and the camera stays at size 3, so the check has to follow the skipped way
                  // through as well.
                  StepComp(s, "Style")["zoomToPoint"] = true;
                  StepComp(s, "Style")["moveToPoint"] = true;
                  StepComp(s, "Style")["indexPointZoom"] = -1;
                  StepComp(s, "Tap")["zoomToPoint"] = false;
                  StepComp(s, "Tap")["moveToPoint"] = false;
                },
                "\"Tap\": field DragObject.indexPointZoom: the level ends with the camera at size 3"},
        BadCase{"ASkippedScrubLeavesItsDirt", SkipOverScrub,
                "\"Scrub\": field DragObject.infoLstTargetObjects[0].lstObjDisableAfterDone: a skip can cover "
                "this step, and skipped, the dirt of \"Areas/Dirt1\" would stay"},
        BadCase{"ASkippedScrubHidesTheWrongObject",
                [](Json& s) {
                  SkipOverScrub(s);
                  ScrubHidesItsDirt(s);
                  // Replaces the middle entry only. Tap2 is not Dirt2, nor its surface, nor an
                  // object above them, so the dirt would remain; the 1 in the message points at
                  // this group.
                  StepComp(s, "Scrub")["infoLstTargetObjects"][1]["lstObjDisableAfterDone"] =
                      Json::parse(R"(["Taps/Tap2"])");
                },
                "DragObject.infoLstTargetObjects[1].lstObjDisableAfterDone"},
        BadCase{"ASkippedRestorePaintsNothing",
                [](Json& s) {
                  StepComp(s, "Scrub")["stepType"] = 1;
                  SkipOverScrub(s);
                  // One group without looks is enough for the refusal; the other two keep theirs.
                  StepComp(s, "Scrub")["infoLstTargetObjects"][2]["infoLstSkinChange"]["infoSkin"] = Json::array();
                },
                "\"Scrub\": field DragObject.infoLstTargetObjects[2].infoLstSkinChange: a skip can cover this "
                "step"},
        BadCase{"ASkipRunsToTheLastStep", [](Json& s) { StepComp(s, "Style")["displayBtnSkip"] = true; },
                "\"Style\": field DragObject.displayBtnSkip: the skip offered here covers the level's last step"},
        BadCase{"AnAreaPastTheEdgeOfTheZoomedView",
                [](Json& s) { At(s, "Areas/Dirt3")["transform"]["position"] = Json::parse("[2, 0, 0]"); },
                "\"Areas/Dirt3\": field PolygonCollider2D.points: the area (x 1.5 to 2.5, y -0.5 to 0.5) is out "
                "of reach of step \"Scrub\""},
        // Held by its handle, the brush's tip stays a unit left of the finger, which stays in the frame.
        BadCase{"AnAreaTheBrushReachesOnlyByItsTip", ScrubWithABrush,
                "\"Areas/Dirt3\": field PolygonCollider2D.points: the area (x 0.5 to 1.5, y -0.5 to 0.5) is out "
                "of reach of step \"Scrub\""},
        BadCase{"AnAreaBelowTheViewTheCameraMovedTo",
                [](Json& s) {
                  StepComp(s, "Scrub")["moveToPoint"] = true;  // the view now runs from y -2.4 to 3.6
                  // Moves the zoom point and with it the centre of the view. The size is half the
                  // view's height, so the edges lie at 0.6 - 3 = -2.4 and 0.6 + 3 = 3.6.
                  At(s, "Zoom/Face")["transform"]["position"] = Json::parse("[0, 0.6, 0]");
                  // The area now spans y -3 to -2. Its upper part is still in view, but the part
                  // below -2.4 is not, and that is enough to refuse it.
                  At(s, "Areas/Dirt2")["transform"]["position"] = Json::parse("[0, -2.5, 0]");
                },
                "\"Areas/Dirt2\": field PolygonCollider2D.points: the area (x -0.5 to 0.5, y -3 to -2)"},
        BadCase{"ATapAreaOutsideTheView",
                [](Json& s) { At(s, "Taps/Tap3")["transform"]["position"] = Json::parse("[6, 1, 0]"); },
                "\"Taps/Tap3\": field PolygonCollider2D.points: the tap area of step \"Tap\""},
        BadCase{"ABrushThatClearsItsAreaInAStroke",
                [](Json& s) { CompAt(s, "Areas/Dirt2", "ScratchMask")["brushRadius"] = 1.5; },
                "\"Areas/Dirt2\": field ScratchMask.brushRadius: with step \"Scrub\" the brush is 0.6 across"},
        BadCase{"ABrushHardnessPastOne",
                [](Json& s) { CompAt(s, "Areas/Dirt1", "ScratchMask")["brushHardness"] = 1.5; },
                "\"Areas/Dirt1\": field ScratchMask.brushHardness: 1.5 is out of range"},
        // Every look of the tap step's option group (two here) shows and lands.
        BadCase{"ATapTargetShortOfAPictureForALook",
                [](Json& s) { CompAt(s, "Taps/Tap2", "TargetObject")["sp"] = Json::parse(R"(["Taps/Tap2/Look0"])"); },
                "\"Taps/Tap2\": field TargetObject.sp: option group 2 has 2 looks (of step \"Tap\"), this shows 1"},
        BadCase{"ALaterAreaShortOfAPictureForALook",
                [](Json& s) {
                  CompAt(s, "Areas/Dirt1", "TargetObject")["sp"] = Json::parse(R"(["Areas/Dirt1/Surface"])");
                  // The refusal must come from this list: it has one entry, while the option group
                  // of the tap step has two looks to picture.
                  CompAt(s, "Areas/Dirt1", "TargetObject")["lstSp"] = Json::parse(R"(["Pics/a"])");
                },
                "\"Areas/Dirt1\": field TargetObject.lstSp: option group 2 has 2 looks (of step \"Tap\"), this "
                "pictures 1"},
        BadCase{"ATapGroupsOneOfAllChangeShortOfALook",
                [](Json& s) { StepComp(s, "Tap")["infoLstTargetObjects"][1]["infoLstSkinChange"]["oneOfAllSkin"] = true; },
                "\"Tap\": field DragObject.infoLstTargetObjects[1].infoLstSkinChange.infoSkin: option group 2 has 2 "
                "looks, this group's one-of-all change has 1 entries"},
        // The scrub works the area the tap step pictures, so it takes the tap's choice.
        BadCase{"TheLaterScratchGroupsOneOfAllChangeShortOfALook",
                [](Json& s) { StepComp(s, "Scrub")["infoLstTargetObjects"][2]["infoLstSkinChange"]["oneOfAllSkin"] = true; },
                "\"Scrub\": field DragObject.infoLstTargetObjects[2].infoLstSkinChange.infoSkin: option group 2"},
        BadCase{"ATapStepThatDrawsAHand",
                [](Json& s) {
                  // The renderer is really added, so the reference set on the next line is valid.
                  // The refusal is then for the kind of step and not for a missing component.
                  At(s, "Tap")["components"].push_back({{"type", "SkeletonRenderer"}, {"skeleton", "Skeletons/Brush"}});
                  StepComp(s, "Tap")["sa"] = "Tap";
                },
                "\"Tap\": field DragObject.sa: a choice or tap step draws no tool"}),
    [](const auto& info) { return info.param.name; });

// Gives the loader a resource folder of its own. Package writes a template there under a level
// number, and LevelLoader::Instantiate finds it by the TemplatePath of the same number.
class LoaderTest : public BakeTest {
 protected:
  void SetUp() override {
    BakeTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folders.
    folder = std::filesystem::temp_directory_path() / ("mo-level-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "PrefabManager" / "LevelManager");
    // Levels name their skeletons by paths such as Skeletons/Brush below the resource root, so
    // these files must come along when the root moves.
    std::filesystem::copy(testing::FixtureRoot() + "/Skeletons", folder / "Skeletons");
    engine::Resources::SetRoot(folder);
    // Drops what was read before, so a test does not get an earlier test's template of the same
    // number.
    engine::Resources::ClearCache();
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    std::filesystem::remove_all(folder);
  }
  void Package(const Json& t, int number = 9) {
    engine::WriteAllText(
        folder / "PrefabManager" / "LevelManager" / ("Level " + std::to_string(number) + ".json"), t.dump());
  }
  std::filesystem::path folder;
};

TEST_F(LoaderTest, LoadsABakedTemplateAndRefusesAnUnsoundOne) {
  LevelBake::Result r = LevelBake::Bake(LevelSource(), "Level 9", limits);
  ASSERT_TRUE(r.baked) << r.error;
  Package(*r.baked);
  LevelController* good = LevelLoader::Instantiate(LevelController::TemplatePath(9), limits);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->dragObjs.size(), 3u);
  good->OnAwake();
  Run(0.1);
  EXPECT_TRUE(good->stepsSetUp());

  Json spoiled = *r.baked;
  StepComp(spoiled, "Scrub")["indexPointZoom"] = 3;
  // Stored under another number, so the template already read for level 9 cannot be taken for it.
  Package(spoiled, 10);
  engine::LogCapture log;
  EXPECT_EQ(LevelLoader::Instantiate(LevelController::TemplatePath(10), limits), nullptr);
  EXPECT_TRUE(log.Contains("PrefabManager/LevelManager/Level 10")) << log.Text();
  EXPECT_TRUE(log.Contains("DragObject.indexPointZoom")) << log.Text();
  Run(0.1);  // the refused instance goes away without running
}

// Play checks the numbers of a packaged template as the baker does: one spoiled after baking is
// refused before anything of it runs.
TEST_F(LoaderTest, RefusesABakedTemplateWithNumbersPlayCannotUse) {
  LevelBake::Result r = LevelBake::Bake(LevelSource(), "Level 9", limits);
  ASSERT_TRUE(r.baked) << r.error;
  struct Case {
    std::function<void(Json&)> spoil;
    const char* field;
  };
  int number = 20;
  for (const Case& c : {Case{[](Json& t) { StepComp(t, "Scrub")["zoomTemp"] = 0; }, "DragObject.zoomTemp"},
                        Case{[](Json& t) { At(t, "Areas/Dirt1")["transform"]["scale"] = Json::parse("[1e30, 1e30, 1]"); },
                             "transform.scale"},
                        Case{[](Json& t) { CompAt(t, "Areas/Dirt2", "ScratchMask")["brushRadius"] = 1e30; },
                             "ScratchMask.brushRadius"}}) {
    Json spoiled = *r.baked;
    c.spoil(spoiled);
    // Counts on from 20, so the three cases use levels 21 to 23 and none meets the file of an
    // earlier one.
    Package(spoiled, ++number);
    engine::LogCapture log;
    EXPECT_EQ(LevelLoader::Instantiate(LevelController::TemplatePath(number), limits), nullptr) << c.field;
    EXPECT_TRUE(log.Contains("PrefabManager/LevelManager/Level " + std::to_string(number))) << log.Text();
    EXPECT_TRUE(log.Contains(c.field)) << log.Text();
    // One refusal gives one line: the loader stops at the failed check, and nothing built from the
    // template adds complaints of its own.
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    Run(0.1);
  }
}

// A choice effect's bone out of range is a fault of the source the baker refuses; play takes the
// packaged template and shows the effect at (0, 0).
TEST_F(LoaderTest, AcceptsAChoiceEffectWhoseBoneIsOutOfRange) {
  LevelBake::Result r = LevelBake::Bake(LevelSource(), "Level 9", limits);
  ASSERT_TRUE(r.baked) << r.error;
  int number = 30;
  // 2 is the first index past the level's bones, 3 and 1000 lie further out, and -1 lies below the
  // start.
  for (int bone : {2, 3, -1, 1000}) {
    Json packaged = *r.baked;
    StepComp(packaged, "Style")["infoEffectForSelectOption"]["infoEffect"][1]["indexBone"] = bone;
    // The same JSON goes to baker and loader, so the different answers come from their rules and
    // not from the data.
    EXPECT_FALSE(LevelBake::Bake(packaged, "Level 9", limits).baked) << "the baker refuses bone " << bone;
    Package(packaged, ++number);
    engine::LogCapture log;
    LevelController* level = LevelLoader::Instantiate(LevelController::TemplatePath(number), limits);
    ASSERT_NE(level, nullptr) << "bone " << bone << ": " << log.Text();
    EXPECT_EQ(log.Lines(), 0) << log.Text();
    level->OnAwake();
    // Step 1 is Style, as the baked list runs Scrub, Style, Tap. The index must arrive unchanged:
    // it is tolerated where it is used and not corrected on loading.
    const int index = level->dragObjs.at(1)->infoEffectForSelectOption.infoEffect.at(1).indexBone;
    EXPECT_EQ(index, bone);
    const engine::Vec2 at = level->GetPosForEffectSelectOption(index);
    EXPECT_EQ(at.x, 0.0f) << "bone " << bone;
    EXPECT_EQ(at.y, 0.0f) << "bone " << bone;
    // Takes the level away before the next one is loaded, so the four do not pile up.
    engine::GameObject::Destroy(&level->gameObject());
    Run(0.1);
  }
}

TEST_F(LoaderTest, RefusesADeepTemplateBeforeWalkingIt) {
  // A chain of objects deeper than templates may be, in memory (a file this deep is refused earlier,
  // for its JSON nesting): the reference check, which walks the tree, looks at the depth first.
  Json chain = {{"name", "leaf"}};
  // Builds the chain from the leaf outwards, moving the inner object into each new parent. A copy
  // would have to walk the whole depth on every turn.
  for (int i = 0; i < 20000; ++i) {
    Json parent = {{"name", "o"}, {"children", Json::array()}};
    parent["children"].push_back(std::move(chain));
    chain = std::move(parent);
  }
  // The two limits count differently. An object takes two levels of JSON, itself and its list of
  // children, so 64 nested objects make 128 levels; a chain of 20000 is far past both.
  EXPECT_EQ(LevelValidator::CheckReferences(chain), "objects nested deeper than 64 levels");
  LevelBake::Result r = LevelBake::Bake(chain, "Level 9", limits);
  EXPECT_FALSE(r.baked);
  EXPECT_NE(r.error.find("Level 9: nested deeper than 128 levels"), std::string::npos) << r.error;

  // Deep data that is no object tree (the baker copies what it is given, which recurses).
  Json arrays = Json::array();
  for (int i = 0; i < 100000; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(arrays));
    arrays = std::move(outer);
  }
  Json source = LevelSource();
  // Moved and not copied, since a copy would recurse through 100000 arrays. The field is not part
  // of the object tree, so this shows that the depth limit covers data anywhere in the source.
  StepComp(source, "Scrub")["extra"] = std::move(arrays);
  r = LevelBake::Bake(source, "Level 9", limits);
  EXPECT_FALSE(r.baked);
  EXPECT_NE(r.error.find("Level 9: nested deeper than 128 levels"), std::string::npos) << r.error;
}

TEST_F(LoaderTest, RefusesAReferenceToTheWrongKindOfObjectBeforeBuildingIt) {
  LevelBake::Result r = LevelBake::Bake(LevelSource(), "Level 9", limits);
  ASSERT_TRUE(r.baked) << r.error;
  Json spoiled = *r.baked;
  // Entry 1 was Style. Zoom exists, so the path is found, but it has no DragObject and cannot
  // serve as a step.
  spoiled["components"][0]["dragObjs"][1] = "Zoom";
  Package(spoiled);
  engine::LogCapture log;
  EXPECT_EQ(LevelLoader::Instantiate(LevelController::TemplatePath(9), limits), nullptr);
  EXPECT_TRUE(log.Contains("LevelController.dragObjs[1]: \"Zoom\" has no DragObject")) << log.Text();
  Run(0.1);
}

TEST_F(LoaderTest, RefusesASourceThatWasNeverBaked) {
  Package(LevelSource());
  engine::LogCapture log;
  EXPECT_EQ(LevelLoader::Instantiate(LevelController::TemplatePath(9), limits), nullptr);
  EXPECT_TRUE(log.Contains("not baked")) << log.Text();
  // No file was written for number 11. A missing template gives null, just as a refused one does.
  EXPECT_EQ(LevelLoader::Instantiate(LevelController::TemplatePath(11), limits), nullptr) << "missing";
  Run(0.1);
}

// Bakes a folder of three files: one sound, one with a field out of range, one that is not JSON.
// The two bad files must not keep the good one from being written, and a refusal must leave the
// template from an earlier bake as it was.
TEST_F(LoaderTest, BakeFolderWritesTheAcceptedAndKeepsTheOldCopyOfTheRefused) {
  const std::filesystem::path sources = folder / "sources";
  std::filesystem::create_directories(sources);
  Json good = LevelSource();
  Json bad = LevelSource();
  // The limits allow sounds 0 to 9, so 99 is refused.
  StepComp(bad, "Scrub")["indexSound"] = 99;
  engine::WriteAllText(sources / "Level 9.json", good.dump());
  engine::WriteAllText(sources / "Level 12.json", bad.dump());
  engine::WriteAllText(sources / "Level 13.json", "{ not json");
  // Puts a template where baking Level 12 would write, so the test can tell whether the refusal
  // left it alone.
  Package(Json::parse(R"({"name": "old"})"), 12);

  engine::LogCapture log;
  // The output goes to the resource folder itself, so what is baked lands where the loader looks
  // for it at the end of the test.
  LevelBake::FolderReport report = LevelBake::BakeFolder(sources, folder, limits);
  EXPECT_EQ(report.baked, 1);
  // A file that cannot be parsed counts as refused, so Level 12 and Level 13 make two.
  EXPECT_EQ(report.refused, 2);
  EXPECT_TRUE(log.Contains("Level 12")) << log.Text();
  EXPECT_TRUE(log.Contains("indexSound")) << log.Text();
  EXPECT_TRUE(log.Contains("Level 13.json: not readable JSON")) << log.Text();
  auto old = engine::ReadAllText(folder / "PrefabManager" / "LevelManager" / "Level 12.json");
  // The space after the colon is gone because Package writes the compact form. If the file were
  // missing, the empty text used in its place would fail the comparison.
  EXPECT_EQ(old.value_or(""), R"({"name":"old"})");
  EXPECT_NE(LevelLoader::Instantiate(LevelController::TemplatePath(9), limits), nullptr);
}

}  // namespace
}  // namespace makeover
