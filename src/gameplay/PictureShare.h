#pragma once
// Sharing a finished level's picture through the share sheet, the same way from the HUD, the result
// panel and a gallery slot: the file, the store page of the game as the link, "Join With Me",
// "My Subject" and "My Title". A shared picture shows "Share Success" and is reported; a share the
// sheet could not make shows "Share Failed" and is not reported as one; a cancelled share shows nothing.

#include <filesystem>
#include <functional>

namespace engine {
struct ShareResult;
}

namespace makeover {

/// Shares `file`; `then` (may be empty) runs after the result has been shown, with it.
void SharePicture(const std::filesystem::path& file, std::function<void(const engine::ShareResult&)> then = {});

/// What the player is told of a share's result, and the success report.
void ShowShareResult(const engine::ShareResult& result);

}  // namespace makeover
