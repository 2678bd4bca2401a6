#pragma once
// Template names of the drawing components, with their field readers:
//   "SpriteRenderer": sprite (resource path), color, flipX, flipY, sortingOrder
//   "LineRenderer":   positions ([[x, y, z], ...]), useWorldSpace, width | startWidth + endWidth,
//                     color | startColor + endColor, texture (sprite path), textureMode ("Stretch", "Tile"),
//                     textureOffset, textureScale, material (renderers naming one material share it),
//                     sortingOrder
//   "ParticleSystem": sprite, startColor, startColorMax, startSize, startLifetime, startSpeed,
//                     startRotation (each a number or [min, max]), emissionRate, maxParticles, duration,
//                     looping, playOnAwake, gravity, shapeRadius, spreadAngle, endSizeScale, fadeOut,
//                     worldSpace, sortingOrder
//   "SkeletonRenderer": skeleton (resource path), skin, animation, loop, timeScale, color, sortingOrder

namespace engine {

/// Registers the drawing components with the template registry; call once at start.
void RegisterRenderComponents();

}  // namespace engine
