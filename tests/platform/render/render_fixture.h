#pragma once
// Pictures and pixel checks shared by the drawing tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/math.h"
#include "platform/png/image.h"

namespace engine::test {

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline Rgba ToRgba(Color c) {
  auto b = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

inline std::string Describe(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

/// Every channel within `tolerance` of the expected byte.
inline ::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 2) {
  auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
      close(actual.a, expected.a)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << Describe(actual) << ", expected " << Describe(expected);
}

inline ::testing::AssertionResult Near(Color actual, Rgba expected, int tolerance = 2) {
  return Near(ToRgba(actual), expected, tolerance);
}

/// A picture of one colour.
inline Image Solid(int w, int h, Rgba c) {
  Image image{w, h, {}};
  image.rgba.reserve(Image::ByteSize(w, h));
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
  return image;
}

inline constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

/// A picture in four quadrants (image rows run top down): top left red, top right green, bottom left blue,
/// bottom right yellow. Tells flips and rotations apart.
inline Image Quadrants(int w, int h) {
  Image image{w, h, std::vector<uint8_t>(Image::ByteSize(w, h))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool top = y < h / 2, left = x < w / 2;
      Rgba c = top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return image;
}

/// The pixel at (x, y) of an image, y from the top.
inline Rgba At(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine::test

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/render/sdl_backend.h"
#include "platform/resources/resources.h"
#include "support/temp_folder.h"

namespace engine::test {

/// Writes a picture as <root>/<resourcePath>.png.
inline void WriteSprite(const std::filesystem::path& root, const std::string& resourcePath,
                        const Image& image) {
  auto png = EncodePng(image);
  ASSERT_TRUE(png);
  std::filesystem::path file = root / (resourcePath + ".png");
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(WriteFileAtomically(file, *png));
}

/// A headless backend of 200 × 400 pixels, an asset folder of its own and a camera at the origin that
/// shows 10 units of height: 40 pixels a unit, the world origin at screen (100, 200).
class WorldFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200, kHeight = 400;
  static constexpr float kPixelsPerUnit = 40;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    World::Get().DestroyAll();
    Sprites::ClearCache();
    Resources::SetRoot(assets_.Path());
    BackendOptions options;
    options.width = kWidth;
    options.height = kHeight;
    backend_ = CreateSdlBackend(options);
    ASSERT_NE(backend_, nullptr);
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    camera_ = cameraObject->AddComponent<Camera>();
    camera_->SetOrthographicSize(5);
    camera_->SetBackgroundColor(Color::Black());
  }
  void TearDown() override {
    World::Get().DestroyAll();
    Sprites::ClearCache();
  }

  /// A sprite of one colour, size pixels square, at pixelsPerUnit 40 (so `size` / 40 units wide).
  SpritePtr SolidSprite(int size, Rgba c) {
    return Sprite::Whole(Texture::FromImage(Solid(size, size, c)), kPixelsPerUnit);
  }
  /// Draws one frame and reads the pixel at a screen point.
  void Frame() { backend_->Draw(); }
  Rgba Pixel(float x, float y) {
    auto image = backend_->CaptureRect({x, y, 1, 1});
    EXPECT_TRUE(image);
    return image ? At(*image, 0, 0) : Rgba{};
  }
  /// Screen pixel of a world point.
  static std::pair<float, float> ScreenOf(float wx, float wy) {
    return {kWidth / 2 + wx * kPixelsPerUnit, kHeight / 2 + wy * kPixelsPerUnit};
  }

  TempFolder assets_;
  std::unique_ptr<SdlBackend> backend_;
  Camera* camera_ = nullptr;
};

}  // namespace engine::test
