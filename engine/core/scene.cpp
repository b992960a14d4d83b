#include "core/scene.h"

#include "core/engine.h"

namespace eng {

void (*Scene::physicsWorldFactory)(Scene*) = nullptr;
void (*Scene::physicsWorldDestroy)(PhysicsWorld*) = nullptr;
void (*Scene::physicsWorldStep)(PhysicsWorld*, float) = nullptr;

namespace {
// Scenes and layers cover the visible area and are placed by their lower-left corner.
void fillScreen(Node* n) {
  n->setIgnoreAnchorPointForPosition(true);
  n->setAnchorPoint({0.5f, 0.5f});
  n->setContentSize(Engine::get().getWinSize());
}
}  // namespace

Scene* Scene::create() { return createAutoreleased<Scene>(); }

Scene* Scene::createWithPhysics() { return createAutoreleased<Scene>(&Scene::initWithPhysics); }

bool Scene::init() {
  if (!Node::init()) return false;
  fillScreen(this);
  return true;
}

bool Scene::initWithPhysics() {
  if (!init()) return false;
  if (physicsWorldFactory) physicsWorldFactory(this);
  return true;
}

Scene::~Scene() {
  if (physicsWorld_ && physicsWorldDestroy) physicsWorldDestroy(physicsWorld_);
  physicsWorld_ = nullptr;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  fillScreen(this);
  return true;
}

}  // namespace eng
