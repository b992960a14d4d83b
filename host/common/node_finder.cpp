/*
 * Looks up nodes in the running scene by name and tells which screen is showing. The searches
 * share walk, which collects matches in draw order; findVisibleNode then takes the last of them.
 * Nothing is cached, so each call sees the tree as it is at that moment.
 */
#include "node_finder.h"

#include <typeinfo>

#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "core/transition.h"
#include "trace.h"

namespace host {

namespace {
// Walks in draw order (children below z 0, the node, the rest) so the last hit is the front-most.
void walk(eng::Node* node, const std::string& name, std::vector<eng::Node*>& found) {
  // Stopping here leaves out the whole subtree, which is how a hidden ancestor hides its
  // descendants.
  if (!node->isVisible()) return;
  // The two loops below split the children at z 0 and rely on this order.
  node->sortChildren();
  const auto& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i], name, found);
  if (node->getName() == name) found.push_back(node);
  for (; i < children.size(); ++i) walk(children[i], name, found);
}
}  // namespace

eng::Scene* sceneOnScreen() {
  eng::Scene* running = eng::Engine::get().getRunningScene();
  if (auto* t = dynamic_cast<eng::TransitionScene*>(running)) return t->getInScene();
  return running;
}

eng::Node* findVisibleNode(eng::Node* root, const std::string& name) {
  std::vector<eng::Node*> found = findVisibleNodes(root, name);
  return found.empty() ? nullptr : found.back();
}

std::vector<eng::Node*> findVisibleNodes(eng::Node* root, const std::string& name) {
  std::vector<eng::Node*> found;
  if (root) walk(root, name, found);
  return found;
}

// For a content size of 100 by 40 the local point is (50, 20), which is then converted through the
// node's ancestors.
eng::Vec2 touchPointOf(eng::Node* node) {
  const eng::Size& s = node->getContentSize();
  return node->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}

// identity, if asked for, receives the screen's address, which tells apart two screens of the same
// class that exist at once. It is set to null first, so it is also defined when the name is empty.
std::string currentScreenName(const void** identity) {
  eng::Engine& engine = eng::Engine::get();
  if (identity) *identity = nullptr;
  if (engine.isInTransition()) return {};
  eng::Scene* scene = engine.getRunningScene();
  if (!scene || scene->getChildren().empty()) return {};
  eng::Node* screen = scene->getChildren().front();
  if (identity) *identity = screen;
  return demangle(typeid(*screen).name());
}

}  // namespace host
