// The packaged rooms: every picture the room table and the room templates name is rendered, and every
// template "RoomManager/RoomPrefab N" holds what the room code reads: a root "RoomPrefab N" with a
// RoomController (its room's index, one item path per item of the table in table order, the celebration),
// the empty room behind, each item's picture standing inside the room, and the celebration hidden.
//
// The checks are one function that lists what it finds wrong, so the same function is also run on
// damaged copies of a packaged template to show it notices each kind of fault.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_components.h"
#include "platform/render/sdl_backend.h"
#include "platform/render/sprite_renderer.h"
#include "platform/resources/resources.h"
#include "platform/resources/template.h"

namespace makeover::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kAssets = MO_DEFAULT_ASSETS;

// The room's size: two portrait screens side by side, 100 sprite pixels a world unit.
constexpr int kRoomW = 2160, kRoomH = 1920;
constexpr float kHalfW = kRoomW / 200.0f, kHalfH = kRoomH / 200.0f;

std::optional<json> ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  json j = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

/// The size of a rendered sprite, or nothing when it is missing or does not decode.
/// Decoded once per sprite: the checks below run over several copies of a template.
std::optional<std::pair<int, int>> SpriteSize(const std::string& sprite) {
  static std::map<std::string, std::optional<std::pair<int, int>>> known;
  if (auto it = known.find(sprite); it != known.end()) return it->second;
  std::optional<std::pair<int, int>> size;
  const fs::path file = kAssets / (sprite + ".png");
  if (fs::exists(file)) {
    engine::LogCapture quiet;
    if (std::optional<engine::Image> image = engine::DecodePngFile(file)) size = std::pair{image->width, image->height};
  }
  known.emplace(sprite, size);
  return size;
}

/// Share of a rendered sprite's pixels that are mostly opaque (alpha above one half).
double OpaqueShare(const std::string& sprite) {
  static std::map<std::string, double> known;
  if (auto it = known.find(sprite); it != known.end()) return it->second;
  double share = 0;
  engine::LogCapture quiet;
  if (std::optional<engine::Image> image = engine::DecodePngFile(kAssets / (sprite + ".png"))) {
    size_t opaque = 0;
    for (size_t i = 3; i < image->rgba.size(); i += 4) opaque += image->rgba[i] > 127 ? 1 : 0;
    share = image->rgba.empty() ? 0 : double(opaque) / double(image->rgba.size() / 4);
  }
  known.emplace(sprite, share);
  return share;
}

/// The node a template path ("Items/Item 0") names under the root, or null.
const json* Find(const json& root, const std::string& path) {
  const json* node = &root;
  std::stringstream parts(path);
  std::string name;
  while (std::getline(parts, name, '/')) {
    const json* next = nullptr;
    if (node->contains("children") && (*node)["children"].is_array()) {
      for (const json& child : (*node)["children"]) {
        if (child.is_object() && child.value("name", "") == name) next = &child;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return node;
}

const json* Component(const json& node, const std::string& type) {
  if (!node.contains("components") || !node["components"].is_array()) return nullptr;
  for (const json& c : node["components"]) {
    if (c.is_object() && c.value("type", "") == type) return &c;
  }
  return nullptr;
}

std::pair<float, float> Position(const json& node) {
  if (node.contains("transform") && node["transform"].contains("position")) {
    const json& p = node["transform"]["position"];
    if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number()) return {p[0].get<float>(), p[1].get<float>()};
  }
  return {0, 0};
}

/// Every SpriteRenderer of the tree, with its object path.
void SpriteRenderers(const json& node, const std::string& path,
                     std::vector<std::pair<std::string, const json*>>& out) {
  if (const json* s = Component(node, "SpriteRenderer")) out.emplace_back(path, s);
  if (node.contains("children") && node["children"].is_array()) {
    for (const json& child : node["children"]) {
      if (child.is_object()) SpriteRenderers(child, path + "/" + child.value("name", "?"), out);
    }
  }
}

/// What is wrong with room `index`'s template, given the room's entry of the room table.
std::vector<std::string> CheckRoomTemplate(const json& t, int index, const json& tableRoom) {
  std::vector<std::string> problems;
  auto bad = [&problems](const std::string& what) { problems.push_back(what); };
  const std::string root = "RoomPrefab " + std::to_string(index + 1);
  if (!t.is_object()) return {"not a JSON object"};
  if (t.value("name", "") != root) bad("root is not named \"" + root + "\"");

  // Every picture anywhere in the tree is rendered.
  std::vector<std::pair<std::string, const json*>> renderers;
  SpriteRenderers(t, root, renderers);
  for (const auto& [path, s] : renderers) {
    const std::string sprite = s->value("sprite", "");
    if (!SpriteSize(sprite)) bad(path + ": sprite \"" + sprite + "\" is not rendered");
  }

  const json* controller = Component(t, "RoomController");
  if (!controller) {
    bad("no RoomController on the root");
    return problems;
  }
  if (controller->value("index", -1) != index) bad("RoomController index is not " + std::to_string(index));

  const json* bgNode = Find(t, "Background");
  const json* bg = bgNode ? Component(*bgNode, "SpriteRenderer") : nullptr;
  int bgOrder = 0;
  if (!bg) {
    bad("no Background with a SpriteRenderer");
  } else {
    const std::string want = "Sprites/Rooms/Room " + std::to_string(index) + "/bg";
    if (bg->value("sprite", "") != want) bad("Background shows \"" + bg->value("sprite", "") + "\", not " + want);
    auto size = SpriteSize(want);
    if (size && *size != std::pair{kRoomW, kRoomH}) bad("the empty room is not 2160 x 1920");
    if (Position(*bgNode) != std::pair{0.0f, 0.0f}) bad("Background is not at the room's centre");
    bgOrder = bg->value("sortingOrder", 0);
  }

  // One item object per item of the table, in table order, each showing its own placed picture.
  const json items = controller->value("items", json::array());
  const size_t count = tableRoom.contains("info") ? tableRoom["info"].size() : 0;
  if (!items.is_array() || items.size() != count)
    bad("RoomController items: " + std::to_string(items.is_array() ? items.size() : 0) + " for " +
        std::to_string(count) + " items of the table");
  int frontmostItem = bgOrder;
  for (size_t k = 0; items.is_array() && k < items.size(); ++k) {
    const std::string path = items[k].is_string() ? items[k].get<std::string>() : "";
    const std::string want = "Items/Item " + std::to_string(k);
    if (path != want) bad("items[" + std::to_string(k) + "] is \"" + path + "\", not \"" + want + "\"");
    const json* node = Find(t, path);
    const json* s = node ? Component(*node, "SpriteRenderer") : nullptr;
    if (!s) {
      bad("items[" + std::to_string(k) + "] reaches no object with a SpriteRenderer");
      continue;
    }
    const std::string sprite = s->value("sprite", "");
    const std::string placed = "Sprites/Rooms/Room " + std::to_string(index) + "/Placed " + std::to_string(k);
    if (sprite != placed) bad(path + " shows \"" + sprite + "\", not " + placed);
    const int order = s->value("sortingOrder", 0);
    if (order <= bgOrder) bad(path + " is not sorted in front of the empty room");
    frontmostItem = std::max(frontmostItem, order);
    if (auto size = SpriteSize(sprite)) {
      auto [x, y] = Position(*node);
      const float hw = size->first / 200.0f, hh = size->second / 200.0f;
      if (x - hw < -kHalfW - 0.01f || x + hw > kHalfW + 0.01f || y - hh < -kHalfH - 0.01f || y + hh > kHalfH + 0.01f)
        bad(path + " reaches outside the room");
    }
  }

  const std::string effectPath = controller->value("effectAll", "");
  const json* effect = Find(t, effectPath);
  if (effectPath != "EffectAll" || !effect) {
    bad("effectAll does not name the child \"EffectAll\"");
  } else {
    if (effect->value("active", true)) bad("EffectAll is shown before anything is bought");
    std::vector<std::pair<std::string, const json*>> sparkles;
    SpriteRenderers(*effect, "EffectAll", sparkles);
    if (sparkles.empty()) bad("EffectAll holds no sparkle");
    for (const auto& [path, s] : sparkles) {
      if (s->value("sortingOrder", 0) <= frontmostItem) bad(path + " is not sorted in front of the items");
    }
  }
  return problems;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class PackagedRooms : public ::testing::Test {
 protected:
  void SetUp() override {
    auto table = ReadJson(kAssets / "Data" / "RoomData.json");
    ASSERT_TRUE(table && table->contains("lstRoomData")) << "the packaged room table does not read";
    rooms_ = (*table)["lstRoomData"];
    ASSERT_GE(rooms_.size(), 3u);
  }
  json Template(size_t r) {
    auto t = ReadJson(kAssets / "RoomManager" / ("RoomPrefab " + std::to_string(r + 1) + ".json"));
    return t ? *t : json();
  }
  json rooms_;
};

TEST_F(PackagedRooms, EveryPictureTheRoomTableNamesIsRenderedAtItsSize) {
  for (size_t r = 0; r < rooms_.size(); ++r) {
    SCOPED_TRACE("room " + std::to_string(r));
    const std::string icon = rooms_[r].value("iconRoom", "");
    EXPECT_EQ(SpriteSize(icon), (std::pair{360, 240})) << icon;
    const json& info = rooms_[r]["info"];
    EXPECT_GE(info.size(), 6u);
    EXPECT_LE(info.size(), 10u);
    for (const json& item : info) {
      const std::string sprite = item.value("iconItem", "");
      EXPECT_EQ(SpriteSize(sprite), (std::pair{200, 200})) << item.value("nameItem", "") << ": " << sprite;
    }
  }
  // The lock plate covers a room's icon exactly; the celebration's sparkle is there.
  EXPECT_EQ(SpriteSize("Sprites/Rooms/lock"), (std::pair{360, 240}));
  EXPECT_TRUE(SpriteSize("Sprites/Rooms/sparkle"));
}

TEST_F(PackagedRooms, PricesRiseThroughEachRoomAndTheFirstItemIsAffordableWithTheFirstDailyCash) {
  for (size_t r = 0; r < rooms_.size(); ++r) {
    const json& info = rooms_[r]["info"];
    for (size_t k = 1; k < info.size(); ++k)
      EXPECT_GT(info[k].value("price", 0.0), info[k - 1].value("price", 0.0)) << "room " << r << " item " << k;
  }
  // The tutorial points at room 0's first item right after the first daily reward is claimed.
  auto daily = ReadJson(kAssets / "Data" / "DailyData.json");
  ASSERT_TRUE(daily && (*daily)["infoDaily"].is_array() && !(*daily)["infoDaily"].empty());
  EXPECT_LE(rooms_[0]["info"][0].value("price", 0.0), (*daily)["infoDaily"][0].value("cashReward", 0.0));
}

TEST_F(PackagedRooms, EveryTemplateHoldsItsRoomAsTheRoomCodeReadsIt) {
  for (size_t r = 0; r < rooms_.size(); ++r) {
    SCOPED_TRACE("RoomPrefab " + std::to_string(r + 1));
    const json t = Template(r);
    ASSERT_TRUE(t.is_object()) << "the template is missing or is not JSON";
    EXPECT_EQ(Join(CheckRoomTemplate(t, static_cast<int>(r), rooms_[r])), "");
  }
}

// The engine builds each template as the menu will (the room's own controller is left out: it needs
// the running game, and its fields are checked above), without a log line, and what it builds stands
// where the room's pictures say.
TEST_F(PackagedRooms, TheEngineBuildsEveryTemplateWithItsPicturesInsideTheRoom) {
  const fs::path oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(kAssets);
  engine::RegisterRenderComponents();
  engine::World::Get().DestroyAll();
  for (size_t r = 0; r < rooms_.size(); ++r) {
    SCOPED_TRACE("RoomPrefab " + std::to_string(r + 1));
    const std::string path = "RoomManager/RoomPrefab " + std::to_string(r + 1);
    auto packaged = engine::Resources::LoadTemplate(path);
    ASSERT_TRUE(packaged);
    engine::Json t = *packaged;
    auto& components = t["components"];
    for (auto it = components.begin(); it != components.end();) {
      it = (*it)["type"] == "RoomController" ? components.erase(it) : it + 1;
    }
    engine::LogCapture log;
    engine::GameObject* room = engine::InstantiateTemplate(t, path, nullptr);
    ASSERT_NE(room, nullptr) << log.Text();
    EXPECT_EQ(log.Text(), "");

    engine::Transform* bg = room->transform().Find("Background");
    ASSERT_NE(bg, nullptr);
    auto* bgSprite = bg->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(bgSprite && bgSprite->sprite());
    EXPECT_EQ(bgSprite->bounds(), (engine::Rect{-kHalfW, -kHalfH, 2 * kHalfW, 2 * kHalfH}));
    for (size_t k = 0; k < rooms_[r]["info"].size(); ++k) {
      engine::Transform* item = room->transform().Find("Items/Item " + std::to_string(k));
      ASSERT_NE(item, nullptr) << k;
      auto* s = item->gameObject().GetComponent<engine::SpriteRenderer>();
      ASSERT_TRUE(s && s->sprite()) << k;
      const engine::Rect b = s->bounds();
      EXPECT_TRUE(b.w > 0.5f && b.h > 0.3f) << "item " << k << " draws something you can see";
      EXPECT_TRUE(b.x >= -kHalfW - 0.01f && b.x + b.w <= kHalfW + 0.01f && b.y >= -kHalfH - 0.01f &&
                  b.y + b.h <= kHalfH + 0.01f)
          << "item " << k << " stands inside the room";
      EXPECT_GT(s->sortingOrder(), bgSprite->sortingOrder());
    }
    engine::Transform* effect = room->transform().Find("EffectAll");
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    // Each sparkle's burst plays once when the celebration is shown, never on and on.
    int bursts = 0;
    for (engine::Transform* sparkle : effect->children()) {
      engine::Transform* burst = sparkle->Find("Burst");
      if (!burst) continue;
      auto* p = burst->gameObject().GetComponent<engine::ParticleSystem>();
      ASSERT_TRUE(p && p->sprite());
      EXPECT_FALSE(p->settings.looping);
      EXPECT_TRUE(p->settings.playOnAwake);
      ++bursts;
    }
    EXPECT_GT(bursts, 0);
    engine::World::Get().DestroyAll();
  }
  engine::Sprites::ClearCache();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot(oldRoot);
}

// Drawn by the real renderer at the phone's 540 x 960 through the menu camera (orthographic size 9.6,
// panning sideways only): every item, once bought, changes most of the pixels its picture covers on the
// screen, so none is hidden behind another item or behind the empty room. Each room is saved as
// <build>/screens/room_<N>.png, seen from the menu's starting camera.
TEST_F(PackagedRooms, EveryBoughtItemShowsOnTheMenuScreen) {
  constexpr int kW = 540, kH = 960;
  constexpr float kPixelsPerUnit = kH / 19.2f;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const fs::path oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(kAssets);
  engine::RegisterRenderComponents();
  engine::World::Get().DestroyAll();
  engine::Sprites::ClearCache();
  engine::BackendOptions options;
  options.width = kW;
  options.height = kH;
  std::unique_ptr<engine::SdlBackend> backend = engine::CreateSdlBackend(options);
  if (!backend) GTEST_SKIP() << "no renderer";

  const fs::path screens = kAssets.parent_path() / "screens";
  fs::create_directories(screens);
  for (size_t r = 0; r < rooms_.size(); ++r) {
    SCOPED_TRACE("RoomPrefab " + std::to_string(r + 1));
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(9.6f);
    const std::string path = "RoomManager/RoomPrefab " + std::to_string(r + 1);
    auto packaged = engine::Resources::LoadTemplate(path);
    ASSERT_TRUE(packaged);
    engine::Json t = *packaged;
    t["components"] = engine::Json::array();  // the controller needs the running game
    engine::GameObject* room = engine::InstantiateTemplate(t, path, nullptr);
    ASSERT_NE(room, nullptr);

    // The menu starts with the camera at x -2.2; the picture of the furnished room from there.
    cameraObject->transform().SetPosition({-2.2f, 0, -10});
    backend->Draw();
    auto start = backend->CaptureRect({0, 0, kW, kH});
    ASSERT_TRUE(start);
    if (auto png = engine::EncodePng(*start))
      engine::WriteFileAtomically(screens / ("room_" + std::to_string(r) + ".png"), *png);

    const float halfView = 9.6f * kW / kH;
    for (size_t k = 0; k < rooms_[r]["info"].size(); ++k) {
      engine::Transform* item = room->transform().Find("Items/Item " + std::to_string(k));
      ASSERT_NE(item, nullptr);
      auto* s = item->gameObject().GetComponent<engine::SpriteRenderer>();
      ASSERT_TRUE(s);
      const engine::Rect b = s->bounds();
      // The camera pans to the item, as the glide after a purchase does, within the room's ends.
      const float camX = std::clamp(b.x + b.w / 2, -kHalfW + halfView, kHalfW - halfView);
      cameraObject->transform().SetPosition({camX, 0, -10});
      const float x0 = std::max(0.0f, (b.x - camX) * kPixelsPerUnit + kW / 2.0f);
      const float x1 = std::min<float>(kW, (b.x + b.w - camX) * kPixelsPerUnit + kW / 2.0f);
      // screen pixels from the bottom left, as the capture takes them
      const float y0 = std::max(0.0f, kH / 2.0f + b.y * kPixelsPerUnit);
      const float y1 = std::min<float>(kH, kH / 2.0f + (b.y + b.h) * kPixelsPerUnit);
      ASSERT_GT(x1 - x0, 4.0f) << "item " << k << " is on screen";
      const engine::Rect region{std::floor(x0), std::floor(y0), std::floor(x1 - x0), std::floor(y1 - y0)};
      backend->Draw();
      auto shown = backend->CaptureRect(region);
      item->gameObject().SetActive(false);
      backend->Draw();
      auto hidden = backend->CaptureRect(region);
      item->gameObject().SetActive(true);
      ASSERT_TRUE(shown && hidden);
      size_t changed = 0;
      for (size_t i = 0; i + 3 < shown->rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(shown->rgba[i + c]) - int(hidden->rgba[i + c]));
        changed += d > 24 ? 1 : 0;
      }
      // Of the pixels the item's picture covers in that box, most must show.
      const double covered = OpaqueShare(s->sprite()->path) * double(shown->rgba.size() / 4);
      const double share = double(changed) / covered;
      EXPECT_GT(share, 0.5) << rooms_[r]["info"][k].value("nameItem", "") << " (item " << k
                            << ") hardly shows where it stands";
    }
    engine::World::Get().DestroyAll();
  }
  backend.reset();
  engine::Sprites::ClearCache();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot(oldRoot);
}

struct Damage {
  const char* name;
  std::function<void(json&)> apply;
  const char* expected;  ///< a piece of the problem the check reports
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedRoomTemplate : public PackagedRooms, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRoomTemplate, IsNoticed) {
  json t = Template(0);
  ASSERT_TRUE(t.is_object());
  ASSERT_EQ(Join(CheckRoomTemplate(t, 0, rooms_[0])), "") << "the packaged template must pass to begin with";
  GetParam().apply(t);
  const std::string found = Join(CheckRoomTemplate(t, 0, rooms_[0]));
  EXPECT_NE(found.find(GetParam().expected), std::string::npos) << found;
}

json& ItemNode(json& t, int k) { return t["children"][1]["children"][k]; }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRoomTemplate,
    ::testing::Values(
        Damage{"SpriteNotRendered",
               [](json& t) { ItemNode(t, 2)["components"][0]["sprite"] = "Sprites/Rooms/Room 0/Placed 99"; },
               "is not rendered"},
        Damage{"ItemPathReachesNothing", [](json& t) { t["components"][0]["items"][3] = "Items/Item 30"; },
               "items[3] is \"Items/Item 30\""},
        Damage{"OneItemShort", [](json& t) { t["components"][0]["items"].erase(0); }, "items of the table"},
        Damage{"ItemsOutOfTableOrder",
               [](json& t) { std::swap(t["components"][0]["items"][0], t["components"][0]["items"][1]); },
               "items[0] is \"Items/Item 1\""},
        Damage{"WrongIndex", [](json& t) { t["components"][0]["index"] = 1; }, "index is not 0"},
        Damage{"EffectShownFromTheStart", [](json& t) { t["children"][2]["active"] = true; }, "EffectAll is shown"},
        Damage{"ItemBehindTheEmptyRoom",
               [](json& t) { ItemNode(t, 4)["components"][0]["sortingOrder"] = -200; }, "not sorted in front"},
        Damage{"ItemPushedOutOfTheRoom",
               [](json& t) { ItemNode(t, 6)["transform"]["position"] = json::array({10.5, 0, 0}); },
               "Items/Item 6 reaches outside the room"},
        Damage{"NoController", [](json& t) { t["components"] = json::array(); }, "no RoomController"},
        Damage{"BackgroundOfAnotherRoom",
               [](json& t) { t["children"][0]["components"][0]["sprite"] = "Sprites/Rooms/Room 1/bg"; },
               "Background shows"}),
    [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace makeover::testing
