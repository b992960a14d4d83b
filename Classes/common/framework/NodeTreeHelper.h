#pragma once
// Node-tree utilities shared by the screens.
#include <functional>

#include "base/math.h"

namespace eng {
class Node;
}

class NodeTreeHelper {
 public:
  // Moves the node under newParent without moving it on screen; its actions keep running.
  static void reAddNode(eng::Node* node, eng::Node* newParent);
  // Origin: world position of the lower-left corner; size: the unscaled content size.
  static eng::Rect getNodeRectInWorld(eng::Node* node);
  // The box around the node's outline in world coordinates, scale and rotation included (drop and
  // touch areas).
  static eng::Rect getWorldBox(eng::Node* node);
  // The node's bounding box in its parent with two opposite corners carried into world
  // coordinates. The same box as getWorldBox while no ancestor is turned; under a turned parent it
  // is the box around those two corners only. The frying and blending areas are measured so.
  static eng::Rect getParentBoxInWorld(eng::Node* node);
  // Where the node stands (its position) in world coordinates; a node without a parent: its
  // position as it is. Null: the origin.
  static eng::Vec2 getWorldPosition(eng::Node* node);
  // A point given in the node's parent's coordinates (as its position is), in world coordinates;
  // without a parent, the point as it is.
  static eng::Vec2 parentToWorld(eng::Node* node, eng::Vec2 point);
  // The centre of the node's content in world coordinates (the origin for null).
  static eng::Vec2 getWorldCentre(eng::Node* node);
  // The node, then every descendant, depth first; the function may change the tree.
  static void visitAllNode(eng::Node* node, const std::function<void(eng::Node*)>& fn);
  static eng::Node* findNode_if(eng::Node* node, const std::function<bool(eng::Node*)>& pred);
  static bool isPointInNode(eng::Node* node, eng::Vec2 worldPoint);
  static eng::Vec2 getNodeCenterLocal(eng::Node* node);
};
