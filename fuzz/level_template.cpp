// Level templates and their sources come with the packaged resources or from authors and may be damaged:
// the baker and the play loader must refuse or accept, never crash; an accepted level must then prepare
// and run its steps' set-up safely.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/ContentTables.h"
#include "gameplay/LevelBake.h"
#include "gameplay/LevelController.h"
#include "gameplay/LevelValidator.h"
#include "gameplay/RegisterGameplayComponents.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/loop/engine.h"
#include "platform/resources/resources.h"

namespace {
makeover::ContentTables* tables = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  // The packaged character and option table, so skin and option checks meet real data.
  const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path() / ".." / "assets";
  engine::Resources::SetRoot(assets);
  makeover::RegisterGameplayComponents();
  tables = new makeover::ContentTables(makeover::ContentTables::LoadFromFolder(assets / "Data"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  engine::Json source = engine::Json::parse(bytes, bytes + size, nullptr, false);
  if (source.is_discarded()) return 0;
  engine::Engine eng;
  const auto limits = makeover::LevelValidator::Limits::PlayScene(&tables->optionData);
  makeover::LevelBake::Result r = makeover::LevelBake::Bake(source, "Level 1", limits);
  // What play would load: the baked result when accepted, else the input taken as a packaged template.
  const engine::Json& packaged = r.baked ? *r.baked : source;
  if (makeover::LevelValidator::CheckReferences(packaged)) return 0;
  engine::GameObject* root = engine::InstantiateTemplate(packaged, "fuzz", nullptr);
  if (!root) return 0;
  auto* level = root->GetComponent<makeover::LevelController>();
  if (level && !makeover::LevelValidator::Check(*level, limits, true)) {
    level->OnAwake();
    eng.StepFrames(8);  // past the steps' set-up
    for (makeover::DragObject* step : level->dragObjs) {
      step->gameObject().SetActive(true);
      step->OnActiveMe();
      step->ChangeMainBeforeAction();
      if (makeover::DragObject::IsScratch(step->GetType())) {
        step->ActiveAllScratchTarget();
        eng.StepFrames(7);
        step->CalculateFinishEraseOrRestore();
        step->DoneEraseOrRestore();
      } else {
        step->ChangeSkinForSelectOption(0);
        step->ChangeSkinForSelectOption(1);
        step->TapToTargetObject();
      }
      step->SkipFunc();
    }
  }
  return 0;
}
