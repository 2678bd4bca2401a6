/*
 * Runs one step of a level: it prepares the step's target objects, tracks the scratching or
 * tapping on them, and applies the skin changes the step leaves on the level. The targets come in
 * groups, and indexTarget picks the current one. A scratch group goes through
 * ActiveAllScratchTarget, a delayed measuring of its maximum, progress readings from
 * CalculateFinishEraseOrRestore and then DoneEraseOrRestore, before
 * NextIndexTargetForEraseOrRestore moves on. Select steps get their looks through
 * ChangeSkinForSelectOption, where indexSkinSelectOption at -1 means that nothing has been chosen
 * yet.
 */
#include "gameplay/DragObject.h"

#include "core/DataManager.h"
#include "core/DataParamManager.h"
#include "core/OptionData.h"
#include "gameplay/GamePlayHost.h"
#include "gameplay/LevelController.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/TargetObject.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/skeleton_renderer.h"

namespace makeover {

namespace {

template <class F>
void ForEachTarget(DragObject::InfoLstTargetObject& group, F&& f) {
  for (DragObject::InfoTargetObj& info : group.infoTargetObj) {
    if (info.targetObjs) f(*info.targetObjs);
  }
}

// Null for an empty group and also when its first entry has no target; later entries are not
// tried, so callers test the result.
TargetObject* FirstTarget(DragObject::InfoLstTargetObject& group) {
  return group.infoTargetObj.empty() ? nullptr : group.infoTargetObj.front().targetObjs;
}

void PlaySound(int index) {
  if (GamePlayHost* host = GamePlayHost::Current()) host->PlaySoundOther(index);
}

void ShowHandAt(TargetObject* target) {
  GamePlayHost* host = GamePlayHost::Current();
  if (!host || !target) return;
  const engine::Vec3 p = target->transform().position();
  host->ActiveHand(true, {p.x, p.y});
}

}  // namespace

void DragObject::InfoLstTargetObject::DisableLstObjAfterDone() {
  for (engine::GameObject* g : lstObjDisableAfterDone) {
    if (g) g->SetActive(false);
  }
}

DragObject::InfoLstTargetObject* DragObject::CurrentGroup() {
  // NextIndexTargetForEraseOrRestore raises indexTarget without looking at the group count; an
  // index past the last group gives null here, and the callers then skip their work on targets.
  if (indexTarget < 0 || indexTarget >= static_cast<int>(infoLstTargetObjects.size())) return nullptr;
  return &infoLstTargetObjects[static_cast<std::size_t>(indexTarget)];
}

const DragObject::InfoLstTargetObject* DragObject::CurrentGroup() const {
  return const_cast<DragObject*>(this)->CurrentGroup();
}

TargetObject* DragObject::FirstTargetOfCurrentGroup() {
  InfoLstTargetObject* group = CurrentGroup();
  return group ? FirstTarget(*group) : nullptr;
}

// ---- preparation ----

void DragObject::Load(int _myIndex, LevelController* _myLevel, const OptionData* options,
                      std::string_view templateName) {
  myIndex = _myIndex;
  myLevel = _myLevel;
  // Comes before the loop: for SELECTOPTION it can replace the whole group list, and targets
  // loaded earlier would belong to groups that are gone.
  CalculateInfoLstTargetObjForSelectOptionData(options, templateName);
  for (InfoLstTargetObject& group : infoLstTargetObjects) {
    ForEachTarget(group, [this](TargetObject& t) { t.Load(type); });
  }
}

void DragObject::OnAwake() {
  for (InfoLstTargetObject& group : infoLstTargetObjects) {
    ForEachTarget(group, [](TargetObject& t) { t.OnAwake(); });
  }
}

void DragObject::OnStart() {
  if (IsScratch(type)) {
    for (InfoLstTargetObject& group : infoLstTargetObjects) {
      ForEachTarget(group, [this](TargetObject& t) { t.SetUpEraseOrRestore(point, radius, type); });
    }
  } else if (type == TYPE::TAPANDSELECTOPTION) {
    for (InfoLstTargetObject& group : infoLstTargetObjects) {
      if (TargetObject* t = FirstTarget(group)) t->SetUpForTapAndSelectOption();
    }
  }
}

// ---- becoming current ----

void DragObject::OnActiveMe() {
  if (sa && sa->skeleton()) PlayAnim(idle, true);
  // Select steps leave before the default below, so indexSkinSelectOption can stay at -1 and mark
  // the player's first choice.
  if (IsSelect(type)) {
    if (DataManager::instance) DataManager::instance->CalculateInfoForSelectOption(indexItemSelectOption);
    return;
  }
  // The look of the first target stands in for a choice the player does not make here;
  // ApplyGroupSkinChange passes it on for a one-of-all change.
  if (indexSkinSelectOption == -1 && !infoLstTargetObjects.empty()) {
    if (TargetObject* t = FirstTarget(infoLstTargetObjects.front()))
      indexSkinSelectOption = t->GetIndexSkin();
  }
}

void DragObject::ChangeMainBeforeAction() {
  if (myLevel && !nameAnimForMainBeforeAction.empty()) myLevel->PlayAnim(nameAnimForMainBeforeAction, true);
  for (engine::GameObject* g : lstObjDisableBeforeAction) {
    if (g) g->SetActive(false);
  }
  // Runs after the disabling loop, so an object in both lists ends up active.
  for (engine::GameObject* g : lstObjEnableBeforeAction) {
    if (g) g->SetActive(true);
  }
  if (myLevel && !infoSkinMainBeforeAction.infoSkin.empty())
    myLevel->ChangeSkin(infoSkinMainBeforeAction, -1);
}

void DragObject::PlayAnim(std::string_view nameAnim, bool loop) {
  if (sa) sa->SetAnimation(0, nameAnim, loop);
}

void DragObject::PlayAnimIdle() { PlayAnim(idle, true); }

void DragObject::PlayAnimImpact() {
  if (!impact.empty()) PlayAnim(impact, false);
}

// ---- scratch groups ----

void DragObject::ActiveAllTargetAreaForErase(bool _enable) {
  if (InfoLstTargetObject* group = CurrentGroup()) {
    ForEachTarget(*group, [_enable](TargetObject& t) { t.ActiveTargetAreaForErase(_enable); });
  }
}

void DragObject::ActiveAllTargetAreaForRestore(bool _enable) {
  if (InfoLstTargetObject* group = CurrentGroup()) {
    ForEachTarget(*group, [_enable](TargetObject& t) { t.ActiveTargetAreaForRestore(_enable); });
  }
}

void DragObject::ActiveAllScratchTarget() {
  if (InfoLstTargetObject* group = CurrentGroup()) {
    ForEachTarget(*group, [](TargetObject& t) { t.ActiveTargetScratch(); });
  }
  StartRoutine(CalculateMaxTotalProcess());
}

engine::Routine DragObject::CalculateMaxTotalProcess() {
  // Zero makes CalculateFinishEraseOrRestore report 0 during the wait, instead of measuring the
  // new group against the previous maximum.
  maxTotalProcessCalculate = 0;
  co_await DataParamManager::GETTIME0_1S;
  float total = 0;
  if (InfoLstTargetObject* group = CurrentGroup()) {
    ForEachTarget(*group, [&total](TargetObject& t) {
      if (t.scratchMask) total += t.scratchMask->maxFinish;
    });
  }
  maxTotalProcessCalculate = total;
  // Cleared last: when an earlier group left it true, DoneEraseOrRestore stays shut until the new
  // maximum is in place.
  doneAction = false;
}

float DragObject::CalculateFinishEraseOrRestore() {
  float total = 0;
  if (InfoLstTargetObject* group = CurrentGroup()) {
    ForEachTarget(*group, [&total](TargetObject& t) {
      if (t.scratchMask) total += t.scratchMask->currentProgress();
    });
  }
  totalProcessCalculate = total;
  // Until the maximum is known the group reaches neither threshold (and nothing divides by zero).
  if (maxTotalProcessCalculate <= 0) return 0;
  // Both types count up to 1. With a maximum of 200 and masks summing to 50, an erase stands at 50
  // / 200 = 0.25; a restore works the sum down towards 0 and stands at (200 - 50) / 200 = 0.75.
  if (type == TYPE::RESTORE) return (maxTotalProcessCalculate - total) / maxTotalProcessCalculate;
  return total / maxTotalProcessCalculate;
}

void DragObject::DoneEraseOrRestore() {
  if (doneAction) return;
  if (InfoLstTargetObject* group = CurrentGroup()) {
    ForEachTarget(*group, [this](TargetObject& t) {
      // Takes the mask the rest of the way, in the direction its type counts: cleared for RESTORE,
      // filled otherwise.
      if (t.scratchMask) {
        if (type == TYPE::RESTORE)
          t.scratchMask->Clear();
        else
          t.scratchMask->Fill();
      }
      t.DisableTargetScratch();
    });
  }
  ChangeSkinAfterDoneStep();
  doneAction = true;
}

void DragObject::NextIndexTargetForEraseOrRestore() {
  // Moves first, because the calls below act on the current group.
  ++indexTarget;
  if (type == TYPE::RESTORE) ActiveAllTargetAreaForRestore(true);
  ActiveAllScratchTarget();
}

// ---- tap groups ----

void DragObject::ActiveTapAndSelectOption() {
  if (TargetObject* t = FirstTargetOfCurrentGroup()) t->ActiveTapAndSelectOption();
}

// Unlike ActiveTapAndSelectOption, which wakes the first target only, this one wakes every target
// of the current group.
void DragObject::ActiveTapAndSelectOptionSpawnObj() {
  if (InfoLstTargetObject* group = CurrentGroup()) {
    ForEachTarget(*group, [](TargetObject& t) { t.ActiveTapAndSelectOption(); });
  }
}

void DragObject::TapToTargetObject() {
  if (TargetObject* t = FirstTargetOfCurrentGroup()) t->TapToMe();
  PlaySound(indexSound);
}

// ---- finishing ----

void DragObject::ApplyGroupSkinChange(const InfoLstTargetObject& group) {
  const InfoSkinChange& change = group.infoLstSkinChange;
  if (change.infoSkin.empty() || !myLevel) return;
  // Only a one-of-all change gets the chosen look's index; the others are passed -1.
  myLevel->ChangeSkin(change, change.oneOfAllSkin ? indexSkinSelectOption : -1);
}

void DragObject::ChangeSkinAfterDoneStep() {
  InfoLstTargetObject* group = CurrentGroup();
  if (!group) return;
  ApplyGroupSkinChange(*group);
  group->DisableLstObjAfterDone();
}

void DragObject::SkipFunc() {
  // Skipping before any choice falls back to look 0, so a one-of-all change gets a real index.
  if (IsSelect(type) && indexSkinSelectOption == -1) indexSkinSelectOption = 0;
  for (InfoLstTargetObject& group : infoLstTargetObjects) {
    ApplyGroupSkinChange(group);
    group.DisableLstObjAfterDone();
  }
}

// ---- choices ----

void DragObject::ChangeSkinForSelectOption(int _indexSkin) {
  // Kept before the overwrite, since -1 here tells the first choice, which starts the tapping,
  // from a later change of mind.
  const int previous = indexSkinSelectOption;
  indexSkinSelectOption = _indexSkin;
  GamePlayHost* host = GamePlayHost::Current();
  switch (type) {
    case TYPE::TAPANDSELECTOPTIONSPAWNOBJ:
      if (previous == -1) {
        ActiveTapAndSelectOptionSpawnObj();
        ShowHandAt(FirstTargetOfCurrentGroup());
      }
      if (!infoLstTargetObjects.empty()) {
        ForEachTarget(infoLstTargetObjects.front(),
                      [_indexSkin](TargetObject& t) { t.ChangeSkinTapAndSelectOption(_indexSkin); });
      }
      // While the next button is hidden a choice only dresses the targets; once it shows, the
      // level's skin has to follow the new look as well.
      if (host && host->IsNextButtonShown()) ChangeSkinAfterDoneStep();
      break;
    case TYPE::SELECTOPTION:
      // This type has one group per look, as CalculateInfoLstTargetObjForSelectOptionData builds
      // them from the options, so the look's index is also the group's.
      if (_indexSkin < 0 || _indexSkin >= static_cast<int>(infoLstTargetObjects.size())) {
        engine::Log::Error("step " + std::to_string(myIndex) + ": no look " + std::to_string(_indexSkin) +
                           " among its " + std::to_string(infoLstTargetObjects.size()) + " groups");
        return;
      }
      if (myLevel)
        myLevel->ChangeSkin(infoLstTargetObjects[static_cast<std::size_t>(_indexSkin)].infoLstSkinChange, -1);
      if (host) {
        if (!host->IsNextButtonShown()) host->ShowNextButton();
        host->DisplayEffectForSelectOption();
      }
      PlaySound(indexSound);
      break;
    case TYPE::TAPANDSELECTOPTION:
      if (previous == -1) {
        ActiveTapAndSelectOption();
        ShowHandAt(FirstTargetOfCurrentGroup());
      }
      // Covers the groups still to come as well, so their first targets already wear the chosen
      // look when their turn arrives.
      for (InfoLstTargetObject& group : infoLstTargetObjects) {
        if (TargetObject* t = FirstTarget(group)) t->ChangeSkinTapAndSelectOption(_indexSkin);
      }
      ChangeSkinForScratchTargetObjectNext(_indexSkin);
      break;
    case TYPE::ERASE:
    case TYPE::RESTORE:
      break;
  }
}

void DragObject::ChangeSkinForScratchTargetObjectNext(int indexSkin) {
  for (TargetObject* t : targetObj) {
    if (t) t->ChangeSkinForScratchNext(indexSkin);
  }
}

// Builds the skin entries that look i of option group g stands for; nothing for a group it has no
// rule for. Groups 2 to 6 use the look's name n as it is, whereas group 1 makes its names from the
// level number, the open one with i + 2: level "3" gives Eyelash_lv3_2 for i = 0 and Eyelash_lv3_3
// for i = 1.
std::optional<std::vector<DragObject::InfoSkin>> DragObject::GeneratedEntries(int g, int i,
                                                                              const std::string& n,
                                                                              std::string_view levelNumber) {
  const std::string L(levelNumber);
  switch (g) {
    case 1: {
      const std::string open = "Eyelash_lv" + L + "_" + std::to_string(i + 2);
      const std::string closed = "Eyelash_Close_lv" + L + "_" + std::to_string(2);
      return std::vector<InfoSkin>{{9, open}, {10, open}, {7, closed}, {8, closed}};
    }
    case 2:
      return std::vector<InfoSkin>{{1, n}};
    case 3:
      return std::vector<InfoSkin>{{15, n}};
    case 4:
      return std::vector<InfoSkin>{{2, n}};
    case 5:
      return std::vector<InfoSkin>{{17, n}};
    case 6:
      return std::vector<InfoSkin>{{3, n}, {4, n}};
    default:
      return std::nullopt;
  }
}

void DragObject::CalculateInfoLstTargetObjForSelectOptionData(const OptionData* options,
                                                              std::string_view templateName) {
  if (type != TYPE::SELECTOPTION || !options) return;
  std::string levelNumber(templateName);
  // "Level 12" becomes "12", 6 being the length of "Level "; a name without that text is used
  // whole.
  if (auto at = levelNumber.find("Level "); at != std::string::npos) levelNumber.erase(at, 6);
  std::vector<InfoLstTargetObject> groups;
  const int g = indexItemSelectOption;
  if (g >= 0 && g < static_cast<int>(options->infoItemSelectOption.size())) {
    const auto& looks = options->infoItemSelectOption[static_cast<std::size_t>(g)].infoOption;
    for (std::size_t i = 0; i < looks.size(); ++i) {
      auto entries = GeneratedEntries(g, static_cast<int>(i), looks[i].nameItem, levelNumber);
      // Whether there is a rule depends on g alone, so this stops at the first look or not at all.
      if (!entries) break;
      InfoLstTargetObject group;
      group.infoLstSkinChange.infoSkin = std::move(*entries);
      groups.push_back(std::move(group));
    }
  }
  // Replaces the list even when nothing was generated, so a step with an unknown option group ends
  // up with no groups.
  infoLstTargetObjects = std::move(groups);
}

// ---- accessors ----

int DragObject::GetIndexEffect() const {
  const InfoLstTargetObject* g = CurrentGroup();
  // Without a current group the effect getters answer with the field defaults of a new InfoEffect.
  return g ? g->infoEffect.indexVFX : InfoLstTargetObject::InfoEffect{}.indexVFX;
}
engine::Color DragObject::GetColorEffect() const {
  const InfoLstTargetObject* g = CurrentGroup();
  return g ? g->infoEffect.colorVFX : InfoLstTargetObject::InfoEffect{}.colorVFX;
}
engine::Vec3 DragObject::GetScaleEffect() const {
  const InfoLstTargetObject* g = CurrentGroup();
  return g ? g->infoEffect.scaleEffect : InfoLstTargetObject::InfoEffect{}.scaleEffect;
}
engine::Vec2 DragObject::GetMyPos() const {
  const engine::Vec3 p = transform().position();
  return {p.x, p.y};
}
void DragObject::SetMyPos(engine::Vec2 pos) { transform().SetPosition({pos.x, pos.y, 0}); }

}  // namespace makeover
