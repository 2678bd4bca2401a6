#pragma once
// Makes the instance of a packaged level template for play: the template is built, then checked the
// way the baker checks it. A missing, malformed or unsound template gives null and one log line naming
// the file and the fault; nothing of it runs.

#include <string_view>

#include "gameplay/LevelValidator.h"

namespace engine {
class Transform;
}

namespace makeover {

class LevelController;

class LevelLoader {
 public:
  static LevelController* Instantiate(std::string_view resourcePath, const LevelValidator::Limits& limits,
                                      engine::Transform* parent = nullptr);
};

}  // namespace makeover
