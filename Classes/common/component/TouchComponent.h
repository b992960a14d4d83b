#pragma once
// A component that owns a one-finger touch listener, ordered in the scene graph at its owner,
// so components on nodes drawn above others get a touch first.
#include "base/math.h"
#include "common/component/VexComponent.h"

namespace eng {
class Touch;
}

class TouchComponent : public VexComponent {
  DYN_DECLARE_CLASS(TouchComponent)

  // A touch claimed by this component is not offered to listeners below it (on by default).
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallow_; }

  virtual bool isCotain(eng::Touch* touch);
  // Returns isCotain(touch): true claims the touch.
  virtual bool touchBeganLis(eng::Touch* touch);
  virtual void touchMoveLis(eng::Touch* /*touch*/) {}
  virtual void touchEndLis(eng::Touch* /*touch*/) {}
  virtual void touchCanceLis(eng::Touch* /*touch*/) {}

  // True when the world point lies in the node's content rectangle (its own space).
  static bool isPointInNode(eng::Node* node, eng::Vec2 worldPoint);

 protected:
  TouchComponent() = default;
  eng::Listener* createLis() override;

 private:
  bool swallow_ = true;
};
