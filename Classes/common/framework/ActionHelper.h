#pragma once
// The game's recurring animations: entering from an edge, leaving towards one, finger hints, wobbles.
// Positions are in the node's parent's coordinates.
#include <functional>

#include "actions/action.h"
#include "base/math.h"

namespace eng {
class Node;
}

class ActionHelper {
 public:
  enum ShowDirection { Top = 0, Bottom = 1, Left = 2, Right = 3 };
  static const int titleActionTag;  // 9112: a title's idle animation

  using Callback = std::function<void()>;

  // Place the node just outside `direction`, then move it to `target`.
  static void show(eng::Node* node, eng::Vec2 target, int direction, Callback callback, float duration,
                   float period);
  static void showBackInOut(eng::Node* node, eng::Vec2 target, int direction, Callback callback,
                            float duration);
  static void showBackOut(eng::Node* node, eng::Vec2 target, int direction, Callback callback,
                          float duration);
  static void showBezier(eng::Node* node, eng::Vec2 target, int direction, Callback callback, float duration);
  static void hide(eng::Node* node, int direction, Callback callback, bool remove, float duration);
  static void delayFunc(float delay, eng::Node* node, Callback callback);
  static void showTitle(eng::Node* node, int direction);

  static eng::Action* createUpDownPrompt();
  // A marker that calls for a touch: it stops, shrinks to nothing, shows, then forever waits
  // 0.3 s, grows to full size in 0.5 s, waits 0.1 s and drops to 0.3.
  static void pulseMarker(eng::Node* marker);
  static eng::FiniteAction* getScaleBtnAction();
  static eng::FiniteAction* createShakeAction(float distance, float time);
  static eng::FiniteAction* createRoteAction(float angle, float time);
  static void runBezierMoveHideAction(eng::Node* node, eng::Vec2 from, eng::Vec2 to, float duration);
  static void runMoveHideAction(eng::Node* node, eng::Vec2 from, eng::Vec2 to, float duration);

  // The just-outside point of `direction` for a node whose reference point is `reference`
  // (parent coordinates in and out); any other direction gives the world origin.
  static eng::Vec2 outsidePoint(eng::Node* node, eng::Vec2 reference, int direction);

 private:
  static void enter(eng::Node* node, eng::Vec2 target, int direction, eng::FiniteAction* move,
                    Callback callback);
};
