// The three packaged characters against what their notes and the option table promise: every look of
// the skeletons README's skin-slot table and every look an option group writes exists as a skin on each
// of them, each plays "idle", "still" and "happy", and the features a level's target areas are laid on
// (eyes, lids, brows, cheeks, lips, ears, earrings, the dirt and the top) sit at the same place on all
// three, so one level fits whichever character it shows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kRepo = fs::path(MO_TEST_FIXTURES "/../..").lexically_normal();
const std::vector<std::string> kCharacters = {"Character", "Character2", "Character3"};

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::shared_ptr<const SkeletonData> LoadCharacter(const std::string& name) {
  const fs::path path = kRepo / "assets/Skeletons" / (name + ".json");
  auto text = ReadText(path);
  if (!text) {
    ADD_FAILURE() << "no " << path;
    return nullptr;
  }
  std::string error;
  auto data = SkeletonData::Parse(*text, path.string(), &error);
  if (!data) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return std::make_shared<const SkeletonData>(std::move(*data));
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream in(row);
  std::string cell;
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;  // cells[0] is what comes before the first bar
}

/// The numbers of "L of 1, 2, 3" at the end of a looks cell.
std::vector<int> TemplateNumbers(const std::string& cell) {
  std::vector<int> out;
  const size_t at = cell.find("L of ");
  if (at == std::string::npos) return out;
  std::stringstream in(cell.substr(at + 5));
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::atoi(item.c_str()));
  return out;
}

/// The looks a cell of the skin-slot table names: every `name`, with `<L>` for each template number it
/// lists and `a_2` … `a_7` for every number between.
std::vector<std::string> LooksOfCell(const std::string& cell) {
  const std::vector<int> templates = TemplateNumbers(cell);
  // the names in order, and "…" where a range runs from the name before to the name after
  std::vector<std::string> patterns;
  bool range = false;
  const std::regex token("`([^`]+)`|…");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), token); it != std::sregex_iterator(); ++it) {
    if (!(*it)[1].matched) {
      range = true;
      continue;
    }
    const std::string name = (*it)[1];
    if (range && !patterns.empty()) {
      const std::string& prev = patterns.back();
      const size_t a = prev.rfind('_'), b = name.rfind('_');
      const int from = std::atoi(prev.c_str() + a + 1), to = std::atoi(name.c_str() + b + 1);
      const std::string stem = prev.substr(0, a + 1);
      for (int n = from + 1; n < to; ++n) patterns.push_back(stem + std::to_string(n));
    }
    range = false;
    patterns.push_back(name);
  }
  std::vector<std::string> looks;
  for (const std::string& p : patterns) {
    const size_t at = p.find("<L>");
    if (at == std::string::npos) {
      looks.push_back(p);
      continue;
    }
    for (int L : templates) looks.push_back(p.substr(0, at) + std::to_string(L) + p.substr(at + 3));
  }
  return looks;
}

/// Every skin "Origin/Look" of the README's skin-slot table.
std::vector<std::string> DocumentedSkins() {
  std::vector<std::string> skins;
  auto text = ReadText(kRepo / "assets/Skeletons/README.md");
  if (!text) return skins;
  std::stringstream in(*text);
  std::string line;
  const std::regex slotRow(R"(^\| \d+ \| `(\w+)` \|)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, slotRow)) continue;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 5) continue;
    for (const std::string& look : LooksOfCell(cells[4])) skins.push_back(m[1].str() + "/" + look);
  }
  return skins;
}

/// The README's bone table: name -> world position.
std::map<std::string, Vec2> DocumentedBones() {
  std::map<std::string, Vec2> bones;
  auto text = ReadText(kRepo / "assets/Skeletons/README.md");
  if (!text) return bones;
  std::stringstream in(*text);
  std::string line;
  const std::regex boneRow(R"(^\| `(\w+)` \| [^|]+ \| \((-?[\d.]+), (-?[\d.]+)\) \|)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, boneRow))
      bones[m[1]] = Vec2{std::strtof(m[2].str().c_str(), nullptr), std::strtof(m[3].str().c_str(), nullptr)};
  }
  return bones;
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

/// The skins a look of option group `group` writes, as select steps form them for template L.
std::vector<std::string> SkinsOfLook(int group, int look, const std::string& nameItem, int L) {
  const std::string lv = std::to_string(L);
  switch (group) {
    case 1: {
      const std::string open = "Eyelash_lv" + lv + "_" + std::to_string(look + 2);
      const std::string shut = "Eyelash_Close_lv" + lv + "_2";
      return {"LashL/" + open, "LashR/" + open, "LashCloseL/" + shut, "LashCloseR/" + shut};
    }
    case 2: return {"Hair/" + nameItem};
    case 3: return {"Lipstick/" + nameItem};
    case 4: return {"Eyebrow/" + nameItem};
    case 5: return {"Earring/" + nameItem};
    case 6: return {"EyeL/" + nameItem, "EyeR/" + nameItem};
    default: return {};
  }
}

/// World position of a bone in the setup pose (the characters' bones are neither turned nor scaled).
Vec2 BoneWorld(const SkeletonData& data, int bone) {
  Vec2 at{0, 0};
  for (int b = bone; b >= 0; b = data.Bones()[static_cast<size_t>(b)].parent) {
    const BoneData& d = data.Bones()[static_cast<size_t>(b)];
    EXPECT_EQ(d.rotation, 0.0f) << d.name;
    at.x += d.x;
    at.y += d.y;
  }
  return at;
}

// ---------------------------------------------------------------------------------------------------

TEST(Characters, TheReadmeTablesAreReadAsTheyAreWritten) {
  // The cell forms the README uses, spelled out, so a change of wording that the reader would miss fails here.
  EXPECT_EQ(LooksOfCell(" `None`, `Pink` "), (std::vector<std::string>{"None", "Pink"}));
  EXPECT_EQ(LooksOfCell(" `Default`, `Eyelash_Close_lv<L>_2` for every template number L of 1, 12 "),
            (std::vector<std::string>{"Default", "Eyelash_Close_lv1_2", "Eyelash_Close_lv12_2"}));
  EXPECT_EQ(LooksOfCell(" `Default`, `Eyelash_lv<L>_2` … `Eyelash_lv<L>_4` for every template number L of 3 "),
            (std::vector<std::string>{"Default", "Eyelash_lv3_2", "Eyelash_lv3_3", "Eyelash_lv3_4"}));

  const std::vector<std::string> skins = DocumentedSkins();
  const std::set<std::string> origins = [&] {
    std::set<std::string> o;
    for (const std::string& s : skins) o.insert(s.substr(0, s.find('/')));
    return o;
  }();
  EXPECT_EQ(origins.size(), 18u) << "the 18 skin slots of a level";
  EXPECT_GE(DocumentedBones().size(), 20u);
}

TEST(Characters, EachWearsEveryDocumentedLook) {
  const std::vector<std::string> skins = DocumentedSkins();
  ASSERT_FALSE(skins.empty()) << "no skin-slot table in assets/Skeletons/README.md";
  for (const std::string& name : kCharacters) {
    SCOPED_TRACE(name);
    auto data = LoadCharacter(name);
    ASSERT_NE(data, nullptr);
    for (const std::string& skin : skins) EXPECT_NE(data->FindSkin(skin), nullptr) << "no skin " << skin;
  }
}

TEST(Characters, EachWearsEveryLookTheOptionGroupsWrite) {
  auto text = ReadText(kRepo / "assets/Data/OptionData.json");
  ASSERT_TRUE(text.has_value());
  const auto groups = nlohmann::json::parse(*text).at("infoItemSelectOption");
  ASSERT_GE(groups.size(), 7u);
  for (const auto& group : groups)
    EXPECT_LE(group.at("infoOption").size(), 10u) << group.value("nameItem", "") << " holds at most 10 looks";
  const std::vector<int> templates = CatalogueTemplates();
  ASSERT_FALSE(templates.empty());
  for (const std::string& name : kCharacters) {
    SCOPED_TRACE(name);
    auto data = LoadCharacter(name);
    ASSERT_NE(data, nullptr);
    for (int g = 1; g <= 6; ++g) {
      const auto& looks = groups[static_cast<size_t>(g)].at("infoOption");
      for (int i = 0; i < static_cast<int>(looks.size()); ++i) {
        const std::string item = looks[static_cast<size_t>(i)].value("nameItem", "");
        for (int L : templates) {
          for (const std::string& skin : SkinsOfLook(g, i, item, L))
            EXPECT_NE(data->FindSkin(skin), nullptr) << "group " << g << ", template " << L << ": no skin " << skin;
          if (g != 1) break;  // only the eyelash names depend on the template
        }
      }
    }
  }
}

TEST(Characters, EachHasTheSameSkinsAsTheYoungWoman) {
  auto first = LoadCharacter("Character");
  ASSERT_NE(first, nullptr);
  std::set<std::string> expected;
  for (const Skin& skin : first->Skins()) expected.insert(skin.Name());
  for (const std::string& name : kCharacters) {
    SCOPED_TRACE(name);
    auto data = LoadCharacter(name);
    ASSERT_NE(data, nullptr);
    std::set<std::string> found;
    for (const Skin& skin : data->Skins()) found.insert(skin.Name());
    for (const std::string& s : expected) EXPECT_TRUE(found.count(s)) << "no skin " << s;
    for (const std::string& s : found) EXPECT_TRUE(expected.count(s)) << "a skin only it has: " << s;
  }
}

TEST(Characters, EachPlaysIdleStillAndHappyAndBlinks) {
  for (const std::string& name : kCharacters) {
    SCOPED_TRACE(name);
    auto data = LoadCharacter(name);
    ASSERT_NE(data, nullptr);
    for (const char* anim : {"idle", "still", "happy"}) {
      const Animation* a = data->FindAnimation(anim);
      ASSERT_NE(a, nullptr) << "no animation " << anim;
      EXPECT_GT(a->duration, 0.0f) << anim;
      // every one of them shuts the eyes at some time: the lash slots key the shut lid
      bool shuts = false;
      for (const SlotTimeline& t : a->slots) {
        if (data->Slots()[static_cast<size_t>(t.slot)].name != "lash_L") continue;
        for (const AttachmentKey& k : t.attachment) shuts = shuts || k.name == "lash_closed";
      }
      EXPECT_TRUE(shuts) << anim << " never blinks";
    }
    // The everyday look is whole: every slot that always shows something does.
    Skeleton skeleton(data);
    ASSERT_NE(data->FindSkin("default"), nullptr);
    skeleton.SetSkin(*data->FindSkin("default"));
    skeleton.SetSlotsToSetupPose();
    for (const char* slot : {"hair_back", "body", "top", "ear_L", "ear_R", "face", "eye_L", "eye_R", "lash_L",
                             "lash_R", "brow_L", "brow_R", "nose", "mouth", "hair_front"}) {
      const Slot* s = skeleton.FindSlot(slot);
      ASSERT_NE(s, nullptr) << slot;
      EXPECT_NE(s->GetAttachment(), nullptr) << slot << " shows nothing in the default skin";
    }
  }
}

TEST(Characters, BonesStandWhereTheReadmeSays) {
  const std::map<std::string, Vec2> bones = DocumentedBones();
  ASSERT_FALSE(bones.empty());
  for (const std::string& name : kCharacters) {
    SCOPED_TRACE(name);
    auto data = LoadCharacter(name);
    ASSERT_NE(data, nullptr);
    for (const auto& [bone, at] : bones) {
      const int b = data->FindBoneIndex(bone);
      ASSERT_GE(b, 0) << "no bone " << bone;
      const Vec2 w = BoneWorld(*data, b);
      EXPECT_NEAR(w.x, at.x, 0.01) << bone;
      EXPECT_NEAR(w.y, at.y, 0.01) << bone;
    }
  }
}

TEST(Characters, TargetFeaturesSitWhereTheyAreOnTheYoungWoman) {
  // A level's target areas are laid on these; a few pixels (0.05 units) of difference is all one allows.
  const std::vector<std::string> slots = {"eye_L",  "eye_R",  "lash_L",    "lash_R",    "eyeshadow_L", "eyeshadow_R",
                                          "brow_L", "brow_R", "blush",     "mouth",     "ear_L",       "ear_R",
                                          "earring_L", "earring_R", "mud", "spots", "top", "nose"};
  auto first = LoadCharacter("Character");
  ASSERT_NE(first, nullptr);
  for (const std::string& name : {std::string("Character2"), std::string("Character3")}) {
    SCOPED_TRACE(name);
    auto data = LoadCharacter(name);
    ASSERT_NE(data, nullptr);
    int compared = 0;
    for (const Skin& skin : first->Skins()) {
      const Skin* other = data->FindSkin(skin.Name());
      ASSERT_NE(other, nullptr) << skin.Name();
      for (const std::string& slot : slots) {
        const int a = first->FindSlotIndex(slot), b = data->FindSlotIndex(slot);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        const Vec2 boneA = BoneWorld(*first, first->Slots()[static_cast<size_t>(a)].bone);
        const Vec2 boneB = BoneWorld(*data, data->Slots()[static_cast<size_t>(b)].bone);
        for (const auto& [attName, att] : skin.Attachments(a)) {
          const Attachment* mine = other->GetAttachment(b, attName);
          ASSERT_NE(mine, nullptr) << skin.Name() << " / " << slot << " / " << attName;
          SCOPED_TRACE(skin.Name() + " / " + slot + " / " + attName);
          EXPECT_NEAR(boneB.x + mine->x, boneA.x + att.x, 0.05);
          EXPECT_NEAR(boneB.y + mine->y, boneA.y + att.y, 0.05);
          EXPECT_EQ(mine->scaleX, att.scaleX);
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 100);
  }
}

}  // namespace
}  // namespace engine
