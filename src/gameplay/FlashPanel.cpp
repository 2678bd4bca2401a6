/*
 * Fades the panel's image from opaque white to clear with one tween, whose completion passes
 * control to the gameplay controller; a panel without an image passes it on at once, so the
 * capture does not depend on the picture being there.
 */
#include "gameplay/FlashPanel.h"

#include "gameplay/GamePlayManager.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_image.h"

namespace makeover {

void FlashPanel::Play() {
  gameObject().SetActive(true);
  transform().SetAsLastSibling();
  engine::UiImage* image = gameObject().GetComponent<engine::UiImage>();
  // Stops a fade left from an earlier Play, so two tweens never drive the same alpha.
  fade_.Kill();
  if (!image) {
    EventEndFlash();
    return;
  }
  image->SetColor({1, 1, 1, 1});
  // The completion goes through a Ref, which yields null once the panel is gone.
  engine::Ref<FlashPanel> self(this);
  fade_ = engine::Tweens::Get()
              .To([image] { return image->color().a; },
                  [image](float a) {
                    engine::Color c = image->color();
                    c.a = a;
                    image->SetColor(c);
                  },
                  0.0f, kSeconds)
              .SetEase(engine::Ease::InQuad)
              .SetTarget(&gameObject())
              .OnComplete([self] {
                if (FlashPanel* flash = self.get()) flash->EventEndFlash();
              });
}

void FlashPanel::EventEndFlash() {
  if (GamePlayManager::Instance) GamePlayManager::Instance->EndFlashFunc();
}

void FlashPanel::OnDisable() { fade_.Kill(); }

}  // namespace makeover
