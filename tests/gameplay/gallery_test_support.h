#pragma once
// The gallery in the shared panels' headless engine (reference screen size, fixed clock, temporary
// data folder, real shared popups): a catalogue of the test's size, pictures written as real PNG
// files where the game keeps them, the gallery list loaded from them, and the gallery opened from
// the game's menu screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gameplay/GalleryPanel.h"
#include "gameplay/ManagerSlotGallery.h"
#include "gameplay/SlotGallery.h"
#include "meta/panels_test_support.h"
#include "platform/png/png.h"
#include "platform/png/png_writer.h"
#include "platform/ui/scroll_rect.h"

namespace makeover::testing::gallery {

/// A picture of `w` × `h` pixels: a vertical gradient from `top` to `bottom` (RGB) with a light disc
/// in its middle, so neither decoding nor drawing can pass by accident with one flat colour.
inline engine::Image Picture(int w, int h, std::array<int, 3> top, std::array<int, 3> bottom) {
  engine::Image image{w, h, std::vector<uint8_t>(engine::Image::ByteSize(w, h))};
  const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 6.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0;
      const bool disc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
      uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const float v = top[c] + (bottom[c] - top[c]) * t;
        p[c] = static_cast<uint8_t>(disc ? (v + 255) / 2 : v);
      }
      p[3] = 255;
    }
  return image;
}

class GalleryTest : public panels::PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    // The menu scene of PanelsTest is the bare menu screen: the gallery's template comes from here.
    RegisterGalleryPanel();
  }

  /// A catalogue of `levels` levels (template N for level N).
  static void SetCatalogue(int levels) {
    DataParamManager::createLevel.info.clear();
    for (int i = 1; i <= levels; ++i) DataParamManager::createLevel.info.push_back({i, i});
  }

  /// Writes `image` as the saved picture of catalogue position `index`.
  static void WritePicture(int index, const engine::Image& image) {
    std::optional<std::vector<uint8_t>> png = engine::EncodePng(image);
    ASSERT_TRUE(png);
    ASSERT_TRUE(engine::WriteFileAtomically(DataManager::GalleryFile(index), *png));
  }
  static void WriteBytes(int index, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(engine::WriteFileAtomically(DataManager::GalleryFile(index), bytes));
  }

  /// Runs frames until every picture of the gallery list is in. The decodes run on threads of their
  /// own, so the frames leave them a moment between each other; false when they never end.
  bool RunUntilGalleryLoaded() {
    for (int frame = 0; frame < 20000 && holder->GalleryLoading(); ++frame) {
      eng_->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !holder->GalleryLoading();
  }

  /// Starts the gallery list and runs frames until every picture is in.
  void LoadGallery() {
    holder->CreatGalleryList();
    ASSERT_TRUE(RunUntilGalleryLoaded()) << "the gallery never loaded";
  }

  /// The holder with `levels` levels in its table and its catalogue, and `unlockLevel` as the record.
  void MakeGalleryHolder(int levels, std::vector<int> unlockLevel) {
    MakeHolder(levels);
    MusicManager::Spawn();
    SetCatalogue(levels);
    holder->SaveData().unlockLevel = std::move(unlockLevel);
  }

  /// The menu, then its gallery opened through its button; runs the gallery's first frame.
  GalleryPanel* OpenFromMenu() {
    GoTo("Menu");
    MenuUIManager* menu = MenuUIManager::Instance;
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    TapUi(menu->btnGallery);
    return OpenGallery();
  }

  /// The menu's gallery, or null while it has none.
  static GalleryPanel* OpenGallery() {
    MenuUIManager* menu = MenuUIManager::Instance;
    return menu ? dynamic_cast<GalleryPanel*>(menu->galleryPanel) : nullptr;
  }

  /// The slot in view that shows catalogue position `k`, or null.
  static SlotGallery* SlotAt(GalleryPanel* panel, int k) {
    for (const auto& [cell, view] : panel->scroller->ActiveCellViews()) {
      auto* row = view->GetComponent<ManagerSlotGallery>();
      if (!row) continue;
      for (SlotGallery* slot : row->slotGallery)
        if (slot->indexGallery == k && slot->container->activeSelf()) return slot;
    }
    return nullptr;
  }

  static bool Shown(const engine::GameObject* object) { return object && object->activeSelf(); }
  static bool Shown(const engine::Component* component) { return component && component->gameObject().activeSelf(); }

  /// The like count a slot shows, or nullopt when it is not a whole number.
  static std::optional<int> Likes(const SlotGallery* slot) {
    const std::string& text = slot->timText->text();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(text);
  }
};

}  // namespace makeover::testing::gallery
