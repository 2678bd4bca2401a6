// The end of a level: the effect over the finished character, the flash, the capture of the picture
// (kept as "<data folder>/<level>.png", encoded and written off the frame loop), and the way on to the
// share buttons and the result panel.

#include <cmath>

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "gameplay/FlashPanel.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GamePlayUIManager.h"
#include "meta/MusicManager.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/loop/engine.h"
#include "platform/render/capture.h"
#include "platform/tween/spline_path_follower.h"
#include "platform/tween/tween_manager.h"

namespace makeover {

namespace {
constexpr int kEffectSound = 1;
constexpr int kFlashSound = 7;
}  // namespace

void GamePlayManager::SetCameraBackground(std::size_t colour) {
  if (cam && colour < ColorForCam.size()) cam->SetBackgroundColor(ColorForCam[colour]);
}

void GamePlayManager::TakePictureFunc() {
  if (capturing_) return;
  capturing_ = true;
  engine::SplinePathFollower* path = effectResult ? effectResult->GetComponent<engine::SplinePathFollower>() : nullptr;
  if (path && cam && !pathEffectResult.empty()) {
    // The view may still be zoomed on the last step: the path follows the view, not the world.
    const float fit = maxOrthor > 0 ? cam->orthographicSize() / maxOrthor : 1.0f;
    const engine::Vec3 centre = cam->transform().position();
    std::vector<engine::Vec3> points;
    for (engine::Vec3 p : pathEffectResult) points.push_back({centre.x + p.x * fit, centre.y + p.y * fit, 0});
    path->SetPoints(std::move(points));
    effectResult->transform().SetLocalScale({fit * 1.6f, fit * 1.6f, 1});
  }
  if (effectResult) effectResult->SetActive(true);
  ratioForEffectResult = 0;
  if (path) path->SetRatio(0);
  if (MusicManager::instance) MusicManager::instance->PlaySoundOther(true, kEffectSound);
  engine::Ref<GamePlayManager> self(this);
  engine::Tweens::Get()
      .To([self] { return self ? self->ratioForEffectResult : 1.0f; },
          [self](float r) {
            if (self) self->ratioForEffectResult = r;
          },
          1.0f, kResultEffectSeconds)
      .SetTarget(&transform())
      .OnUpdate([self, path] {
        if (self && path && self->effectResult) path->SetRatio(self->ratioForEffectResult);
      })
      .OnComplete([self] {
        GamePlayManager* gm = self.get();
        if (!gm) return;
        if (gm->effectResult) gm->effectResult->SetActive(false);
        gm->SetCameraBackground(1);
        GamePlayUIManager* hud = GamePlayUIManager::Instance;
        FlashPanel* flash = hud && hud->flash ? hud->flash->GetComponent<FlashPanel>() : nullptr;
        if (MusicManager::instance) MusicManager::instance->PlaySoundOther(true, kFlashSound);
        if (flash) {
          flash->Play();
        } else {
          engine::Log::Warning("picture: no flash on the HUD; the picture is taken at once");
          gm->EndFlashFunc();
        }
      });
}

void GamePlayManager::EndFlashFunc() {
  // The capture reads the frame once it is drawn; a headless run draws only the frames asked for.
  if (engine::Engine* eng = engine::Engine::Current()) eng->RequestDraw();
  StartRoutine(CaptureScreenShotAfterFrame());
}

engine::Routine GamePlayManager::CaptureScreenShotAfterFrame() {
  co_await engine::EndOfFrame{};
  captureWidth = static_cast<int>(std::lrint(DataParamManager::percentTakePicture));
  captureHeight = captureWidth + captureWidth / 2;
  captureX = static_cast<float>((engine::Screen::width() - captureWidth) / 2);
  captureY = static_cast<float>(engine::Screen::height() - captureHeight) / DataParamManager::percentDown;
  const int level = DataParamManager::currentLevel;
  filePath = DataManager::GalleryFile(level).string();
  std::optional<engine::Image> picture = engine::CaptureRect(
      {captureX, captureY, static_cast<float>(captureWidth), static_cast<float>(captureHeight)});
  if (picture) {
    // The file is encoded and written on the writer's thread; the gallery shows the texture at once.
    const std::string file = filePath;
    write_ = Write::PENDING;
    engine::Ref<GamePlayManager> self(this);
    engine::PngWriter::Default().EncodeAndWrite(*picture, file, [file, self](bool ok) {
      if (!ok) engine::Log::Error("picture: " + file + " could not be written; the level's progress is kept");
      GamePlayManager* gm = self.get();
      if (!gm) return;
      gm->write_ = ok ? Write::WRITTEN : Write::FAILED;
      auto waiting = std::move(gm->afterWrite_);
      gm->afterWrite_.clear();
      for (auto& then : waiting) then(ok);
    });
    capturedImage = engine::Sprite::Whole(engine::Texture::FromImage(std::move(*picture)));
    if (dataController) dataController->SetGallerySprite(level, capturedImage);
  } else {
    write_ = Write::FAILED;
    engine::Log::Error("picture: the frame could not be read; level " + std::to_string(level + 1) +
                       " is kept without its picture");
  }
  SetCameraBackground(0);
  co_await DataParamManager::GETTIME0_5S;
  if (dataController) {
    dataController->FinishLevel();
    // A finished level must survive a crash: the record goes to the store now.
    dataController->SaveDataFunc();
  }
  if (dataController && dataController->GetShareFbfunc() && GamePlayUIManager::Instance) {
    GamePlayUIManager::Instance->ShowBtnShare();
  } else {
    AfterShareFunc();
  }
}

void GamePlayManager::WhenPictureWritten(std::function<void(bool written)> then) {
  if (!then) return;
  if (write_ == Write::PENDING) {
    afterWrite_.push_back(std::move(then));
    return;
  }
  then(write_ == Write::WRITTEN);
}

void GamePlayManager::AfterShareFunc() {
  if (cam) {
    cam->SetOrthographicSize(maxOrthor + 2);
    engine::Vec3 p = cam->transform().position();
    p.y += 0.2f;
    cam->transform().SetPosition(p);
    pointZoomMoveCam = p;
  }
  if (GamePlayUIManager::Instance) GamePlayUIManager::Instance->ShowResultPanel();
}

}  // namespace makeover
