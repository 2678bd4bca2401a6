/*
 * Fills the drawing components from template fields and registers each reader under the name
 * templates use. A reader mostly takes the component's current value, reads the field over it and
 * sets the result, so it counts on a missing key leaving the variable as it was. Bad values are
 * reported through the reader's Fail, and some steps are skipped once the reader has failed. Order
 * matters where one field overrides another, as with line widths and colours, or where later calls
 * need a loaded skeleton.
 */
#include "platform/render/render_components.h"

#include <string>

#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/skeleton_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/resources/template.h"

namespace engine {
namespace {

/// A number, or [min, max].
void ReadRange(TemplateReader& r, std::string_view key, FloatRange& out) {
  // This check keeps the component's default for an absent key, and the lookup with at() below
  // needs the key to be there.
  if (!r.Has(key)) return;
  const Json& j = r.fields().at(std::string(key));
  if (j.is_number()) {
    float v = 0;
    r.Read(key, v);
    out = v;
    return;
  }
  std::vector<float> pair;
  r.Read(key, pair);
  // A value that could not be read as a list has already failed, so the length message is not
  // added on top.
  if (r.failed()) return;
  if (pair.size() != 2) {
    r.Fail(key, "expected a number or [min, max]");
    return;
  }
  // The order in the template does not matter: [5, 2] gives a range from 2 to 5.
  out = {std::min(pair[0], pair[1]), std::max(pair[0], pair[1])};
}

void ReadSprite(SpriteRenderer& s, TemplateReader& r) {
  std::string sprite;
  r.Read("sprite", sprite);
  // An empty name keeps whatever picture the component already has.
  if (!sprite.empty()) s.SetSprite(sprite);
  Color color = s.color();
  r.Read("color", color);
  s.SetColor(color);
  bool flipX = s.flipX(), flipY = s.flipY();
  r.Read("flipX", flipX);
  r.Read("flipY", flipY);
  s.SetFlipX(flipX);
  s.SetFlipY(flipY);
  int order = s.sortingOrder();
  r.Read("sortingOrder", order);
  s.SetSortingOrder(order);
}

void ReadLine(LineRenderer& l, TemplateReader& r) {
  std::vector<Vec3> positions;
  r.Read("positions", positions);
  // Set without asking whether the key is there, so a template without positions leaves the line
  // with no points.
  l.SetPositions(std::move(positions));
  bool world = l.useWorldSpace();
  r.Read("useWorldSpace", world);
  l.SetUseWorldSpace(world);
  float start = l.startWidth(), end = l.endWidth();
  // The shared width is read first and the separate ends after it, so they win: width 2 with
  // endWidth 0.5 gives a line from 2 to 0.5. The colours below follow the same order.
  if (r.Has("width")) {
    r.Read("width", start);
    end = start;
  }
  r.Read("startWidth", start);
  r.Read("endWidth", end);
  l.SetWidth(start, end);
  Color c0 = l.startColor(), c1 = l.endColor();
  if (r.Has("color")) {
    r.Read("color", c0);
    c1 = c0;
  }
  r.Read("startColor", c0);
  r.Read("endColor", c1);
  l.SetColors(c0, c1);
  if (r.Has("textureMode")) {
    std::string mode;
    r.Read("textureMode", mode);
    if (mode == "Tile") {
      l.SetTextureMode(LineTextureMode::Tile);
    } else if (mode == "Stretch") {
      l.SetTextureMode(LineTextureMode::Stretch);
    } else if (!r.failed()) {
      // Reported only if nothing failed before, so a textureMode that is not a string does not get
      // a second message.
      r.Fail("textureMode", "expected \"Stretch\" or \"Tile\"");
    }
  }
  std::string materialName;
  r.Read("material", materialName);
  // Must come before the reference below is taken, which needs the named material to be in place.
  if (!materialName.empty()) l.SetSharedMaterial(LineMaterial::Shared(materialName));
  // Texture and tiling go to the shared material when one is named: that is what sharing is for.
  LineMaterial& m = materialName.empty() ? l.material() : *l.sharedMaterial();
  std::string texture;
  r.Read("texture", texture);
  if (!texture.empty()) {
    SpritePtr sprite = Sprites::Load(texture);
    // A picture that fails to load clears the material's texture, whereas an absent or empty field
    // keeps it.
    m.texture = sprite ? sprite->texture : nullptr;
  }
  // Read straight into the material: with a shared one, the values read last hold for every line
  // that uses it.
  r.Read("textureOffset", m.textureOffset);
  r.Read("textureScale", m.textureScale);
  int order = l.sortingOrder();
  r.Read("sortingOrder", order);
  l.SetSortingOrder(order);
}

void ReadParticles(ParticleSystem& p, TemplateReader& r) {
  // A reference, so most fields below land in the live settings without a setter.
  ParticleSettings& s = p.settings;
  std::string sprite;
  r.Read("sprite", sprite);
  if (!sprite.empty()) p.SetSprite(Sprites::Load(sprite));
  r.Read("startColor", s.startColor);
  if (r.Has("startColorMax")) {
    r.Read("startColorMax", s.startColorMax);
    // Giving a second colour is what turns random colours on; there is no separate field for it.
    s.randomColor = true;
  }
  ReadRange(r, "startSize", s.startSize);
  ReadRange(r, "startLifetime", s.startLifetime);
  ReadRange(r, "startSpeed", s.startSpeed);
  ReadRange(r, "startRotation", s.startRotation);
  r.Read("emissionRate", s.emissionRate);
  r.Read("maxParticles", s.maxParticles);
  r.Read("duration", s.duration);
  r.Read("looping", s.looping);
  r.Read("playOnAwake", s.playOnAwake);
  r.Read("gravity", s.gravity);
  r.Read("shapeRadius", s.shapeRadius);
  r.Read("spreadAngle", s.spreadAngle);
  r.Read("endSizeScale", s.endSizeScale);
  r.Read("fadeOut", s.fadeOut);
  r.Read("worldSpace", s.worldSpace);
  if (s.maxParticles < 0) r.Fail("maxParticles", "must not be negative");
  int order = p.sortingOrder();
  r.Read("sortingOrder", order);
  p.SetSortingOrder(order);
}

void ReadSkeleton(SkeletonRenderer& s, TemplateReader& r) {
  std::string path, skin, animation;
  bool loop = true;
  float timeScale = 1;
  r.Read("skeleton", path);
  r.Read("skin", skin);
  r.Read("animation", animation);
  r.Read("loop", loop);
  r.Read("timeScale", timeScale);
  Color color = s.color();
  r.Read("color", color);
  s.SetColor(color);
  int order = s.sortingOrder();
  r.Read("sortingOrder", order);
  s.SetSortingOrder(order);
  // All fields are read before this point, so their errors are reported even when no skeleton is
  // named.
  if (r.failed() || path.empty()) return;
  // A missing skeleton draws nothing (logged by the load); the template itself still builds.
  if (!s.SetSkeletonPath(path)) return;
  // Skin and animation are applied only after the path was accepted, because they are looked up in
  // that skeleton.
  if (!skin.empty()) s.SetSkin(skin);
  if (!animation.empty()) s.SetAnimation(0, animation, loop);
  if (s.state()) s.state()->timeScale = timeScale;
}

}  // namespace

void RegisterRenderComponents() {
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", ReadSprite);
  ComponentRegistry::Register<LineRenderer>("LineRenderer", ReadLine);
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem", ReadParticles);
  ComponentRegistry::Register<SkeletonRenderer>("SkeletonRenderer", ReadSkeleton);
}

}  // namespace engine
