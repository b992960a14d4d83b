#include "core/scene.h"

#include "core/engine.h"

namespace eng {

namespace {
// Scenes and layers cover the visible area and are placed by their lower-left corner.
void fillScreen(Node* n) {
  n->setIgnoreAnchorPointForPosition(true);
  n->setAnchorPoint({0.5f, 0.5f});
  n->setContentSize(Engine::get().getWinSize());
}
}  // namespace

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
  if (!Node::init()) return false;
  fillScreen(this);
  return true;
}

Scene::~Scene() = default;

void Scene::setSimulation(std::unique_ptr<SceneSimulation> simulation) {
  simulation_ = std::move(simulation);
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  fillScreen(this);
  return true;
}

}  // namespace eng
