#pragma once
// Shows part of a sprite by percentage: a bar growing from a midpoint, or a radial sweep.
#include "actions/action.h"
#include "base/ptr.h"
#include "core/node.h"
#include "render/sprite.h"

namespace eng {

class ProgressBar : public Node {
 public:
  enum class Type { Bar, Radial };
  static ProgressBar* create(Sprite* sprite);
  bool initWithSprite(Sprite* sprite);
  ~ProgressBar() override;

  void setType(Type t) { type_ = t; }
  Type getType() const { return type_; }
  // 0..100, clamped.
  void setPercentage(float p);
  float getPercentage() const { return percent_; }
  // Bar: where the bar grows from (0..1 in the sprite's box). Radial: the centre of the sweep.
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 getMidpoint() const { return midpoint_; }
  // Bar: which axes grow with the percentage ((1, 0) horizontal, (0, 1) vertical).
  void setBarChangeRate(Vec2 r) { changeRate_ = r; }
  Vec2 getBarChangeRate() const { return changeRate_; }
  // Radial: clockwise from 12 o'clock unless reversed.
  void setReverseDirection(bool r) { reverse_ = r; }
  bool isReverseDirection() const { return reverse_; }
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_.get(); }

  void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  ProgressBar() = default;
  void drawBar(DrawContext& ctx, const Affine& nodeToWorld);
  void drawRadial(DrawContext& ctx, const Affine& nodeToWorld);

  Ptr<Sprite> sprite_;
  Type type_ = Type::Radial;
  float percent_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 changeRate_{1, 1};
  bool reverse_ = false;
};

// Progress actions (target: a ProgressBar; any other target is left alone).
FiniteAction* progressTo(float duration, float percent);
FiniteAction* progressFromTo(float duration, float fromPercent, float toPercent);

}  // namespace eng
