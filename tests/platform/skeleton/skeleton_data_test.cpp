/*
 * Feeds skeleton JSON to the parser and checks both outcomes. Good input is compared field by
 * field, with names resolved to indexes through the data's own Find methods. Bad input comes from
 * a table of cases that share one parameterised test body: the parse must fail, and the error must
 * name the file and the place of the fault. Most cases are small JSON texts joined from literals
 * and the macros below, each broken in one respect.
 */
#include "platform/skeleton/skeleton_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace engine {
namespace {

// Returns the whole file as text. A file that cannot be opened gives an empty string, so the
// caller sees a parse failure rather than a read error.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(MO_TEST_FIXTURES) + "/skeleton/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SkeletonDataTest, LoadsTheExampleFile) {
  std::string error;
  auto data = SkeletonData::Parse(ReadFixture("basic.json"), "basic.json", &error);
  // Stops the test here on failure, since the lines below dereference the result.
  ASSERT_TRUE(data) << error;

  ASSERT_EQ(data->Bones().size(), 4u);
  EXPECT_EQ(data->Bones()[0].parent, -1);
  EXPECT_EQ(data->Bones()[2].name, "head");
  // A parent is stored as an index into the bone list, with -1 for the root. Looking the index up
  // by name keeps this check independent of where "body" stands.
  EXPECT_EQ(data->Bones()[2].parent, data->FindBoneIndex("body"));
  EXPECT_FLOAT_EQ(data->Bones()[3].rotation, -30);
  EXPECT_FLOAT_EQ(data->Bones()[3].x, 0.8f);

  // Slot order is draw order.
  ASSERT_EQ(data->Slots().size(), 6u);
  EXPECT_EQ(data->Slots()[0].name, "body");
  EXPECT_EQ(data->Slots()[5].name, "glasses");
  EXPECT_EQ(data->Slots()[3].attachment, "eyes");
  EXPECT_EQ(data->Slots()[3].bone, data->FindBoneIndex("head"));

  const Skin* shortHair = data->FindSkin("hair/short");
  ASSERT_NE(shortHair, nullptr);
  // An attachment is found by slot index and name together, so the slot has to be resolved first.
  const Attachment* hair = shortHair->GetAttachment(data->FindSlotIndex("hair"), "hair");
  ASSERT_NE(hair, nullptr);
  EXPECT_EQ(hair->image, "Skeleton/Basic/hair_short");
  EXPECT_FLOAT_EQ(hair->rotation, 5);
  EXPECT_FLOAT_EQ(hair->scaleX, 1.1f);
  EXPECT_FLOAT_EQ(hair->width, 1.8f);
  ASSERT_NE(data->FindSkin("glasses/none"), nullptr);
  // A skin without attachments is still a skin: it is found and reports itself empty, while an
  // unknown name gives null. Looks use it to wear nothing in a slot.
  EXPECT_TRUE(data->FindSkin("glasses/none")->Empty());
  EXPECT_EQ(data->FindSkin("hair/curly"), nullptr);

  const Animation* wave = data->FindAnimation("wave");
  ASSERT_NE(wave, nullptr);
  EXPECT_FLOAT_EQ(wave->duration, 0.5f);
  ASSERT_EQ(wave->events.size(), 3u);
  EXPECT_EQ(wave->events[1].name, "1");
  EXPECT_EQ(wave->events[1].intValue, 3);
  EXPECT_FLOAT_EQ(wave->events[1].floatValue, 0.5f);
  EXPECT_EQ(wave->events[1].stringValue, "sparkle");
  ASSERT_EQ(wave->bones.size(), 1u);
  // The stepped flag belongs to the single key, not to the timeline: here the first scale key has
  // it and the second does not.
  EXPECT_TRUE(wave->bones[0].scale[0].stepped);
  EXPECT_FALSE(wave->bones[0].scale[1].stepped);
  EXPECT_EQ(data->FindAnimation("run"), nullptr);
}

TEST(SkeletonDataTest, DurationDefaultsToTheLastKeyOrEvent) {
  // None of these animations states a duration. "a" takes 0.75 from its last rotate key, "b" takes
  // 1.25 from its only event, and "c" has neither and ends up at 0.
  auto data = SkeletonData::Parse(R"({
    "bones": [{"name": "root"}],
    "animations": {
      "a": {"bones": {"root": {"rotate": [{"time": 0, "value": 0}, {"time": 0.75, "value": 1}]}}},
      "b": {"events": [{"time": 1.25, "name": "x"}]},
      "c": {}
    }})",
                                  "defaults.json");
  ASSERT_TRUE(data);
  EXPECT_FLOAT_EQ(data->FindAnimation("a")->duration, 0.75f);
  EXPECT_FLOAT_EQ(data->FindAnimation("b")->duration, 1.25f);
  EXPECT_FLOAT_EQ(data->FindAnimation("c")->duration, 0);
}

// One input that must be refused. The description also becomes the test name, so it has to stay
// unique after the name generator has replaced its punctuation and spaces.
struct BadFile {
  const char* what;
  const char* json;
  std::vector<const char*> mustMention;  // beyond the file name
};

// Cases print as their names, so test names do not carry addresses.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

class SkeletonDataRefusal : public testing::TestWithParam<BadFile> {};

TEST_P(SkeletonDataRefusal, NamesTheFileAndTheFault) {
  const BadFile& bad = GetParam();
  LogCapture log;
  std::string error;
  // The file name passed here is only a label for messages; the JSON comes from the case itself,
  // so no such file is opened by the test.
  EXPECT_FALSE(SkeletonData::Parse(bad.json, "girl.json", &error));
  EXPECT_NE(error.find("girl.json"), std::string::npos) << error;
  for (const char* part : bad.mustMention) EXPECT_NE(error.find(part), std::string::npos) << error;
  // A refusal logs exactly one line, and that line contains the same text the caller receives. A
  // second message for the same fault would break this.
  EXPECT_EQ(log.Lines(), 1);
  EXPECT_TRUE(log.Contains(error));
}

// Small skeleton pieces the cases are built from.
#define BONES R"("bones": [{"name": "root"}, {"name": "head", "parent": "root"}])"
// The setup attachment "hair" has to exist in some skin, so this piece without SKINS is itself a
// fault. Cases that combine it with a broken skin still expect the skin's error, which means the
// skin faults are reported ahead of this one.
#define SLOTS R"("slots": [{"name": "hair", "bone": "head", "attachment": "hair"}])"
// The nesting is skin name, slot name, attachment name, then the attachment's own fields. Error
// paths follow the same levels, as in skins.s.hair.hair.height.
#define SKINS R"("skins": {"hair/long": {"hair": {"hair": {"image": "h", "width": 1, "height": 1}}}})"

// Adjacent string literals are joined by the compiler, so "{" BONES "}" forms one JSON text.
// Expected paths count from zero: bones[1] is the second bone. The bone cases fix the rules of the
// list: the first bone is the root and has no parent, and each later bone needs a parent declared
// before it, so naming "neck" ahead of its own entry fails just like a missing bone. For keys and
// events, times must not go back (0.5 then 0.2) or pass a stated duration (an event at 2 with
// duration 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonDataRefusal,
    testing::Values(
        BadFile{"not json", R"({"bones": [)", {"not valid JSON"}},
        BadFile{"top level not an object", R"([1, 2])", {"must be an object"}},
        BadFile{"no bones", R"({"bones": []})", {"bones", "root"}},
        BadFile{"missing parent",
                R"({"bones": [{"name": "root"}, {"name": "head", "parent": "neck"}]})",
                {"bones[1].parent", "'neck'"}},
        BadFile{"parent declared after child",
                R"({"bones": [{"name": "root"}, {"name": "head", "parent": "neck"},
                              {"name": "neck", "parent": "root"}]})",
                {"bones[1].parent", "'neck'"}},
        BadFile{"second root", R"({"bones": [{"name": "root"}, {"name": "other"}]})", {"bones[1].parent"}},
        BadFile{
            "root with a parent", R"({"bones": [{"name": "root", "parent": "root"}]})", {"bones[0].parent"}},
        BadFile{"duplicate bone",
                R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})",
                {"bones[1].name", "'root'"}},
        BadFile{"bone field of the wrong type",
                R"({"bones": [{"name": "root", "x": "1"}]})",
                {"bones[0].x", "number"}},
        BadFile{"name of the wrong type", R"({"bones": [{"name": 7}]})", {"bones[0].name", "string"}},
        BadFile{"slot on a missing bone",
                "{" BONES R"(, "slots": [{"name": "hat", "bone": "hat_bone"}]})",
                {"slots[0].bone", "'hat_bone'"}},
        BadFile{"setup attachment no skin has", "{" BONES ", " SLOTS "}", {"slots[0].attachment", "'hair'"}},
        BadFile{"skin of a missing slot",
                "{" BONES ", " SLOTS R"(, "skins": {"hat/big": {"hat": {"hat": {"image": "x", "width": 1,
                "height": 1}}}}})",
                {"skins.hat/big.hat", "'hat'"}},
        BadFile{"attachment without a size",
                "{" BONES ", " SLOTS R"(, "skins": {"s": {"hair": {"hair": {"image": "x", "width": 1}}}}})",
                {"skins.s.hair.hair.height", "missing"}},
        BadFile{"attachment without an image",
                "{" BONES ", " SLOTS R"(, "skins": {"s": {"hair": {"hair": {"width": 1, "height": 1}}}}})",
                {"skins.s.hair.hair.image"}},
        BadFile{
            "colour out of range",
            R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": [1, 2, 1]}]})",
            {"slots[0].color[1]"}},
        BadFile{"timeline of a missing bone",
                "{" BONES ", " SLOTS ", " SKINS R"(, "animations": {"idle": {"bones": {"tail": {}}}}})",
                {"animations.idle.bones.tail", "'tail'"}},
        BadFile{"timeline of a missing slot",
                "{" BONES ", " SLOTS ", " SKINS R"(, "animations": {"idle": {"slots": {"hat": {}}}}})",
                {"animations.idle.slots.hat", "'hat'"}},
        BadFile{"attachment key no skin has",
                "{" BONES ", " SLOTS ", " SKINS R"(, "animations": {"idle": {"slots": {"hair": {"attachment":
                [{"time": 0, "name": "hair_wet"}]}}}}})",
                {"animations.idle.slots.hair.attachment[0].name", "'hair_wet'"}},
        BadFile{"key times going back",
                "{" BONES R"(, "animations": {"idle": {"bones": {"head": {"rotate":
                [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]}}}}})",
                {"animations.idle.bones.head.rotate[1].time"}},
        BadFile{"key without a value",
                "{" BONES R"(, "animations": {"idle": {"bones": {"head": {"rotate": [{"time": 0}]}}}}})",
                {"animations.idle.bones.head.rotate[0].value", "missing"}},
        BadFile{"event after the end",
                "{" BONES
                R"(, "animations": {"idle": {"duration": 1, "events": [{"time": 2, "name": "x"}]}}})",
                {"animations.idle.events[0].time"}},
        BadFile{"event int not whole",
                "{" BONES R"(, "animations": {"idle": {"events": [{"time": 0, "name": "x", "int": 1.5}]}}})",
                {"animations.idle.events[0].int"}},
        BadFile{
            "number beyond float", R"({"bones": [{"name": "root", "y": 1e300}]})", {"bones[0].y", "range"}},
        BadFile{"stepped not a flag",
                "{" BONES R"(, "animations": {"idle": {"bones": {"head": {"rotate":
                [{"time": 0, "value": 1, "stepped": 1}]}}}}})",
                {"rotate[0].stepped"}}),
    [](const testing::TestParamInfo<BadFile>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "not json"
      // becomes "not_json".
      std::string name = info.param.what;
      for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(SkeletonDataTest, RefusalWithoutAnErrorStringStillLogs) {
  LogCapture log;
  // The error pointer is left out here, so the log is the only place where the reason can appear.
  // The fault is a root bone that names a parent.
  EXPECT_FALSE(SkeletonData::Parse("{\"bones\": [{\"name\": \"root\", \"parent\": \"x\"}]}", "a.json"));
  EXPECT_TRUE(log.Contains("a.json"));
}

}  // namespace
}  // namespace engine
