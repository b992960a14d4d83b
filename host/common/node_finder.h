#pragma once
// Finding nodes the way a player sees them: by name, visible, front-most first.
#include <string>
#include <vector>

#include "base/math.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace host {

// The scene whose nodes are on screen: the running scene, or the incoming one during a transition.
eng::Scene* sceneOnScreen();

// The front-most node of that name whose whole ancestry is visible (the node drawn last wins).
eng::Node* findVisibleNode(eng::Node* root, const std::string& name);
// Every node of that name whose whole ancestry is visible, in draw order.
std::vector<eng::Node*> findVisibleNodes(eng::Node* root, const std::string& name);

// Where a finger touches a node: the centre of its content, in world (design) space.
eng::Vec2 touchPointOf(eng::Node* node);

// The class name of the screen on top (first child of the running scene); empty during a
// transition or when the scene holds nothing.
std::string currentScreenName(const void** identity = nullptr);

}  // namespace host
