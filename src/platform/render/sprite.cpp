/*
 * Turns PNG files into sprites and keeps one shared sprite per resource path. Load fills the cache
 * on first request, and LoadSliced builds on it, giving its caller a separate copy with borders.
 * LoadFile goes around the cache and decodes at every call, while Put sets an entry directly, so
 * later loads of that path never reach the disk.
 */
#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/png/png.h"
#include "platform/render/draw.h"
#include "platform/resources/resources.h"

namespace engine {
namespace {
// Failures are cached as null, so a missing sprite asked for every frame is reported once.
std::map<std::string, SpritePtr, std::less<>>& Cache() {
  static std::map<std::string, SpritePtr, std::less<>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  // The size must be read before the texture pointer is moved away on the next line.
  sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->texture = std::move(texture);
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  sprite->pivot = pivot;
  return sprite;
}

SpritePtr Sprites::LoadSliced(std::string_view resourcePath, float borderPixels, float drawnBorder) {
  SpritePtr packaged = Load(resourcePath);
  if (!packaged) return nullptr;
  // Copied so that the borders and scale set here do not change the cached sprite other callers
  // share.
  auto copy = std::make_shared<Sprite>(*packaged);
  // With borderPixels 20 and drawnBorder 10, pixelsPerUnit becomes 200, so 20 pixels draw as 20 ×
  // 100 / 200 = 10 units. A drawnBorder of zero or less keeps the loaded scale.
  copy->borderLeft = copy->borderRight = copy->borderTop = copy->borderBottom = borderPixels;
  // An image draws borders at 100 / pixelsPerUnit canvas units per texture pixel.
  if (drawnBorder > 0) copy->pixelsPerUnit = 100.0f * borderPixels / drawnBorder;
  return copy;
}

SpritePtr Sprites::Load(std::string_view resourcePath) {
  auto& cache = Cache();
  // A hit may be a remembered failure, returned as null without a new log line.
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  SpritePtr result;
  std::optional<std::filesystem::path> file = Resources::FileFor(resourcePath, ".png");
  if (!file) {
    Log::Error("Sprite \"" + std::string(resourcePath) + "\": not a valid resource path");
  } else if (!std::filesystem::exists(*file)) {
    Log::Error("Sprite \"" + std::string(resourcePath) + "\": missing file " + file->string());
  } else if (std::optional<Image> image = DecodePngFile(*file)) {
    if (auto sprite = Sprite::Whole(Texture::FromImage(std::move(*image)))) {
      sprite->path = std::string(resourcePath);
      result = std::move(sprite);
    }
  }
  // DecodePngFile has already named the damaged file.
  cache.emplace(std::string(resourcePath), result);
  return result;
}

SpritePtr Sprites::LoadFile(const std::filesystem::path& file, float pixelsPerUnit) {
  std::optional<Image> image = DecodePngFile(file);  // names the file when it fails
  if (!image) return nullptr;
  return Sprite::Whole(Texture::FromImage(std::move(*image)), pixelsPerUnit);
}

void Sprites::Put(std::string resourcePath, SpritePtr sprite) {
  // Overwrites an existing entry, unlike the emplace in Load; sprites already handed out stay as
  // they were.
  Cache()[std::move(resourcePath)] = std::move(sprite);
}

void Sprites::ClearCache() { Cache().clear(); }

}  // namespace engine
