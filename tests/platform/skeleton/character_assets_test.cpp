// The packaged skeletons, their art and the sounds, checked against what the game asks of them: every
// skeleton loads, plays "idle" and draws only pictures that have a source; the character wears a skin for
// every look the option groups can write into its slots; it blinks with every eyelash look; and the clip
// lists have a file for every index the game plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kRepo = fs::path(MO_TEST_FIXTURES "/../..").lexically_normal();

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::shared_ptr<const SkeletonData> LoadSkeleton(const std::string& name) {
  const fs::path path = kRepo / "assets/Skeletons" / (name + ".json");
  auto text = ReadText(path);
  if (!text) return nullptr;
  std::string error;
  auto data = SkeletonData::Parse(*text, path.string(), &error);
  if (!data) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return std::make_shared<const SkeletonData>(std::move(*data));
}

/// The size an SVG renders at (the width and height attributes of its root element), or nullopt.
std::optional<std::array<float, 2>> SvgSize(const std::string& svg) {
  const size_t open = svg.find("<svg");
  const size_t close = svg.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  const std::string root = svg.substr(open, close - open);
  auto attribute = [&root](const std::string& name) -> std::optional<float> {
    const size_t at = root.find(" " + name + "=\"");
    if (at == std::string::npos) return std::nullopt;
    return std::strtof(root.c_str() + at + name.size() + 3, nullptr);
  };
  auto w = attribute("width"), h = attribute("height");
  if (!w || !h) return std::nullopt;
  return std::array<float, 2>{*w, *h};
}

// The level's skin slots, in order: the first halves of the character's skin names. Level templates
// rely on this order (it is the one the option groups write into).
const std::vector<std::string> kSkinSlots = {
    "Body",  "Hair",  "Eyebrow",   "EyeL", "EyeR", "Face",  "Blush",    "LashCloseL", "LashCloseR",
    "LashL", "LashR", "Eyeshadow", "Top",  "Mud",  "Spots", "Lipstick", "Accessory",  "Earring"};

// An everyday look to build the choices on.
const std::vector<std::string> kEverydayLook = {
    "Default", "Hair_Bob", "Eyebrow_Natural", "Eyes_Brown", "Eyes_Brown", "Default", "None", "Default",
    "Default", "Default",  "Default",         "None",       "Tee",        "None",    "None", "Natural",
    "None",    "None"};

// Slots that show something in every look.
const std::vector<std::string> kAlwaysShown = {"hair_back", "body",   "top",   "ear_L",  "ear_R",
                                               "face",      "eye_L",  "eye_R", "lash_L", "lash_R",
                                               "brow_L",    "brow_R", "nose",  "mouth",  "hair_front"};

/// The skin slots a look of option group `group` writes, with the custom names, as select steps form
/// them for the template numbered `templateNumber`. Empty for groups that change no slot.
std::vector<std::pair<int, std::string>> EntriesOfLook(int group, int look, const std::string& nameItem,
                                                       int templateNumber) {
  const std::string L = std::to_string(templateNumber);
  switch (group) {
    case 1: {
      const std::string open = "Eyelash_lv" + L + "_" + std::to_string(look + 2);
      const std::string shut = "Eyelash_Close_lv" + L + "_2";
      return {{9, open}, {10, open}, {7, shut}, {8, shut}};
    }
    case 2:
      return {{1, nameItem}};
    case 3:
      return {{15, nameItem}};
    case 4:
      return {{2, nameItem}};
    case 5:
      return {{17, nameItem}};
    case 6:
      return {{3, nameItem}, {4, nameItem}};
    default:
      return {};
  }
}

/// The character's skin put together the way a level does it: one skin per slot, added in slot order.
/// Names the skin data does not have are collected in `missing`.
Skin Compose(const SkeletonData& data, const std::vector<std::string>& custom,
             std::vector<std::string>* missing) {
  Skin skin("default");
  for (size_t i = 0; i < kSkinSlots.size(); ++i) {
    const std::string name = kSkinSlots[i] + "/" + custom[i];
    if (const Skin* part = data.FindSkin(name)) {
      skin.AddSkin(*part);
    } else if (missing) {
      missing->push_back(name);
    }
  }
  return skin;
}

std::vector<std::string> SlotsShowingNothing(Skeleton& skeleton, const std::vector<std::string>& slots) {
  std::vector<std::string> empty;
  for (const std::string& name : slots) {
    const Slot* slot = skeleton.FindSlot(name);
    if (!slot || !slot->GetAttachment()) empty.push_back(name);
  }
  return empty;
}

std::vector<int> CatalogueTemplates() {
  std::vector<int> out;
  auto text = ReadText(kRepo / "assets/TextAssetManager/Level.txt");
  if (!text) return out;
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.contains("info")) return out;
  for (const auto& entry : json["info"]) out.push_back(entry.value("prefab", -1));
  return out;
}

nlohmann::json OptionGroups() {
  auto text = ReadText(kRepo / "assets/Data/OptionData.json");
  if (!text) return nlohmann::json::array();
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) return nlohmann::json::array();
  return json.value("infoItemSelectOption", nlohmann::json::array());
}

// ---------------------------------------------------------------------------------------------------

TEST(PackagedSkeletons, LoadPlayIdleAndDrawOnlyPicturesThatHaveASource) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(kRepo / "assets/Skeletons")) {
    if (entry.path().extension() == ".json") found.insert(entry.path().stem().string());
  }
  for (const char* expected : {"Character", "ToolSponge", "ToolBrush", "ToolHand"}) {
    EXPECT_TRUE(found.count(expected)) << expected << ".json is missing";
  }
  for (const std::string& name : found) {
    SCOPED_TRACE(name);
    auto data = LoadSkeleton(name);
    ASSERT_NE(data, nullptr);
    // The touch ripple only plays its tap; every other skeleton stands in its idle animation.
    EXPECT_NE(data->FindAnimation(name == "EffectTouch" ? "tab" : "idle"), nullptr);
    EXPECT_NE(data->FindSkin("default"), nullptr);
    std::set<std::string> checked;
    for (const Skin& skin : data->Skins()) {
      for (int slot = 0; slot < skin.SlotCount(); ++slot) {
        for (const auto& [attachmentName, attachment] : skin.Attachments(slot)) {
          if (!checked
                   .insert(attachment.image + "@" + std::to_string(attachment.width) + "x" +
                           std::to_string(attachment.height))
                   .second) {
            continue;
          }
          SCOPED_TRACE(skin.Name() + " / " + attachmentName + " -> " + attachment.image);
          ASSERT_EQ(attachment.image.rfind("Sprites/", 0), 0u);
          auto svg = ReadText(kRepo / "art" / (attachment.image + ".svg"));
          ASSERT_TRUE(svg.has_value()) << "no art/" << attachment.image << ".svg";
          // At 100 picture pixels a unit the picture is drawn at its own size, never stretched.
          auto size = SvgSize(*svg);
          ASSERT_TRUE(size.has_value());
          EXPECT_NEAR(attachment.width * 100, (*size)[0], 0.5);
          EXPECT_NEAR(attachment.height * 100, (*size)[1], 0.5);
        }
      }
    }
  }
}

TEST(PackagedSkeletons, ToolsHaveTheirTouchAnimation) {
  for (const char* name : {"ToolSponge", "ToolBrush", "ToolHand"}) {
    SCOPED_TRACE(name);
    auto data = LoadSkeleton(name);
    ASSERT_NE(data, nullptr);
    const Animation* impact = data->FindAnimation("impact");
    ASSERT_NE(impact, nullptr);
    // Played once per touch: it must be over well before the next one.
    EXPECT_GT(impact->duration, 0.0f);
    EXPECT_LE(impact->duration, 0.6f);
  }
}

TEST(CharacterSkins, EveryLookOfTheOptionGroupsHasItsSkins) {
  auto data = LoadSkeleton("Character");
  ASSERT_NE(data, nullptr);
  const nlohmann::json groups = OptionGroups();
  ASSERT_GE(groups.size(), 7u) << "option groups 0 to 6 are expected";
  const std::vector<int> templates = CatalogueTemplates();
  ASSERT_FALSE(templates.empty());

  int looksChecked = 0;
  for (int g = 1; g <= 6; ++g) {
    const auto& looks = groups[g]["infoOption"];
    ASSERT_FALSE(looks.empty()) << "group " << g;
    for (int i = 0; i < static_cast<int>(looks.size()); ++i) {
      const std::string nameItem = looks[i].value("nameItem", "");
      for (int L : templates) {
        SCOPED_TRACE("group " + std::to_string(g) + ", look " + nameItem + ", template " + std::to_string(L));
        std::vector<std::string> custom = kEverydayLook;
        for (const auto& [slot, name] : EntriesOfLook(g, i, nameItem, L))
          custom[static_cast<size_t>(slot)] = name;
        std::vector<std::string> missing;
        Skin look = Compose(*data, custom, &missing);
        EXPECT_TRUE(missing.empty()) << "no skin " << missing.front();
        // With the look on, the character is still whole.
        Skeleton skeleton(data);
        skeleton.SetSkin(look);
        skeleton.SetSlotsToSetupPose();
        std::vector<std::string> empty = SlotsShowingNothing(skeleton, kAlwaysShown);
        EXPECT_TRUE(empty.empty()) << "slot " << empty.front() << " shows nothing";
        if (g != 1) break;  // only the eyelash names depend on the template
      }
      ++looksChecked;
    }
  }
  EXPECT_GT(looksChecked, 30);
}

TEST(CharacterSkins, EveryDocumentedLookOfEachSlotExists) {
  // The looks the levels use outside the option groups: a sample of each slot's kinds.
  auto data = LoadSkeleton("Character");
  ASSERT_NE(data, nullptr);
  for (const char* name :
       {"Body/Default",       "Face/Default",      "Hair/Messy",     "Eyebrow/Messy", "Blush/None",
        "Blush/Pink",         "Eyeshadow/None",    "Eyeshadow/Gold", "Top/Tee",       "Top/Tee_Dirty",
        "Mud/None",           "Mud/Face",          "Spots/None",     "Spots/Acne",    "Lipstick/Natural",
        "Accessory/None",     "Accessory/Tiara",   "Earring/None",   "LashL/Default", "LashR/Default",
        "LashCloseL/Default", "LashCloseR/Default"}) {
    EXPECT_NE(data->FindSkin(name), nullptr) << name;
  }
  // The everyday look is complete on its own.
  std::vector<std::string> missing;
  Skin look = Compose(*data, kEverydayLook, &missing);
  EXPECT_TRUE(missing.empty());
  Skeleton skeleton(data);
  skeleton.SetSkin(look);
  skeleton.SetSlotsToSetupPose();
  EXPECT_TRUE(SlotsShowingNothing(skeleton, kAlwaysShown).empty());
}

TEST(CharacterSkins, IdleBlinksWithEveryEyelashLook) {
  auto data = LoadSkeleton("Character");
  ASSERT_NE(data, nullptr);
  const nlohmann::json groups = OptionGroups();
  ASSERT_GE(groups.size(), 2u);
  const int eyelashLooks = static_cast<int>(groups[1]["infoOption"].size());
  for (int L : CatalogueTemplates()) {
    for (int i = -1; i < eyelashLooks; ++i) {  // -1: the plain lashes a level starts with
      SCOPED_TRACE("template " + std::to_string(L) + ", eyelash look " + std::to_string(i));
      std::vector<std::string> custom = kEverydayLook;
      if (i >= 0) {
        for (const auto& [slot, name] : EntriesOfLook(1, i, "", L)) custom[static_cast<size_t>(slot)] = name;
      }
      Skeleton skeleton(data);
      skeleton.SetSkin(Compose(*data, custom, nullptr));
      skeleton.SetSlotsToSetupPose();
      AnimationState state(data);
      ASSERT_NE(state.SetAnimation(0, "idle", true), nullptr);

      auto expectEyes = [&](const char* lash, bool eyeShown) {
        state.Apply(skeleton);
        for (const char* side : {"_L", "_R"}) {
          const Slot* l = skeleton.FindSlot(std::string("lash") + side);
          const Slot* e = skeleton.FindSlot(std::string("eye") + side);
          ASSERT_TRUE(l && e);
          EXPECT_EQ(l->AttachmentName(), lash);
          EXPECT_NE(l->GetAttachment(), nullptr) << "lash" << side << " shows nothing";
          EXPECT_EQ(e->GetAttachment() != nullptr, eyeShown) << "eye" << side;
        }
      };
      state.Update(1.0f);
      expectEyes("lash", true);
      state.Update(1.65f);  // 2.65 s: mid-blink
      expectEyes("lash_closed", false);
      state.Update(0.25f);  // 2.9 s: open again
      expectEyes("lash", true);
      state.Update(3.75f);  // 6.65 s: the loop comes round to the blink again
      expectEyes("lash_closed", false);
    }
  }
}

// ---------------------------------------------------------------------------------------------------

struct WavInfo {
  int channels = 0, bits = 0, rate = 0;
  double seconds = 0;
};

std::optional<WavInfo> ReadWavHeader(const fs::path& path) {
  auto bytes = ReadText(path);
  if (!bytes || bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0 ||
      bytes->compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>((*bytes)[at + static_cast<size_t>(k)]);
    return v;
  };
  auto u16 = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>((*bytes)[at]) |
                                 (static_cast<uint8_t>((*bytes)[at + 1]) << 8));
  };
  WavInfo info;
  uint32_t dataBytes = 0;
  for (size_t at = 12; at + 8 <= bytes->size();) {
    const std::string id = bytes->substr(at, 4);
    const uint32_t size = u32(at + 4);
    if (id == "fmt " && at + 24 <= bytes->size()) {
      info.channels = u16(at + 10);
      info.rate = static_cast<int>(u32(at + 12));
      info.bits = u16(at + 22);
    } else if (id == "data") {
      dataBytes = size;
    }
    at += 8 + size + (size & 1);
  }
  if (info.rate <= 0 || info.channels <= 0 || info.bits <= 0) return std::nullopt;
  info.seconds = static_cast<double>(dataBytes) / (info.rate * info.channels * (info.bits / 8));
  return info;
}

TEST(PackagedSounds, EveryIndexTheGamePlaysHasAClipOfItsLength) {
  // Music 0 (a song of about two minutes that loops); effects 1 and 6 to 9 for the game itself and 0 to
  // 5 for the levels' sounds; clicks 0 to 2.
  std::vector<std::pair<std::string, double>> clips = {{"music_0", 180.0}};
  for (int i = 0; i <= 9; ++i) clips.emplace_back("sound_" + std::to_string(i), 1.0);
  for (int i = 0; i <= 2; ++i) clips.emplace_back("click_" + std::to_string(i), 1.0);
  uintmax_t total = 0;
  for (const auto& [name, longest] : clips) {
    SCOPED_TRACE(name);
    const fs::path path = kRepo / "assets/Sounds" / (name + ".wav");
    auto info = ReadWavHeader(path);
    ASSERT_TRUE(info.has_value()) << "no readable " << path;
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->bits, 16);
    EXPECT_EQ(info->rate, 22050);
    EXPECT_GT(info->seconds, 0.05);
    EXPECT_LE(info->seconds, longest);
    total += fs::file_size(path);
  }
  // The music is nearly all of it: 180 s of mono 16-bit at 22050 Hz is 7.6 MiB.
  EXPECT_LT(total, 8u * 1024u * 1024u);
}

TEST(OptionIcons, EveryIconTheTableNamesIsDrawn) {
  const nlohmann::json groups = OptionGroups();
  ASSERT_FALSE(groups.empty());
  for (const auto& group : groups) {
    for (const auto& look : group.value("infoOption", nlohmann::json::array())) {
      const std::string sprite = look.value("sprite", "");
      EXPECT_TRUE(fs::exists(kRepo / "art" / (sprite + ".svg"))) << "no art for " << sprite;
    }
  }
}

}  // namespace
}  // namespace engine
