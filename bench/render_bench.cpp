#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/png/png_writer.h"
#include "platform/render/capture.h"
#include "platform/render/sdl_backend.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace {
using namespace engine;

// A sprite of soft-edged colour, like the game's drawn art: a filled round shape with anti-aliased rim.
SpritePtr BlobSprite(int size, uint8_t r, uint8_t g, uint8_t b) {
  Image image{size, size, std::vector<uint8_t>(Image::ByteSize(size, size))};
  float c = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      float a = Clamp01(c - d);
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(r * (0.6f + 0.4f * y / size));
      p[1] = g;
      p[2] = b;
      p[3] = static_cast<uint8_t>(a * 255);
    }
  }
  return Sprite::Whole(Texture::FromImage(std::move(image)), 128);
}

// The frame the game draws at the reference size: a camera and a background of large sprites.
struct Scene {
  std::unique_ptr<SdlBackend> backend;

  explicit Scene(int sprites, bool skeleton) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    World::Get().DestroyAll();
    Random::Seed(7);
    backend = CreateSdlBackend(BackendOptions{});
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->SetOrthographicSize(5);  // 192 pixels a unit
    // A full-screen backdrop, then items of one unit times 0.5 to 1.2 (96 to 230 pixels across), a third
    // of them turned: about four screens of pixels over the backdrop.
    auto* backdrop = GameObject::Create("backdrop")->AddComponent<SpriteRenderer>();
    backdrop->SetSprite(
        Sprite::Whole(Texture::FromImage(Image{540, 960, std::vector<uint8_t>(540 * 960 * 4, 200)}), 96));
    backdrop->SetSortingOrder(-10);
    SpritePtr kinds[] = {BlobSprite(64, 230, 120, 90), BlobSprite(128, 90, 180, 220),
                         BlobSprite(256, 250, 220, 80)};
    for (int i = 0; i < sprites; ++i) {
      auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
      const SpritePtr& kind = kinds[i % 3];
      r->SetSprite(kind);
      r->transform().SetPosition({Random::Range(-2.8f, 2.8f), Random::Range(-5.0f, 5.0f), 0});
      if ((i / 3) % 3 == 1) r->transform().SetRotation(Random::Range(0.0f, 360.0f));
      float s = Random::Range(0.5f, 1.2f) * 128 / kind->rect.w;  // every kind one unit at scale 1
      r->transform().SetLocalScale({s, s, 1});
      r->SetSortingOrder(i % 5);
    }
    if (skeleton) AddSkeleton();
  }
  ~Scene() {
    World::Get().DestroyAll();
    Sprites::ClearCache();
    SkeletonRenderer::ClearDataCache();
  }

  // A character of 20 attachments on a chain of bones, playing a looping sway.
  void AddSkeleton() {
    std::string bones = R"({ "name": "root" })", slots, skin, keys;
    for (int i = 0; i < 20; ++i) {
      std::string n = std::to_string(i);
      Sprites::Put("Bench/part" + n, BlobSprite(128, static_cast<uint8_t>(10 * i), 200, 150));
      std::string parent = "root";
      if (i > 0) {
        parent = "b";
        parent += std::to_string(i - 1);  // (not "b" + ...: GCC 12 warns falsely about that)
      }
      bones += R"(, { "name": "b)" + n + R"(", "parent": ")" + parent + R"(", "y": 0.3, "rotation": 4 })";
      slots += std::string(i ? "," : "") + R"({ "name": "s)" + n + R"(", "bone": "b)" + n +
               R"(", "attachment": "a" })";
      skin += std::string(i ? "," : "") + R"(")" + "s" + n + R"(": { "a": { "image": "Bench/part)" + n +
              R"(", "width": 1.2, "height": 0.8 } })";
      keys +=
          std::string(i ? "," : "") + R"("b)" + n +
          R"(": { "rotate": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 6 }, { "time": 1, "value": 0 } ] })";
    }
    std::string json = R"({ "bones": [)" + bones + R"(], "slots": [)" + slots +
                       R"(], "skins": { "default": {)" + skin +
                       R"(} }, "animations": { "sway": { "duration": 1, "bones": {)" + keys + "} } } }";
    auto data = SkeletonData::Parse(json, "bench.json");
    if (!data) return;
    auto* s = GameObject::Create("character")->AddComponent<SkeletonRenderer>();
    s->transform().SetPosition({0, -3, 0});
    s->SetSkeletonData(std::make_shared<const SkeletonData>(std::move(*data)));
    s->SetAnimation(0, "sway", true);
  }
};

// One whole frame at 1080 × 1920: clear, 300 sprites (a third of them turned) and a 20-part skeleton posed
// and drawn.
void BM_DrawFrame_1080x1920(benchmark::State& state) {
  Scene scene(300, true);
  auto* character = GameObject::Find("character");
  auto* skeleton = character ? character->GetComponent<SkeletonRenderer>() : nullptr;
  if (!skeleton || !skeleton->skeleton() || skeleton->skeleton()->DrawList().size() != 20) {
    state.SkipWithError("the bench skeleton did not load");
    return;
  }
  for (auto _ : state) {
    if (skeleton) skeleton->Advance(1.0f / 60);
    scene.backend->Draw();
  }
}
BENCHMARK(BM_DrawFrame_1080x1920)->Unit(benchmark::kMillisecond);

// What taking a picture costs the frame loop: reading the picture rectangle (914 × 1371) of a drawn
// 1080 × 1920 frame and queueing it on the writer's thread. The encode and write happen off the clock.
void BM_Capture_MainThread(benchmark::State& state) {
  Scene scene(300, false);
  scene.backend->Draw();
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "makeover-capture-bench";
  PngWriter writer;
  const Rect picture{(1080 - 914) / 2.0f, (1920 - 1371) / 2.0f, 914, 1371};
  for (auto _ : state) {
    if (!CaptureToPng(picture, folder / "picture.png", {}, writer)) {
      state.SkipWithError("capture failed");
      break;
    }
    state.PauseTiming();
    writer.WaitIdle();
    writer.DeliverCompleted();
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_Capture_MainThread)->Unit(benchmark::kMillisecond);

}  // namespace
