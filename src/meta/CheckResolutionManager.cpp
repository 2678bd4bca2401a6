/*
 * Turns the screen's width ÷ height into a canvas match and two picture values. For is a pure
 * table lookup; Resolution applies its result to the nearest scaler and stores the picture values
 * in DataParamManager, even when no scaler is found.
 */
#include "meta/CheckResolutionManager.h"

#include "core/DataParamManager.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"

namespace makeover {

// Rows are tested from the widest shape down, so their order matters. A 1080 by 1920 screen gives
// 0.5625, takes the "over 0.5" row and gets a width of 1080 - 1080 / 6.5, about 914. A height of
// zero gives ratio 0 and falls to the last row.
CheckResolutionManager::Result CheckResolutionManager::For(int width, int height) {
  const float w = static_cast<float>(width);
  const float r = height > 0 ? w / static_cast<float>(height) : 0.0f;
  // 1440 ÷ 3400 in single precision.
  constexpr float kTall = 0.42352942f;
  if (r > 0.6f) return {1, w + w / -2.7f, 3};
  if (r == 0.6f) return {1, w + w / -4.7f, 3};
  if (r > 0.5f) return {0.5f, w + w / -6.5f, 3};
  if (r == 0.5f) return {0.5f, w, 3};
  if (r > kTall) return {0.5f, w, 3};
  return {0.4f, w, 2.5f};
}

void CheckResolutionManager::Awake() { Resolution(); }

void CheckResolutionManager::Resolution() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  checkResolution = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
  const Result result = For(w, h);
  if (!canvasScaler) canvasScaler = gameObject().GetComponent<engine::CanvasScaler>();
  if (!canvasScaler) {
    for (engine::Transform* t = transform().parent(); t && !canvasScaler; t = t->parent())
      canvasScaler = t->gameObject().GetComponent<engine::CanvasScaler>();
  }
  if (canvasScaler) canvasScaler->SetMatchWidthOrHeight(result.match);
  DataParamManager::percentTakePicture = result.percentTakePicture;
  DataParamManager::percentDown = result.percentDown;
}

}  // namespace makeover
