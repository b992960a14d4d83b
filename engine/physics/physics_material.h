#pragma once
// How a shape weighs, bounces and rubs.

namespace eng {

struct PhysicsMaterial {
  float density = 0.1f;      // mass per square point
  float restitution = 0.5f;  // bounciness, 0 = none
  float friction = 0.5f;
  constexpr PhysicsMaterial() = default;
  constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};

}  // namespace eng
