// Easing curves and the actions that play an interval action along one.
#include <cmath>
#include <functional>

#include "actions/actions.h"
#include "base/log.h"
#include "base/ptr.h"

namespace eng {
namespace ease {
namespace {
constexpr float kBack = 1.70158f;
// The two-part curve halves each part, so the strength is raised to keep the dip and the overshoot
// at about 0.1.
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float in(float t, float rate) { return std::pow(t, rate); }
// Inverse of in() for the same rate, which must not be 0: with rate 2, in(0.25) is 0.0625 and
// out(0.25) is 0.5.
float out(float t, float rate) { return std::pow(t, 1 / rate); }
// Each half of the time covers half of the range, the second mirroring the first. With rate 2, t =
// 0.25 gives 0.125 and t = 0.75 gives 0.875.
float inOut(float t, float rate) {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1 - 0.5f * std::pow(2 - t, rate);
}

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// The power alone would leave 2^-10, about 0.001, at t = 0, so the start is pinned to exactly 0.
float expoIn(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1)); }
float expoOut(float t) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }
float expoInOut(float t) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  t *= 2;
  if (t < 1) return 0.5f * std::pow(2.f, 10 * (t - 1));
  return 0.5f * (2 - std::pow(2.f, -10 * (t - 1)));
}

float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
// Mirror image of backIn: shifting t to -1..0 makes the curve pass 1, peak near 1.1 and settle
// back.
float backOut(float t) {
  t -= 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}
float backInOut(float t) {
  t *= 2;
  if (t < 1) return 0.5f * (t * t * ((kBackInOut + 1) * t - kBackInOut));
  t -= 2;
  return 0.5f * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2);
}

// The quarter-period shift puts the sine at -1 when t reaches 1, so the formula meets the pinned
// end value. A period of 0 or less falls back to 0.3, which also avoids dividing by zero.
float elasticIn(float t, float period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  if (period <= 0) period = 0.3f;
  float s = period / 4;
  t -= 1;
  return -std::pow(2.f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  if (period <= 0) period = 0.3f;
  float s = period / 4;
  return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticInOut(float t, float period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  if (period <= 0) period = 0.3f * 1.5f;
  float s = period / 4;
  // Time now runs from -1 to 1, and both formulas give 0.5 at 0, so the halves join without a
  // jump.
  t = t * 2 - 1;
  if (t < 0) return -0.5f * std::pow(2.f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
  return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

}  // namespace ease

namespace {

// Same duration as the wrapped action; maps the time through the curve before passing it on.
class EaseAction : public IntervalAction {
 public:
  EaseAction(FiniteAction* inner, std::function<float(float)> curve)
      : inner_(inner), curve_(std::move(curve)) {
    initWithDuration(inner->getDuration());
  }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    inner_->startWithTarget(t);
  }
  void stop() override {
    inner_->stop();
    IntervalAction::stop();
  }
  void update(float t) override {
    Ptr<FiniteAction> hold(inner_);
    inner_->update(t >= 1 ? 1 : curve_(t));
  }
  Action* clone() const override {
    return createAutoreleased<EaseAction>(static_cast<FiniteAction*>(inner_->clone()), curve_);
  }

 private:
  Ptr<FiniteAction> inner_;
  std::function<float(float)> curve_;
};

FiniteAction* wrap(FiniteAction* a, std::function<float(float)> curve) {
  if (!a) {
    ENG_LOGW("ease: null action");
    return nullptr;
  }
  return createAutoreleased<EaseAction>(a, std::move(curve));
}

}  // namespace

FiniteAction* easeIn(FiniteAction* a, float rate) {
  // The rate is captured by value because the curve is called long after this function has
  // returned.
  return wrap(a, [rate](float t) { return ease::in(t, rate); });
}
FiniteAction* easeOut(FiniteAction* a, float rate) {
  return wrap(a, [rate](float t) { return ease::out(t, rate); });
}
FiniteAction* easeInOut(FiniteAction* a, float rate) {
  return wrap(a, [rate](float t) { return ease::inOut(t, rate); });
}
FiniteAction* easeSineIn(FiniteAction* a) { return wrap(a, ease::sineIn); }
FiniteAction* easeSineOut(FiniteAction* a) { return wrap(a, ease::sineOut); }
FiniteAction* easeSineInOut(FiniteAction* a) { return wrap(a, ease::sineInOut); }
FiniteAction* easeExpoIn(FiniteAction* a) { return wrap(a, ease::expoIn); }
FiniteAction* easeExpoOut(FiniteAction* a) { return wrap(a, ease::expoOut); }
FiniteAction* easeExpoInOut(FiniteAction* a) { return wrap(a, ease::expoInOut); }
FiniteAction* easeBackIn(FiniteAction* a) { return wrap(a, ease::backIn); }
FiniteAction* easeBackOut(FiniteAction* a) { return wrap(a, ease::backOut); }
FiniteAction* easeBackInOut(FiniteAction* a) { return wrap(a, ease::backInOut); }
FiniteAction* easeElasticIn(FiniteAction* a, float period) {
  return wrap(a, [period](float t) { return ease::elasticIn(t, period); });
}
FiniteAction* easeElasticOut(FiniteAction* a, float period) {
  return wrap(a, [period](float t) { return ease::elasticOut(t, period); });
}
FiniteAction* easeElasticInOut(FiniteAction* a, float period) {
  return wrap(a, [period](float t) { return ease::elasticInOut(t, period); });
}

}  // namespace eng
