#pragma once
// The look of the option panel and its slots: the layout numbers and the small builders the panel and
// the slot share (rectangles, pictures, rounded pills, labels, nine-sliced copies of the UI sprites).

#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "meta/UiBuild.h"
#include "platform/render/draw.h"

namespace engine {
class Text;
}

namespace makeover::option_panel_art {

// Slot layout, canvas units from the slot's centre (a slot is kSlotSize).
inline constexpr engine::Vec2 kSlotSize{180, 226};
inline constexpr float kSlotFrame = 140;
inline constexpr float kFrameCentreY = 28;
inline constexpr float kBadgeCentreY = kFrameCentreY - kSlotFrame / 2;
inline constexpr float kBadgeHeight = 46;
inline constexpr float kPillCentreY = -90;
inline constexpr float kPillWidth = 150;
inline constexpr float kPillHeight = 40;
inline constexpr float kRibbonY = kFrameCentreY + kSlotFrame / 2;

// Sheet layout.
inline constexpr float kSheetHeight = 256;
/// Gap between the sheet's edge and the scrolling row.
inline constexpr float kSheetInset = 14;

inline constexpr engine::Color kInk{0.30f, 0.20f, 0.34f, 1};
inline constexpr engine::Color kGetGreen{0.34f, 0.78f, 0.47f, 1};
inline constexpr engine::Color kTryLilac{0.62f, 0.46f, 0.90f, 1};
inline constexpr engine::Color kLockRose{0.96f, 0.44f, 0.62f, 1};
inline constexpr engine::Color kVideoOrange{1.0f, 0.64f, 0.37f, 1};

// The shared builders: rectangles, stretched objects, pictures and labels.
using ui_build::Box;
using ui_build::Label;
using ui_build::Picture;
using ui_build::Sliced;
using ui_build::Stretched;

/// A rounded pill of `colour`, centred `pos` from the parent's middle.
engine::GameObject* Pill(engine::Transform* parent, std::string name, engine::Vec2 pos, engine::Vec2 size,
                         engine::Color colour);
/// The small level ribbon over a slot's frame, `dy` above its parent's middle; returns its label.
engine::Text* Ribbon(engine::Transform* parent, std::string name, float dy);

}  // namespace makeover::option_panel_art
