#pragma once
// Constructors of every stock action and ease; each returns an autoreleased action.
// Sequences and groups take ownership of their parts (retain them).
#include <functional>
#include <initializer_list>
#include <vector>

#include "actions/action.h"
#include "base/math.h"

namespace eng {

// --- movement and transform (To: absolute, By: relative) ------------------------
FiniteAction* moveTo(float d, Vec2 p);
FiniteAction* moveBy(float d, Vec2 delta);
FiniteAction* jumpTo(float d, Vec2 p, float height, int jumps);
FiniteAction* jumpBy(float d, Vec2 delta, float height, int jumps);
struct CubicCurve {
  Vec2 control1, control2, end;
};
FiniteAction* curveTo(float d, const CubicCurve& c);
FiniteAction* curveBy(float d, const CubicCurve& c);
FiniteAction* scaleTo(float d, float s);
FiniteAction* scaleTo(float d, float sx, float sy);
FiniteAction* scaleBy(float d, float s);
FiniteAction* scaleBy(float d, float sx, float sy);
FiniteAction* rotateTo(float d, float degrees);
FiniteAction* rotateBy(float d, float degrees);
FiniteAction* skewTo(float d, float sx, float sy);
FiniteAction* skewBy(float d, float sx, float sy);
FiniteAction* fadeIn(float d);
FiniteAction* fadeOut(float d);
FiniteAction* fadeTo(float d, uint8_t opacity);
FiniteAction* tintTo(float d, Color3B c);

// --- time and instants --------------------------------------------------------------
FiniteAction* delay(float d);
FiniteAction* call(std::function<void()> f);
FiniteAction* show();
FiniteAction* hide();
FiniteAction* place(Vec2 p);
FiniteAction* removeSelf(bool cleanup = true);

// --- composition ------------------------------------------------------------------------
FiniteAction* sequence(std::vector<FiniteAction*> parts);  // nulls are skipped
FiniteAction* group(std::vector<FiniteAction*> parts);     // all at once; lasts as long as the longest
FiniteAction* repeat(FiniteAction* a, unsigned times);
Action* repeatForever(FiniteAction* a);
// Plays `inner` at a changeable speed.
class SpeedAction;
SpeedAction* speed(Action* inner, float factor);

// --- eases (wrap an interval action, same duration) ---------------------------------------------
FiniteAction* easeIn(FiniteAction* a, float rate);
FiniteAction* easeOut(FiniteAction* a, float rate);
FiniteAction* easeInOut(FiniteAction* a, float rate);
FiniteAction* easeSineIn(FiniteAction* a);
FiniteAction* easeSineOut(FiniteAction* a);
FiniteAction* easeSineInOut(FiniteAction* a);
FiniteAction* easeExpoIn(FiniteAction* a);
FiniteAction* easeExpoOut(FiniteAction* a);
FiniteAction* easeExpoInOut(FiniteAction* a);
FiniteAction* easeBackIn(FiniteAction* a);
FiniteAction* easeBackOut(FiniteAction* a);
FiniteAction* easeBackInOut(FiniteAction* a);
FiniteAction* easeElasticIn(FiniteAction* a, float period = 0.3f);
FiniteAction* easeElasticOut(FiniteAction* a, float period = 0.3f);
FiniteAction* easeElasticInOut(FiniteAction* a, float period = 0.3f);

// The ease curves themselves, t in 0..1 (exposed for tests and the scene-file timeline).
namespace ease {
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
}  // namespace ease

class SpeedAction : public Action {
 public:
  bool init(Action* inner, float factor);
  ~SpeedAction() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override;
  Action* clone() const override;
  void setSpeed(float s) { speed_ = s; }
  float getSpeed() const { return speed_; }
  Action* getInner() const { return inner_; }

 private:
  Action* inner_ = nullptr;
  float speed_ = 1;
};

}  // namespace eng
