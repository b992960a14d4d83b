// The stock interval and instant actions that change one property of their target.
#include <cmath>

#include "actions/actions.h"
#include "base/log.h"
#include "core/node.h"

namespace eng {
namespace {

// Moves add what the target moved by itself since the last step, so two moves on one node add up.
class MoveByAction : public IntervalAction {
 public:
  MoveByAction(float d, Vec2 delta) : delta_(delta) { initWithDuration(d); }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    start_ = previous_ = t->getPosition();
  }
  void update(float t) override {
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + offsetAt(t);
    target_->setPosition(previous_);
  }
  Action* clone() const override { return createAutoreleased<MoveByAction>(duration_, delta_); }
  FiniteAction* reverse() const override { return createAutoreleased<MoveByAction>(duration_, -delta_); }

 protected:
  // The hook for subclasses: it gives the offset from the start at t, while update() keeps the
  // handling of outside moves. It has to be zero at t 0, or the node would jump as the action
  // begins.
  virtual Vec2 offsetAt(float t) const { return delta_ * t; }
  Vec2 delta_, start_, previous_;
};

class MoveToAction : public MoveByAction {
 public:
  MoveToAction(float d, Vec2 end) : MoveByAction(d, {}), end_(end) {}
  void startWithTarget(Node* t) override {
    MoveByAction::startWithTarget(t);
    delta_ = end_ - t->getPosition();
  }
  Action* clone() const override { return createAutoreleased<MoveToAction>(duration_, end_); }
  FiniteAction* reverse() const override { return nullptr; }

 private:
  Vec2 end_;
};

// Parabolic hops: each of `jumps` hops rises `height` above the straight line.
class JumpByAction : public MoveByAction {
 public:
  JumpByAction(float d, Vec2 delta, float height, int jumps)
      : MoveByAction(d, delta), height_(height), jumps_(std::max(1, jumps)) {}
  Action* clone() const override {
    return createAutoreleased<JumpByAction>(duration_, delta_, height_, jumps_);
  }
  FiniteAction* reverse() const override {
    return createAutoreleased<JumpByAction>(duration_, -delta_, height_, jumps_);
  }

 protected:
  Vec2 offsetAt(float t) const override {
    // frac is the progress within the current hop. 4 * frac * (1 - frac) is 0 at both ends and 1
    // in the middle: with 2 jumps, t 0.25 gives frac 0.5 and the full height, and t 0.5 gives frac
    // 0, where the node touches the line.
    float frac = std::fmod(t * float(jumps_), 1.f);
    // From t 1 on the node stays on the line, even if an ease carries t past the end, where fmod
    // would begin another hop.
    if (t >= 1) frac = 0;
    return {delta_.x * t, delta_.y * t + height_ * 4 * frac * (1 - frac)};
  }
  float height_;
  int jumps_;
};

class JumpToAction : public JumpByAction {
 public:
  JumpToAction(float d, Vec2 end, float height, int jumps) : JumpByAction(d, {}, height, jumps), end_(end) {}
  void startWithTarget(Node* t) override {
    JumpByAction::startWithTarget(t);
    delta_ = end_ - t->getPosition();
  }
  Action* clone() const override {
    return createAutoreleased<JumpToAction>(duration_, end_, height_, jumps_);
  }
  FiniteAction* reverse() const override { return nullptr; }

 private:
  Vec2 end_;
};

// Cubic Bezier polynomial for one coordinate, with a as the start and d as the end. At t 0.5 the
// weights are 1/8, 3/8, 3/8 and 1/8, so the control points pull the curve towards them.
float bezierAt(float a, float b, float c, float d, float t) {
  float u = 1 - t;
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// Cubic curve from the start through two control points, all relative to the start.
class CurveByAction : public MoveByAction {
 public:
  CurveByAction(float d, const CubicCurve& c, bool absolute)
      : MoveByAction(d, {}), curve_(c), absolute_(absolute) {}
  void startWithTarget(Node* t) override {
    MoveByAction::startWithTarget(t);
    rel_ = curve_;
    if (absolute_) {
      Vec2 s = t->getPosition();
      rel_ = {curve_.control1 - s, curve_.control2 - s, curve_.end - s};
    }
  }
  Action* clone() const override { return createAutoreleased<CurveByAction>(duration_, curve_, absolute_); }
  FiniteAction* reverse() const override { return nullptr; }

 protected:
  Vec2 offsetAt(float t) const override {
    return {bezierAt(0, rel_.control1.x, rel_.control2.x, rel_.end.x, t),
            bezierAt(0, rel_.control1.y, rel_.control2.y, rel_.end.y, t)};
  }
  CubicCurve curve_, rel_;
  bool absolute_;
};

class ScaleAction : public IntervalAction {
 public:
  ScaleAction(float d, float sx, float sy, bool relative) : sx_(sx), sy_(sy), relative_(relative) {
    initWithDuration(d);
  }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    from_ = {t->getScaleX(), t->getScaleY()};
    to_ = relative_ ? Vec2(from_.x * sx_, from_.y * sy_) : Vec2(sx_, sy_);
  }
  void update(float t) override {
    if (!target_) return;
    Vec2 s = Vec2::lerp(from_, to_, t);
    target_->setScaleX(s.x);
    target_->setScaleY(s.y);
  }
  Action* clone() const override { return createAutoreleased<ScaleAction>(duration_, sx_, sy_, relative_); }
  FiniteAction* reverse() const override {
    if (!relative_ || sx_ == 0 || sy_ == 0) return nullptr;
    return createAutoreleased<ScaleAction>(duration_, 1 / sx_, 1 / sy_, true);
  }

 private:
  float sx_, sy_;
  bool relative_;
  Vec2 from_, to_;
};

// Rotate-to takes the short way round (at most half a turn).
class RotateAction : public IntervalAction {
 public:
  RotateAction(float d, float deg, bool relative) : deg_(deg), relative_(relative) { initWithDuration(d); }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    from_ = t->getRotation();
    if (relative_) {
      diff_ = deg_;
      return;
    }
    from_ = std::fmod(from_, 360.f);
    diff_ = std::fmod(deg_ - from_, 360.f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
  }
  void update(float t) override {
    if (target_) target_->setRotation(from_ + diff_ * t);
  }
  Action* clone() const override { return createAutoreleased<RotateAction>(duration_, deg_, relative_); }
  FiniteAction* reverse() const override {
    return relative_ ? createAutoreleased<RotateAction>(duration_, -deg_, true) : nullptr;
  }

 private:
  float deg_, from_ = 0, diff_ = 0;
  bool relative_;
};

class SkewAction : public IntervalAction {
 public:
  SkewAction(float d, float kx, float ky, bool relative) : k_(kx, ky), relative_(relative) {
    initWithDuration(d);
  }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    from_ = {t->getSkewX(), t->getSkewY()};
    to_ = relative_ ? from_ + k_ : k_;
  }
  void update(float t) override {
    if (!target_) return;
    Vec2 k = Vec2::lerp(from_, to_, t);
    target_->setSkewX(k.x);
    target_->setSkewY(k.y);
  }
  Action* clone() const override { return createAutoreleased<SkewAction>(duration_, k_.x, k_.y, relative_); }
  FiniteAction* reverse() const override {
    return relative_ ? createAutoreleased<SkewAction>(duration_, -k_.x, -k_.y, true) : nullptr;
  }

 private:
  Vec2 k_, from_, to_;
  bool relative_;
};

class FadeToAction : public IntervalAction {
 public:
  FadeToAction(float d, uint8_t to) : to_(to) { initWithDuration(d); }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    from_ = t->getOpacity();
  }
  void update(float t) override {
    if (target_)
      target_->setOpacity(uint8_t(std::lround(from_ + (float(to_) - from_) * std::clamp(t, 0.f, 1.f))));
  }
  Action* clone() const override { return createAutoreleased<FadeToAction>(duration_, to_); }
  FiniteAction* reverse() const override {
    if (to_ == 255) return createAutoreleased<FadeToAction>(duration_, 0);
    if (to_ == 0) return createAutoreleased<FadeToAction>(duration_, 255);
    return nullptr;
  }

 private:
  uint8_t to_;
  float from_ = 255;
};

class TintToAction : public IntervalAction {
 public:
  TintToAction(float d, Color3B to) : to_(to) { initWithDuration(d); }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    from_ = t->getColor();
  }
  void update(float t) override {
    if (!target_) return;
    t = std::clamp(t, 0.f, 1.f);
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (float(b) - a) * t)); };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
  }
  Action* clone() const override { return createAutoreleased<TintToAction>(duration_, to_); }

 private:
  Color3B to_, from_;
};

class DelayAction : public IntervalAction {
 public:
  explicit DelayAction(float d) { initWithDuration(d); }
  Action* clone() const override { return createAutoreleased<DelayAction>(duration_); }
  FiniteAction* reverse() const override { return createAutoreleased<DelayAction>(duration_); }
};

class CallAction : public InstantAction {
 public:
  explicit CallAction(std::function<void()> f) : f_(std::move(f)) {}
  void update(float) override {
    if (!f_) return;
    auto f = f_;  // the call may stop and free this action
    f();
  }
  Action* clone() const override { return createAutoreleased<CallAction>(f_); }
  FiniteAction* reverse() const override { return createAutoreleased<CallAction>(f_); }

 private:
  std::function<void()> f_;
};

class VisibilityAction : public InstantAction {
 public:
  explicit VisibilityAction(bool show) : show_(show) {}
  void update(float) override {
    if (target_) target_->setVisible(show_);
  }
  Action* clone() const override { return createAutoreleased<VisibilityAction>(show_); }
  FiniteAction* reverse() const override { return createAutoreleased<VisibilityAction>(!show_); }

 private:
  bool show_;
};

class PlaceAction : public InstantAction {
 public:
  explicit PlaceAction(Vec2 p) : p_(p) {}
  void update(float) override {
    if (target_) target_->setPosition(p_);
  }
  Action* clone() const override { return createAutoreleased<PlaceAction>(p_); }

 private:
  Vec2 p_;
};

class RemoveSelfAction : public InstantAction {
 public:
  explicit RemoveSelfAction(bool cleanup) : cleanup_(cleanup) {}
  void update(float) override {
    if (target_) target_->removeFromParent(cleanup_);
  }
  Action* clone() const override { return createAutoreleased<RemoveSelfAction>(cleanup_); }

 private:
  bool cleanup_;
};

}  // namespace

FiniteAction* moveTo(float d, Vec2 p) { return createAutoreleased<MoveToAction>(d, p); }
FiniteAction* moveBy(float d, Vec2 delta) { return createAutoreleased<MoveByAction>(d, delta); }
FiniteAction* jumpTo(float d, Vec2 p, float height, int jumps) {
  return createAutoreleased<JumpToAction>(d, p, height, jumps);
}
FiniteAction* jumpBy(float d, Vec2 delta, float height, int jumps) {
  return createAutoreleased<JumpByAction>(d, delta, height, jumps);
}
FiniteAction* curveTo(float d, const CubicCurve& c) { return createAutoreleased<CurveByAction>(d, c, true); }
FiniteAction* curveBy(float d, const CubicCurve& c) { return createAutoreleased<CurveByAction>(d, c, false); }
FiniteAction* scaleTo(float d, float s) { return createAutoreleased<ScaleAction>(d, s, s, false); }
FiniteAction* scaleTo(float d, float sx, float sy) {
  return createAutoreleased<ScaleAction>(d, sx, sy, false);
}
FiniteAction* scaleBy(float d, float s) { return createAutoreleased<ScaleAction>(d, s, s, true); }
FiniteAction* scaleBy(float d, float sx, float sy) {
  return createAutoreleased<ScaleAction>(d, sx, sy, true);
}
FiniteAction* rotateTo(float d, float degrees) { return createAutoreleased<RotateAction>(d, degrees, false); }
FiniteAction* rotateBy(float d, float degrees) { return createAutoreleased<RotateAction>(d, degrees, true); }
FiniteAction* skewTo(float d, float sx, float sy) { return createAutoreleased<SkewAction>(d, sx, sy, false); }
FiniteAction* skewBy(float d, float sx, float sy) { return createAutoreleased<SkewAction>(d, sx, sy, true); }
FiniteAction* fadeIn(float d) { return createAutoreleased<FadeToAction>(d, 255); }
FiniteAction* fadeOut(float d) { return createAutoreleased<FadeToAction>(d, 0); }
FiniteAction* fadeTo(float d, uint8_t opacity) { return createAutoreleased<FadeToAction>(d, opacity); }
FiniteAction* tintTo(float d, Color3B c) { return createAutoreleased<TintToAction>(d, c); }

FiniteAction* delay(float d) { return createAutoreleased<DelayAction>(d); }
FiniteAction* call(std::function<void()> f) { return createAutoreleased<CallAction>(std::move(f)); }
FiniteAction* show() { return createAutoreleased<VisibilityAction>(true); }
FiniteAction* hide() { return createAutoreleased<VisibilityAction>(false); }
FiniteAction* place(Vec2 p) { return createAutoreleased<PlaceAction>(p); }
FiniteAction* removeSelf(bool cleanup) { return createAutoreleased<RemoveSelfAction>(cleanup); }

}  // namespace eng
