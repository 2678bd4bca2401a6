/*
 * Teaches the template loader how to fill the gameplay components. Each reader copies named
 * template fields into one component, and the registration at the end ties every reader to the
 * component name that templates use. Nested data goes through small readers of its own, so a drag
 * object and its target groups read their skin changes by the same code. Range checks come after
 * the reads they depend on, since they test the stored values, and report through the reader's
 * Fail.
 */
#include "gameplay/RegisterGameplayComponents.h"

#include "gameplay/DragObject.h"
#include "gameplay/LevelController.h"
#include "gameplay/ScratchMask.h"
#include "gameplay/TargetHighlight.h"
#include "gameplay/TargetObject.h"
#include "platform/physics/polygon_collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_components.h"
#include "platform/render/scratch_surface.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/resources/template.h"

namespace makeover {

namespace {

using engine::TemplateReader;

// Serves two callers: each target group's infoLstSkinChange, and the drag object's own
// infoSkinMainBeforeAction. A field added here therefore becomes readable in both places.
void ReadSkinChange(TemplateReader& r, DragObject::InfoSkinChange& change) {
  r.ReadObjectList<DragObject::InfoSkin>("infoSkin", change.infoSkin,
                                         [](TemplateReader& e, DragObject::InfoSkin& s) {
                                           // An entry needs both its index and its name, hence
                                           // ReadRequired for the pair, while oneOfAllSkin below
                                           // uses the plain Read.
                                           e.ReadRequired("indexSkinChange", s.indexSkinChange);
                                           e.ReadRequired("nameSkinChange", s.nameSkinChange);
                                         });
  r.Read("oneOfAllSkin", change.oneOfAllSkin);
}

// Reads one element of a drag object's infoLstTargetObjects. The nested objects are members of the
// group rather than components, so their callbacks capture the group and write straight into it.
void ReadGroup(TemplateReader& r, DragObject::InfoLstTargetObject& group) {
  r.ReadObjectList<DragObject::InfoTargetObj>(
      "infoTargetObj", group.infoTargetObj,
      [](TemplateReader& t, DragObject::InfoTargetObj& info) { t.ReadRef("targetObjs", info.targetObjs); });
  r.ReadObject("infoLstSkinChange",
               [&group](TemplateReader& c) { ReadSkinChange(c, group.infoLstSkinChange); });
  r.ReadObject("infoEffect", [&group](TemplateReader& e) {
    e.Read("indexVFX", group.infoEffect.indexVFX);
    e.Read("colorVFX", group.infoEffect.colorVFX);
    e.Read("scaleEffect", group.infoEffect.scaleEffect);
  });
  r.ReadRefList("lstObjDisableAfterDone", group.lstObjDisableAfterDone);
}

// Fills a drag object field by field. Targets can come in two shapes, the flat targetObj list and
// the grouped infoLstTargetObjects, and both are read without checking one against the other.
void ReadDragObject(DragObject& d, TemplateReader& r) {
  r.ReadRef("myLevel", d.myLevel);
  r.Read("myIndex", d.myIndex);
  r.ReadRef("sa", d.sa);
  r.Read("idle", d.idle);
  r.Read("impact", d.impact);
  r.Read("nameAnimForMainBeforeAction", d.nameAnimForMainBeforeAction);
  // "type" names the component in a template, so the step's kind is stored as "stepType".
  r.Read("stepType", d.type);
  r.Read("move", d.move);
  r.ReadRef("point", d.point);
  r.Read("radius", d.radius);
  r.Read("zoomToPoint", d.zoomToPoint);
  r.Read("moveToPoint", d.moveToPoint);
  r.Read("staticCam", d.staticCam);
  r.Read("endStage", d.endStage);
  r.Read("displayBtnSkip", d.displayBtnSkip);
  r.Read("endOfListSkip", d.endOfListSkip);
  r.Read("indexPointZoom", d.indexPointZoom);
  r.Read("zoomTemp", d.zoomTemp);
  r.Read("indexItemSelectOption", d.indexItemSelectOption);
  r.Read("indexSkinSelectOption", d.indexSkinSelectOption);
  r.ReadRefList("targetObj", d.targetObj);
  // ReadGroup is handed over as the element reader, so it handles one group at a time.
  r.ReadObjectList<DragObject::InfoLstTargetObject>("infoLstTargetObjects", d.infoLstTargetObjects,
                                                    ReadGroup);
  r.ReadObject("infoSkinMainBeforeAction",
               [&d](TemplateReader& c) { ReadSkinChange(c, d.infoSkinMainBeforeAction); });
  r.ReadRefList("lstObjDisableBeforeAction", d.lstObjDisableBeforeAction);
  r.ReadRefList("lstObjEnableBeforeAction", d.lstObjEnableBeforeAction);
  // The list sits one level down, inside an object of its own, so a template nests infoEffect
  // within infoEffectForSelectOption.
  r.ReadObject("infoEffectForSelectOption", [&d](TemplateReader& e) {
    e.ReadObjectList<DragObject::InfoEffectForSelectOption::InfoEffect>(
        "infoEffect", d.infoEffectForSelectOption.infoEffect,
        [](TemplateReader& f, DragObject::InfoEffectForSelectOption::InfoEffect& effect) {
          f.Read("indexBone", effect.indexBone);
          f.Read("scaleEffect", effect.scaleEffect);
        });
  });
  r.Read("indexNameSubStep", d.indexNameSubStep);
  r.Read("indexSound", d.indexSound);
  r.Read("indexTarget", d.indexTarget);
  // The enum is compared as a number because a template can hold one that matches no enumerator: 0
  // and 4 pass, -1 and 5 are reported. A new step kind needs this limit raised as well.
  if (static_cast<int>(d.type) < 0 || static_cast<int>(d.type) > 4)
    r.Fail("stepType", "not a step kind (0 to 4)");
  if (static_cast<int>(d.move) < 0 || static_cast<int>(d.move) > 4) r.Fail("move", "not a side (0 to 4)");
}

void ReadTargetObject(TargetObject& t, TemplateReader& r) {
  r.ReadRefList("lineRenderer", t.lineRenderer);
  r.ReadRef("scratchMask", t.scratchMask);
  r.Read("scrollSpeedX", t.scrollSpeedX);
  r.ReadRef("collider2D", t.collider2D);
  r.ReadRef("animTarget", t.animTarget);
  r.Read("disableOnStart", t.disableOnStart);
  r.ReadRef("sa", t.sa);
  r.ReadRefList("sp", t.sp);
  r.Read("lstSp", t.lstSp);
  r.Read("nameSkin", t.nameSkin);
  r.Read("indexSkin", t.indexSkin);
  r.Read("scaleForEffect", t.scaleForEffect);
  r.Read("layer", t.layer);
}

void ReadLevelController(LevelController& l, TemplateReader& r) {
  r.ReadRefList("dragObjs", l.dragObjs);
  r.ReadRefList("pointZooms", l.pointZooms);
  r.ReadRef("sa", l.sa);
  r.Read("nameSkinOrigin", l.nameSkinOrigin);
  r.Read("nameSkinCustom", l.nameSkinCustom);
  r.Read("strbone", l.strbone);
}

// The renderer is filled through its setters, so each value passes through a local. Size, colour
// and order start from the renderer's current values, which are therefore what is set back when a
// read leaves the local alone.
void ReadScratchSurface(engine::ScratchSurfaceRenderer& s, TemplateReader& r) {
  std::string sprite;
  r.Read("sprite", sprite);
  // With no sprite named, nothing is loaded and the surface is left as it was.
  if (!sprite.empty()) s.SetSurface(engine::Sprites::Load(sprite));
  engine::Vec2 size = s.size();
  r.Read("size", size);
  s.SetSize(size);
  engine::Color color = s.color();
  r.Read("color", color);
  s.SetColor(color);
  int order = s.sortingOrder();
  r.Read("sortingOrder", order);
  s.SetSortingOrder(order);
}

// Writes straight into the mask's members, except for the mode, which is checked as a number
// first. No mask pixels are made here; that waits until the mask is first used.
void ReadScratchMask(ScratchMask& m, TemplateReader& r) {
  r.Read("size", m.size);
  r.Read("pixelsPerUnit", m.pixelsPerUnit);
  r.Read("brushRadius", m.brushRadius);
  r.Read("brushHardness", m.brushHardness);
  int mode = static_cast<int>(m.mode);
  r.Read("mode", mode);
  if (mode != 0 && mode != 1) r.Fail("mode", "expected 0 (Erase) or 1 (Restore)");
  // Everything but 1 becomes Erase, so the member holds a real enumerator even for a number that
  // was just reported.
  m.mode = mode == 1 ? engine::ScratchMode::Restore : engine::ScratchMode::Erase;
  r.Read("inputOn", m.inputOn);
  r.ReadRef("surface", m.surface);
  // Written as a negated "all greater than zero" so that NaN is refused too, since each comparison
  // with NaN is false. A size of 4 by 0 fails as well.
  if (!(m.size.x > 0 && m.size.y > 0 && m.pixelsPerUnit > 0))
    r.Fail("size", "the mask needs a positive size and resolution");
}

}  // namespace

// The engine's own components go first. The check for ScratchSurfaceRenderer has to follow
// RegisterRenderComponents: if that call, or an earlier run of this function, has already
// registered the name, the existing reader stays in place.
void RegisterGameplayComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  // The masked surface picture is the renderer's; its reader lives here until the drawing side has one.
  if (!engine::ComponentRegistry::Has("ScratchSurfaceRenderer")) {
    engine::ComponentRegistry::Register<engine::ScratchSurfaceRenderer>("ScratchSurfaceRenderer",
                                                                        ReadScratchSurface);
  }
  engine::ComponentRegistry::Register<ScratchMask>("ScratchMask", ReadScratchMask);
  // A single field needs no named reader, so it is read in place.
  engine::ComponentRegistry::Register<TargetHighlight>(
      "TargetHighlight", [](TargetHighlight& h, TemplateReader& r) { r.Read("period", h.period); });
  // The quoted names are what a template's "type" field must contain; renaming one here breaks the
  // templates that use it.
  engine::ComponentRegistry::Register<TargetObject>("TargetObject", ReadTargetObject);
  engine::ComponentRegistry::Register<DragObject>("DragObject", ReadDragObject);
  engine::ComponentRegistry::Register<LevelController>("LevelController", ReadLevelController);
}

}  // namespace makeover
