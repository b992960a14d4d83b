/*
 * Turns percentages and edge margins into a node's size and position inside its parent. The pass
 * walks down from the root and places a child before that child's own children, because they are
 * measured against the size it has just been given. The root itself is not placed.
 */
#include "scenefile/scene_layout.h"

#include <cmath>

namespace eng {

LayoutRule* LayoutRule::create() { return createAutoreleased<LayoutRule>(); }

bool LayoutRule::init() {
  setName(kName);
  return true;
}

void LayoutRule::applyTo(Node* node, const Size& parent) const {
  // Sizes first: positions by docking depend on them.
  Size size = node->getContentSize();
  if (percentWidth >= 0) size.width = parent.width * percentWidth / 100.f;
  if (percentHeight >= 0) size.height = parent.height * percentHeight / 100.f;
  float sx = std::fabs(node->getScaleX()), sy = std::fabs(node->getScaleY());
  // Docked to both edges, the node stretches and a percentage width is overridden. Dividing by the
  // scale makes the drawn width fit: parent 200, margins 10 and 10, scale 2 give 90, drawn as 180.
  if (left >= 0 && right >= 0 && sx > 0) size.width = std::max(0.f, parent.width - left - right) / sx;
  if (bottom >= 0 && top >= 0 && sy > 0) size.height = std::max(0.f, parent.height - bottom - top) / sy;
  if (size != node->getContentSize()) node->setContentSize(size);

  Vec2 p = node->getPosition();
  Vec2 anchor = node->isIgnoreAnchorPointForPosition() ? Vec2(0, 0) : node->getAnchorPoint();
  float w = size.width * sx, h = size.height * sy;
  if (percentX >= 0) p.x = parent.width * percentX / 100.f;
  if (percentY >= 0) p.y = parent.height * percentY / 100.f;
  // Left wins over right, and either over percentX. Left 10, anchor 0.5 and drawn width 40 give x
  // = 30.
  if (left >= 0) {
    p.x = left + anchor.x * w;
  } else if (right >= 0) {
    p.x = parent.width - right - (1 - anchor.x) * w;
  }
  if (bottom >= 0) {
    p.y = bottom + anchor.y * h;
  } else if (top >= 0) {
    p.y = parent.height - top - (1 - anchor.y) * h;
  }
  if (p != node->getPosition()) node->setPosition(p);
}

LayoutRule* SceneLayout::rulesOf(const Node* node) {
  return node ? dynamic_cast<LayoutRule*>(node->getComponent(LayoutRule::kName)) : nullptr;
}

void SceneLayout::apply(Node* root) {
  if (!root) return;
  // Copy: a resized widget may rearrange its own children while we walk.
  std::vector<Node*> children = root->getChildren();
  for (Node* child : children) {
    if (LayoutRule* rules = rulesOf(child)) rules->applyTo(child, root->getContentSize());
    apply(child);
  }
}

}  // namespace eng
