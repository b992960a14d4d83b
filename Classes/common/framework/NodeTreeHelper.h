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
  // The node, then every descendant, depth first; the function may change the tree.
  static void visitAllNode(eng::Node* node, const std::function<void(eng::Node*)>& fn);
  static eng::Node* findNode_if(eng::Node* node, const std::function<bool(eng::Node*)>& pred);
  static bool isPointInNode(eng::Node* node, eng::Vec2 worldPoint);
  static eng::Vec2 getNodeCenterLocal(eng::Node* node);
};
