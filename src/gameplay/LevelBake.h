#pragma once
// The authoring pass over level sources: each source (a level template without its baked fields) is
// built, its level gathers its steps (LevelController::Load), which index themselves, generate their
// choice groups and prepare their targets; the level is checked; and the results are written into the
// packaged template. Play loads the packaged templates as they are and never runs Load.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gameplay/LevelValidator.h"
#include "platform/resources/template.h"

namespace makeover {

class LevelBake {
 public:
  struct Result {
    /// The packaged template; set only when the source was accepted.
    std::optional<engine::Json> baked;
    /// Why the source was refused: "<file>: object "path": field f: why".
    std::string error;
  };

  /// Bakes one source. `templateName` is its file name without extension ("Level 7").
  static Result Bake(const engine::Json& source, std::string_view templateName,
                     const LevelValidator::Limits& limits);

  struct FolderReport {
    int baked = 0;
    int refused = 0;
  };
  /// Bakes every "*.json" of `sources` into `assets`/PrefabManager/LevelManager/, logging each refusal;
  /// a refused source leaves its packaged template untouched.
  static FolderReport BakeFolder(const std::filesystem::path& sources, const std::filesystem::path& assets,
                                 const LevelValidator::Limits& limits);
};

}  // namespace makeover
