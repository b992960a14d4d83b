/*
 * Builds the movements of screen nodes. Entrances place the node just outside the visible area and
 * run an eased move to the target; exits compute the same kind of outside point and move there.
 * Callbacks are appended as the last step of the action sequence, so they do not run if the node's
 * actions are stopped earlier. The remaining helpers return or start small decorative actions.
 */
#include "common/framework/ActionHelper.h"

#include <algorithm>

#include "actions/actions.h"
#include "common/framework/NodeTreeHelper.h"
#include "core/engine.h"
#include "core/node.h"
#include "events/event_dispatcher.h"

using namespace eng;

const int ActionHelper::titleActionTag = 9112;

namespace {

// A node that ignores its anchor is positioned by its bottom-left corner, which equals anchor (0,
// 0).
Vec2 effectiveAnchor(Node* node) {
  return node->isIgnoreAnchorPointForPosition() ? Vec2() : node->getAnchorPoint();
}

Vec2 toParent(Node* node, Vec2 p) { return node->getParent() ? node->getParent()->convertToNodeSpace(p) : p; }

FiniteAction* thenCall(FiniteAction* first, ActionHelper::Callback cb) {
  // An empty callback adds no step, so callers may pass null.
  if (!cb) return first;
  return sequence({first, call(std::move(cb))});
}

}  // namespace

// Changes one axis in world space and keeps the other from `reference`. With the visible area from
// 0 to 640 in height and a node 100 high anchored at 0.5, Top gives y = 690 and Bottom y = -50, so
// the node just touches the edge from outside. An unknown direction gives the world origin.
Vec2 ActionHelper::outsidePoint(Node* node, Vec2 reference, int direction) {
  Engine& engine = Engine::get();
  Vec2 o = engine.getVisibleOrigin();
  Size v = engine.getVisibleSize();
  Size s = node->getContentSize();
  Vec2 a = effectiveAnchor(node);
  Vec2 w = NodeTreeHelper::parentToWorld(node, reference);
  switch (direction) {
    case Top:
      w.y = o.y + v.height + a.y * s.height;
      break;
    case Bottom:
      w.y = o.y - (1 - a.y) * s.height;
      break;
    case Left:
      w.x = o.x - (1 - a.x) * s.width;
      break;
    case Right:
      w.x = o.x + v.width + a.x * s.width;
      break;
    default:
      w = Vec2();
      break;
  }
  return toParent(node, w);
}

void ActionHelper::enter(Node* node, Vec2 target, int direction, FiniteAction* move, Callback callback) {
  if (!node) return;
  // The start has to be set before the action runs, as moveTo sets off from the node's current
  // position.
  node->setPosition(outsidePoint(node, target, direction));
  node->runAction(thenCall(move, std::move(callback)));
}

void ActionHelper::show(Node* node, Vec2 target, int direction, Callback callback, float duration,
                        float period) {
  enter(node, target, direction, easeElasticInOut(moveTo(duration, target), period), std::move(callback));
}

void ActionHelper::showBackInOut(Node* node, Vec2 target, int direction, Callback callback, float duration) {
  enter(node, target, direction, easeBackInOut(moveTo(duration, target)), std::move(callback));
}

void ActionHelper::showBackOut(Node* node, Vec2 target, int direction, Callback callback, float duration) {
  enter(node, target, direction, easeBackOut(moveTo(duration, target)), std::move(callback));
}

// Any direction but Left enters from the right. The node starts below the bottom edge and swings
// up over the target.
void ActionHelper::showBezier(Node* node, Vec2 target, int direction, Callback callback, float duration) {
  if (!node) return;
  Size s = node->getContentSize();
  Vec2 a = node->getAnchorPoint();
  float vw = Engine::get().getVisibleSize().width;
  bool corner = node->isIgnoreAnchorPointForPosition();
  Vec2 start;
  if (direction == Left) {
    start = corner ? Vec2(-s.width, -s.height) : Vec2(-(1 - a.x) * s.width, -(1 - a.y) * s.height);
  } else {
    start = corner ? Vec2(vw + s.width, -s.height) : Vec2(vw + a.x * s.width, -(1 - a.y) * s.height);
  }
  node->setPosition(start);
  // Both control points are the same, halfway across and 150 above the target: from x = -50 to
  // (350, 200) it is (150, 350).
  Vec2 control((start.x + target.x) / 2, target.y + 150);
  node->runAction(thenCall(curveTo(duration, {control, control, target}), std::move(callback)));
}

void ActionHelper::hide(Node* node, int direction, Callback callback, bool remove, float duration) {
  if (!node) return;
  Vec2 end = outsidePoint(node, node->getPosition(), direction);
  // The node is removed first, so the callback may rely on it being gone.
  auto finish = [node, remove, cb = std::move(callback)]() {
    // Removing the node can destroy the action and this closure with it, so the callback is copied
    // to the stack first.
    auto keep = cb;
    if (remove) node->removeFromParent(true);
    if (keep) keep();
  };
  node->runAction(sequence({easeExpoIn(moveTo(duration, end)), call(finish)}));
}

void ActionHelper::delayFunc(float d, Node* node, Callback callback) {
  if (!node) return;
  // The wait is an action of the node: stopping the node's actions before it ends also drops the
  // callback.
  node->runAction(sequence({delay(d), call(std::move(callback))}));
}

void ActionHelper::showTitle(Node* node, int direction) {
  if (!node) return;
  // Ends the idle wobble of an earlier call, which would otherwise go on moving the node during
  // the new entrance.
  node->stopActionByTag(titleActionTag);
  // Runs once the entrance is over, so a touch during the entrance does not send the title away.
  auto arrival = [node]() {
    // The offsets -5, +10, -10 and +5 add up to 0, so the title does not drift however often this
    // repeats.
    FiniteAction* wobble = sequence(
        {moveBy(0.1f, {0, -5}), moveBy(0.2f, {0, 10}), moveBy(0.2f, {0, -10}), moveBy(0.1f, {0, 5})});
    Action* idle = repeatForever(sequence({delay(5.0f), repeat(wobble, 2)}));
    idle->setTag(titleActionTag);
    node->runAction(idle);

    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onBegan = [node, listener](Touch*) {
      if (!listener->isEnabled()) return false;
      // Only the first touch counts; later ones must not start a second exit. Returning false
      // leaves the touch to other listeners.
      listener->setEnabled(false);
      node->stopAllActionsByTag(titleActionTag);
      hide(node, Right, nullptr, true, 0.8f);
      return false;
    };
    Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(listener, node);
  };
  // The current position is read as the target before the entrance moves the node outside.
  showBackInOut(node, node->getPosition(), direction, arrival, 1.1f);
  node->setVisible(true);
}

Action* ActionHelper::createUpDownPrompt() {
  return repeatForever(sequence({moveBy(0.35f, {0, 10}), moveBy(0.35f, {0, -10})}));
}

void ActionHelper::pulseMarker(Node* marker) {
  if (!marker) return;
  // Calling this again restarts the pulse instead of stacking a second one.
  marker->stopAllActions();
  marker->setScale(0);
  marker->setVisible(true);
  // The last step takes no time: after the first growth from 0, each round waits and grows from
  // 0.3.
  marker->runAction(repeatForever(sequence({delay(0.3f), scaleTo(0.5f, 1), delay(0.1f), scaleTo(0, 0.3f)})));
}

FiniteAction* ActionHelper::getScaleBtnAction() {
  // Height and width are squeezed in turn, ever more quickly, for 0.58 s in all.
  return sequence({scaleTo(0.13f, 1.0f, 0.9f), scaleTo(0.11f, 0.92f, 1.0f), scaleTo(0.1f, 1.0f, 0.96f),
                   scaleTo(0.09f, 0.98f, 1.0f), scaleTo(0.08f, 1.0f, 0.99f), scaleTo(0.07f, 0.99f, 1.0f)});
}

FiniteAction* ActionHelper::createShakeAction(float d, float t) {
  // The moves cancel out, so the node ends where it began after 6 * t seconds.
  return sequence({moveBy(t, {-d, -d}), moveBy(2 * t, {2 * d, 2 * d}), moveBy(2 * t, {-2 * d, -2 * d}),
                   moveBy(t, {d, d})});
}

FiniteAction* ActionHelper::createRoteAction(float angle, float t) {
  // One swing takes 4 * t and ends upright; two make 8 * t.
  return repeat(sequence({rotateTo(t, angle), rotateTo(2 * t, -angle), rotateTo(t, 0)}), 2);
}

void ActionHelper::runBezierMoveHideAction(Node* node, Vec2 from, Vec2 to, float duration) {
  if (!node) return;
  node->setVisible(true);
  // The arc's control point lies 160 above the higher end, so the path bulges upwards in either
  // direction.
  Vec2 control((from.x + to.x) / 2, std::max(from.y, to.y) + 160);
  // Opacity hides the node during the 2.7 s pause, and each round makes it opaque again after it
  // is back at the start.
  node->runAction(repeatForever(sequence({place(from), call([node] { node->setOpacity(255); }),
                                          curveTo(duration, {control, control, to}),
                                          call([node] { node->setOpacity(0); }), delay(2.7f)})));
}

void ActionHelper::runMoveHideAction(Node* node, Vec2 from, Vec2 to, float duration) {
  if (!node) return;
  // eng:: is needed here: plain show and hide would name this class's own methods.
  node->runAction(
      repeatForever(sequence({place(from), eng::show(), moveTo(duration, to), eng::hide(), delay(2.7f)})));
}
