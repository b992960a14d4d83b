#pragma once
// Particles from a particle plist (keys: docs/particles.md): gravity or radius mode, emission
// rate, life, size, colour and spin ranges, duration or forever, free or relative positions.
#include <string>
#include <vector>

#include "base/ptr.h"
#include "core/node.h"
#include "raster/blend.h"
#include "render/texture.h"

namespace eng {

class ParticleSystem : public Node {
 public:
  enum class Mode { Gravity, Radius };
  // Free: emitted particles stay where they were emitted in the world when the system moves;
  // Relative: they move with the system's parent; Grouped: they move with the system itself.
  enum class PositionType { Free, Relative, Grouped };
  static constexpr float kForever = -1;

  // Null (one log line) when the file cannot be read; a missing picture gives round dots.
  static ParticleSystem* create(const std::string& plistPath);
  static ParticleSystem* createWithCapacity(int maxParticles);  // configure by hand
  bool initWithFile(const std::string& plistPath);
  bool initWithCapacity(int maxParticles);
  ~ParticleSystem() override;

  // --- life -----------------------------------------------------------------------
  void start();  // resumes emitting (the system starts active)
  void stop();   // no new particles; live ones finish
  void reset();  // clears live particles, restarts the duration
  bool isActive() const { return active_; }
  size_t getParticleCount() const { return particles_.size(); }
  void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void setDuration(float d) { duration_ = d; }  // seconds, or kForever
  float getDuration() const { return duration_; }

  // --- configuration ------------------------------------------------------------------
  struct Range {
    float value = 0, variance = 0;
  };
  struct ColorRange {
    Color4F value, variance;
  };
  struct Config {
    Mode mode = Mode::Gravity;
    int maxParticles = 100;
    float emissionRate = 10;                                           // particles per second
    Range life{1, 0}, angle{90, 0}, startSize{16, 0}, endSize{-1, 0};  // endSize -1: same as start
    Range startSpin, endSpin;
    ColorRange startColor, endColor;
    Vec2 sourcePositionVariance;
    // Gravity mode
    Vec2 gravity;
    Range speed{100, 0}, radialAccel, tangentialAccel;
    bool rotationIsDir = false;
    // Radius mode
    Range startRadius{0, 0}, endRadius{-1, 0}, rotatePerSecond;  // endRadius -1: same as start
  };
  Config& config() { return cfg_; }
  void setEmissionRate(float r) { cfg_.emissionRate = r; }
  void setPositionType(PositionType t) { positionType_ = t; }
  PositionType getPositionType() const { return positionType_; }
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }
  void setTexture(Texture* t);
  Texture* getTexture() const { return texture_.get(); }
  // Random source: deterministic per system (seeded from the standard generator on creation).
  void setSeed(uint32_t seed) { rng_ = seed ? seed : 1; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  ParticleSystem() = default;
  struct Particle {
    Vec2 pos, start;  // pos relative to `start` (the emitter's position at birth, in the chosen space)
    Vec2 dir;
    float radialAccel, tangentialAccel;
    float angle, degreesPerSecond, radius, deltaRadius;
    Color4F color, deltaColor;
    float size, deltaSize, rotation, deltaRotation;
    float life;
  };
  float rand01();
  float randMinus1To1();
  void emit();
  Vec2 emitterPosition() const;

  Config cfg_;
  std::vector<Particle> particles_;
  Ptr<Texture> texture_;
  BlendFunc blend_ = BlendFunc::normal();
  PositionType positionType_ = PositionType::Free;
  float duration_ = kForever, elapsed_ = 0, emitCounter_ = 0;
  bool active_ = true, autoRemove_ = false;
  uint32_t rng_ = 1;
};

}  // namespace eng
