/*
 * Converts points and boxes between node, parent and world coordinates, and walks node trees.
 * Nothing is kept between calls: each result comes from the transforms as they are at that moment,
 * so a stored box goes stale once the node or an ancestor moves.
 */
#include "common/framework/NodeTreeHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/ptr.h"
#include "core/node.h"

using namespace eng;

void NodeTreeHelper::reAddNode(Node* node, Node* newParent) {
  if (!node || !newParent) return;
  // setPosition places the anchor point, or the lower-left corner when the anchor is ignored, so
  // that same point is the one carried through world space.
  Vec2 local = node->isIgnoreAnchorPointForPosition() ? Vec2() : node->getAnchorPointInPoints();
  Vec2 world = node->convertToWorldSpace(local);
  Vec2 target = newParent->convertToNodeSpace(world);
  // Removal may drop the last reference, so this one keeps the node alive until addChild.
  Ptr<Node> keep(node);
  int z = node->getLocalZOrder();
  node->removeFromParent(false);
  node->setPosition(target);
  newParent->addChild(node, z);
}

Rect NodeTreeHelper::getNodeRectInWorld(Node* node) {
  if (!node) return {};
  return {node->convertToWorldSpace(Vec2()), node->getContentSize()};
}

Rect NodeTreeHelper::getWorldBox(Node* node) {
  if (!node) return {};
  Size s = node->getContentSize();
  // Rotation can make any corner the extreme one: a 100x50 node turned by 90 degrees gives a
  // 50x100 box.
  Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                     node->convertToWorldSpace({0, s.height}),
                     node->convertToWorldSpace({s.width, s.height})};
  Vec2 lo = corners[0], hi = corners[0];
  for (Vec2 c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo, Size(hi.x - lo.x, hi.y - lo.y)};
}

Rect NodeTreeHelper::getParentBoxInWorld(Node* node) {
  if (!node) return {};
  Rect box = node->getBoundingBox();
  Node* parent = node->getParent();
  if (!parent) return box;
  Vec2 a = parent->convertToWorldSpace(box.origin);
  Vec2 b = parent->convertToWorldSpace(box.origin + box.size.toVec2());
  // A mirrored parent swaps the corners: a.x = 300 and b.x = 200 still give origin 200 and width
  // 100.
  return {Vec2(std::min(a.x, b.x), std::min(a.y, b.y)), Size(std::abs(b.x - a.x), std::abs(b.y - a.y))};
}

Vec2 NodeTreeHelper::getWorldPosition(Node* node) {
  return node ? parentToWorld(node, node->getPosition()) : Vec2();
}

Vec2 NodeTreeHelper::parentToWorld(Node* node, Vec2 point) {
  Node* parent = node ? node->getParent() : nullptr;
  return parent ? parent->convertToWorldSpace(point) : point;
}

Vec2 NodeTreeHelper::getWorldCentre(Node* node) {
  return node ? node->convertToWorldSpace(node->getContentSize().toVec2() * 0.5f) : Vec2();
}

void NodeTreeHelper::visitAllNode(Node* node, const std::function<void(Node*)>& fn) {
  if (!node) return;
  Ptr<Node> keep(node);
  fn(node);
  // Copied after fn has run, so children it added here are visited too; the owning copies survive
  // changes made during the walk.
  std::vector<Ptr<Node>> children(node->getChildren().begin(), node->getChildren().end());
  for (auto& child : children) visitAllNode(child.get(), fn);
}

Node* NodeTreeHelper::findNode_if(Node* node, const std::function<bool(Node*)>& pred) {
  if (!node) return nullptr;
  if (pred(node)) return node;
  // Walks the live child list, so pred must not change the tree.
  for (Node* child : node->getChildren()) {
    if (Node* found = findNode_if(child, pred)) return found;
  }
  return nullptr;
}

bool NodeTreeHelper::isPointInNode(Node* node, Vec2 worldPoint) {
  if (!node) return false;
  Vec2 p = node->convertToNodeSpace(worldPoint);
  Size s = node->getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(p);
}

Vec2 NodeTreeHelper::getNodeCenterLocal(Node* node) {
  if (!node) return {};
  return node->getContentSize().toVec2() * 0.5f;
}
