/*
 * Watches a level from Update and collects up to three pictures of it, one per moment. Take marks
 * a moment as asked, requests a draw and starts a routine that reads the picture back at the end
 * of the frame into frames_. Flush tiles whatever has been collected into one PNG and empties
 * frames_; it runs when the finished picture arrives, when the watched level changes and when the
 * component is destroyed. A level left early can therefore still get a sheet with gaps.
 */
#include "app/ContactSheet.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

#include "core/DataParamManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "gameplay/LevelController.h"
#include "meta/LoadingPanel.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/loop/engine.h"
#include "platform/png/png.h"
#include "platform/render/capture.h"

namespace makeover {
namespace {

// Frames of settling before a moment is taken: the loading panel's fade and the tool's entry.
constexpr int kSettleFrames = 45;
constexpr int kShrink = 3;
constexpr int kGap = 12;

bool WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

ContactSheet* ContactSheet::Spawn(std::filesystem::path folder) {
  // A second call returns the existing sheet, which keeps its first folder.
  if (instance) return instance;
  engine::GameObject* object = engine::GameObject::Create("ContactSheet");
  engine::GameObject::DontDestroyOnLoad(object);
  ContactSheet* sheet = object->AddComponent<ContactSheet>();
  sheet->folder_ = std::move(folder);
  return sheet;
}

void ContactSheet::Awake() {
  // A duplicate destroys its own object and leaves the first one in charge.
  if (instance && instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void ContactSheet::OnDestroy() {
  Flush();
  if (instance == this) instance = nullptr;
}

engine::Image ContactSheet::Tile(const std::array<std::optional<engine::Image>, kMoments>& frames, int shrink,
                                 int gap) {
  // Keeps the divisions below away from zero.
  shrink = std::max(shrink, 1);
  int cellW = 0, cellH = 0;
  for (const auto& f : frames)
    if (f && f->Valid()) {
      // The largest frame sets the cell size; a smaller one sits at its cell's top left corner.
      cellW = std::max(cellW, f->width / shrink);
      cellH = std::max(cellH, f->height / shrink);
    }
  // With no usable frame the cells become 1 by 1, so the sheet still has a valid size.
  if (cellW == 0) cellW = cellH = 1;
  engine::Image sheet;
  // Three 1080 by 1920 frames, shrunk by 3 with a gap of 12, give cells of 360 by 640 and a sheet
  // of 3 * 360 + 4 * 12 = 1128 by 640 + 24 = 664.
  sheet.width = kMoments * cellW + (kMoments + 1) * gap;
  sheet.height = cellH + 2 * gap;
  sheet.rgba.assign(engine::Image::ByteSize(sheet.width, sheet.height), 0);
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = 40, sheet.rgba[i + 1] = 36, sheet.rgba[i + 2] = 48, sheet.rgba[i + 3] = 255;
  }
  for (int m = 0; m < kMoments; ++m) {
    const auto& f = frames[m];
    if (!f || !f->Valid()) continue;
    // Rounding down drops leftover edge pixels, which also keeps the filter inside the source: a
    // width of 1000 shrunk by 3 gives 333 columns and skips the last source column.
    const int w = f->width / shrink, h = f->height / shrink;
    const int x0 = gap + m * (cellW + gap), y0 = gap;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A box filter over shrink × shrink source pixels.
        unsigned sum[4] = {0, 0, 0, 0};
        for (int sy = 0; sy < shrink; ++sy)
          for (int sx = 0; sx < shrink; ++sx) {
            const uint8_t* p = &f->rgba[(static_cast<size_t>(y * shrink + sy) * f->width + (x * shrink + sx)) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
          }
        uint8_t* q = &sheet.rgba[(static_cast<size_t>(y0 + y) * sheet.width + (x0 + x)) * 4];
        const unsigned n = static_cast<unsigned>(shrink * shrink);
        // Only colour is averaged; alpha is set to opaque, so see-through frames don't leave holes
        // in the sheet.
        for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[c] / n);
        q[3] = 255;
      }
  }
  return sheet;
}

void ContactSheet::Begin(int level) {
  // Must come first: Flush names the file after the old level_ and uses the old frames, both
  // replaced below.
  Flush();
  level_ = level;
  framesInLevel_ = 0;
  midwayIndex_ = -1;
  framesOnMidway_ = 0;
  asked_ = {};
  for (auto& f : frames_) f.reset();
}

void ContactSheet::Update() {
  GamePlayManager* gm = GamePlayManager::Instance;
  if (engine::SceneManager::ActiveSceneName() != "Play" || !gm || !gm->LevelMade()) {
    // Leaving play writes out what the level had so far. At 0 there is nothing to end, so this
    // runs once.
    if (level_ != 0) Begin(0);
    return;
  }
  const int level = DataParamManager::currentLevel + 1;
  // A new level is a new play manager (the next level's scene), not only a new number: the old scene
  // lives on under the loading panel for a while after the number has moved on.
  if (level != level_ || gm != manager_) {
    Begin(level);
    manager_ = gm;
  }

  LevelController* controller = gm->GetLevelManager();
  const int steps = controller ? static_cast<int>(controller->GetLstDragObjs().size()) : 0;
  const bool loading = LoadingPanel::loadingPanel && LoadingPanel::loadingPanel->gameObject().activeInHierarchy();
  // Frames under the loading panel are not counted, so settling starts once it has gone.
  if (loading) return;
  ++framesInLevel_;
  if (!asked_[kFirst] && gm->GetDragObj() && framesInLevel_ >= kSettleFrames) Take(kFirst);

  // The middle step, once its tool has come in.
  const int middle = steps / 2;
  // With 5 steps the middle index is 2, the third step. The comparison also accepts later indices,
  // so a step passed over quickly doesn't lose the picture. Levels of one step have no middle.
  if (!asked_[kMidway] && steps > 1 && gm->GetIndexDragObj() >= middle) {
    // A change of step restarts the count, as a new tool has to come in.
    if (midwayIndex_ != gm->GetIndexDragObj()) {
      midwayIndex_ = gm->GetIndexDragObj();
      framesOnMidway_ = 0;
    }
    if (++framesOnMidway_ >= kSettleFrames / 2) Take(kMidway);
  }

  GamePlayUIManager* hud = GamePlayUIManager::Instance;
  if (!asked_[kFinished] && hud && hud->btnTakePicture && hud->btnTakePicture->activeInHierarchy())
    Take(kFinished);
}

void ContactSheet::Take(Moment moment) {
  // Marked before the picture exists, so Update asks once per level and a failed read is not
  // repeated.
  asked_[moment] = true;
  if (engine::Engine* eng = engine::Engine::Current()) eng->RequestDraw();
  StartRoutine(CaptureAtEndOfFrame(moment));
}

engine::Routine ContactSheet::CaptureAtEndOfFrame(Moment moment) {
  // Waits until the requested draw is done, as the frame is read back from what was drawn.
  co_await engine::EndOfFrame{};
  const int level = level_;
  std::optional<engine::Image> frame = engine::CaptureFrame();
  if (!frame) {
    engine::Log::Warning("contact sheet: level " + std::to_string(level) + ": a frame could not be read");
    co_return;
  }
  if (level == level_) frames_[moment] = std::move(frame);
  // The finished character is the last moment, so the sheet is written without waiting for the
  // level to change.
  if (moment == kFinished) Flush();
}

void ContactSheet::Flush() {
  // With no frames held there is nothing to write, so repeated calls are harmless.
  if (level_ == 0 || std::none_of(frames_.begin(), frames_.end(), [](const auto& f) { return f.has_value(); }))
    return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = folder_ / ("Level " + std::to_string(level_) + ".png");
  std::optional<std::vector<uint8_t>> png = engine::EncodePng(Tile(frames_, kShrink, kGap));
  if (!png || !WriteFile(file, *png)) {
    engine::Log::Error("contact sheet: " + file.string() + " could not be written");
  } else {
    ++written_;
    std::printf("contact sheet: %s\n", file.c_str());
  }
  // Also emptied after a failed write, so the same sheet is not tried again.
  for (auto& f : frames_) f.reset();
}

}  // namespace makeover
