/*
 * Keeps a registry of screen factories by name, builds the developer list from it, and offers the
 * calls that move the game between screens. The calls that show a screen wrap it in a new scene,
 * plain or with physics, and hand that to the engine, some of them inside a transition. Opening
 * the list also starts a repeating check that puts a way-back button on the running scene. The
 * free functions at the end give the host access to the list, single screens, the names and
 * resizing.
 */
#include "MainScene.h"

#include <new>

#include "CMVisibleRect.h"
#include "base/log.h"
#include "common/component/DynObject.h"
#include "common/framework/BaseStepLayer.h"
#include "core/engine.h"
#include "core/scene.h"
#include "core/scheduler.h"
#include "core/transition.h"
#include "physics/physics_world.h"
#include "text/label.h"
#include "ui/button.h"
#include "ui/list_panel.h"

// Registrations can run during static initialisation, whose order across source files is not
// fixed. A plain null pointer is ready before any of them, and the first registScene call
// allocates the map.
MainScene::Registry* MainScene::sceneCreates = nullptr;
const char* const MainScene::kButtonName = "MainScene";

namespace {
constexpr float kTitleSize = 30;
constexpr float kItemGap = 20;
constexpr float kCheckInterval = 0.7f;
constexpr int kBackButtonZOrder = 9999;
const char* const kFont = "fonts/Quicksand-Bold.ttf";
const char* const kCheckerKey = "MainScene.wayBack";
// The checker belongs to no node; this is its scheduler target.
int gCheckerTarget = 0;

// A text button sized to its title (a title-only button has no picture to take a size from).
eng::Button* textButton(const std::string& title, eng::Color3B color) {
  eng::Button* button = eng::Button::create();
  if (!button) return nullptr;
  // The title doubles as the node name, which is how createMainSceneBtn finds a button it has
  // already added.
  button->setName(title);
  button->setTitleFont(kFont);
  button->setTitleFontSize(kTitleSize);
  button->setTitleColor(color);
  button->setTitleText(title);
  eng::Size size = button->getTitleLabel() ? button->getTitleLabel()->getContentSize() : eng::Size();
  // If the label gives no size, one is estimated from the title so that the button can still be
  // touched: "MainScene" has 9 characters, so 30 x 9 x 0.6 = 162 wide and 39 high.
  if (size.width <= 0 || size.height <= 0)
    size = eng::Size(kTitleSize * title.size() * 0.6f, kTitleSize * 1.3f);
  button->setContentSize(size);
  return button;
}

eng::TransitionScene* withTransition(eng::Scene* scene, MainScene::Transition transition, float seconds) {
  switch (transition) {
    case MainScene::Transition::PageTurn:
      return eng::TransitionScene::create(eng::TransitionScene::Kind::PageTurnForward, seconds, scene);
    case MainScene::Transition::FadeWhite:
      return eng::TransitionScene::create(eng::TransitionScene::Kind::Fade, seconds, scene,
                                          eng::Color3B::white());
    case MainScene::Transition::None:
      break;
  }
  // Null means that no transition is wanted, and the callers that replace a scene then use the
  // bare one.
  return nullptr;
}
}  // namespace

// --- the registry ---------------------------------------------------------------------------

void MainScene::registScene(const std::string& name, SceneCreate factory) {
  if (!factory) return;
  if (!sceneCreates) sceneCreates = new Registry();
  sceneCreates->emplace(name, std::move(factory));  // an existing name keeps its first factory
}

eng::Scene* MainScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  MainScene* list = create();
  if (scene && list) scene->addChild(list);
  return scene;
}

void MainScene::goToMainScene() {
  eng::Scheduler& scheduler = eng::Engine::get().scheduler();
  // The way-back button leads here again on each press, so the check is scheduled only if it is
  // not already running.
  if (!scheduler.isScheduled(kCheckerKey, &gCheckerTarget)) {
    scheduler.schedule([](float) { createMainSceneBtn(); }, &gCheckerTarget, kCheckInterval,
                       eng::Scheduler::kRepeatForever, 0, false, kCheckerKey);
  }
  eng::Engine& engine = eng::Engine::get();
  eng::Scene* scene = createScene();
  if (!scene) return;
  // The first scene has to be started with runWithScene; later there is one to replace, and the
  // stack is cut down to its root before that.
  if (engine.getRunningScene() || engine.getSceneCount() > 0) {
    engine.popToRootScene();
    engine.replaceScene(scene);
  } else {
    engine.runWithScene(scene);
  }
}

void MainScene::createMainSceneBtn() {
  eng::Engine& engine = eng::Engine::get();
  // The name test keeps the repeating check from stacking buttons on one scene. It also matches
  // the list itself, which carries the same name.
  eng::Scene* scene = engine.getRunningScene();
  // During a transition the running scene is about to go; the next check finds the new one.
  if (!scene || engine.isInTransition() || scene->getChildByName(kButtonName)) return;
  eng::Button* button = textButton(kButtonName, eng::Color3B::black());
  if (!button) return;
  eng::Vec2 origin = engine.getVisibleOrigin();
  eng::Size visible = engine.getVisibleSize();
  eng::Size size = button->getContentSize();
  // The position refers to the anchor, so the distance from centre to anchor is added. An anchor x
  // of 0.5 adds nothing; with 0 and a width of 162, x moves 81 to the left.
  eng::Vec2 anchor = button->getAnchorPoint();
  // Its centre sits 20 points in from the left and the top edge.
  button->setPosition(eng::Vec2(origin.x + 20 + (anchor.x - 0.5f) * size.width,
                                origin.y + visible.height - 20 + (anchor.y - 0.5f) * size.height));
  button->setTouchHandler([](eng::Widget*, eng::TouchPhase phase) {
    if (phase == eng::TouchPhase::Ended) goToMainScene();
  });
  scene->addChild(button, kBackButtonZOrder);
}

bool MainScene::openScreen(const std::string& name, bool physicsDebugDraw) {
  if (!sceneCreates) return false;
  auto it = sceneCreates->find(name);
  if (it == sceneCreates->end()) return false;
  eng::Layer* screen = it->second();
  // The engine is not touched until the new scene exists, so after a failure the current screen
  // stays up.
  if (!screen) {
    ENG_LOGW("MainScene: the screen '%s' could not be made", name.c_str());
    return false;
  }
  // The screen gets a physics scene whether it needs one or not, so those that do can be opened by
  // name as well.
  eng::Scene* scene = physicsSceneWith(screen);
  if (!scene) return false;
  if (eng::PhysicsWorld* world = scene->getPhysicsWorld()) world->setDebugDrawEnabled(physicsDebugDraw);
  eng::Engine& engine = eng::Engine::get();
  engine.popToRootScene();
  engine.replaceScene(scene);
  return true;
}

// --- moving between screens -----------------------------------------------------------------

eng::Scene* MainScene::sceneWith(eng::Node* screen) {
  // Passing null through lets callers hand over the result of a create() unchecked and test only
  // the scene.
  if (!screen) return nullptr;
  eng::Scene* scene = eng::Scene::create();
  if (scene) scene->addChild(screen);
  return scene;
}

eng::Scene* MainScene::physicsSceneWith(eng::Node* screen) {
  if (!screen) return nullptr;
  eng::Scene* scene = eng::Scene::createWithPhysics();
  if (scene) scene->addChild(screen);
  return scene;
}

bool MainScene::replaceScreen(eng::Node* screen, Transition transition, float seconds, bool popToRoot) {
  eng::Scene* scene = sceneWith(screen);
  if (!scene) return false;
  eng::Engine& engine = eng::Engine::get();
  // The stack is cut only after the new scene has been made, so a null screen leaves it as it was.
  if (popToRoot) engine.popToRootScene();
  eng::TransitionScene* animated = withTransition(scene, transition, seconds);
  engine.replaceScene(animated ? static_cast<eng::Scene*>(animated) : scene);
  return true;
}

bool MainScene::replaceScreenByName(const std::string& className) {
  DynObject* object = DynObject::createDynObject(className);
  // An unknown name and a class that is not a step layer both end as null here, so one test covers
  // the two.
  auto* screen = dynamic_cast<BaseStepLayer*>(object);
  if (!screen) return false;  // anything else was autoreleased and goes at the end of the frame
  return replaceScreen(screen, Transition::None, 0);
}

bool MainScene::turnToScreen(const std::string& className, float seconds) {
  auto* screen = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(className));
  if (replaceScreen(screen, Transition::PageTurn, seconds)) return true;
  ENG_LOGW("MainScene: no screen %s to go on to", className.c_str());
  return false;
}

bool MainScene::turnToPhysicsScreen(const std::string& className, float seconds) {
  auto* screen = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(className));
  eng::Scene* scene = physicsSceneWith(screen);
  if (!scene) {
    ENG_LOGW("MainScene: no screen %s to go on to", className.c_str());
    return false;
  }
  // This replaces only the top scene; unlike openScreen it does not go back to the root first.
  eng::TransitionScene* turn = withTransition(scene, Transition::PageTurn, seconds);
  eng::Engine::get().replaceScene(turn ? static_cast<eng::Scene*>(turn) : scene);
  return true;
}

bool MainScene::pushScreen(eng::Node* screen, float fadeSeconds) {
  eng::Scene* scene = sceneWith(screen);
  if (!scene) return false;
  eng::Engine& engine = eng::Engine::get();
  // Going back to the root first keeps the stack at two: from three scenes it drops to one, and
  // the push makes two. popScreen then returns to the root.
  engine.popToRootScene();
  engine.pushScene(withTransition(scene, Transition::FadeWhite, fadeSeconds));
  return true;
}

bool MainScene::popScreen() {
  eng::Engine& engine = eng::Engine::get();
  // Popping the last scene would leave the engine nothing to show, so at least two are required.
  if (engine.getSceneCount() < 2) {
    ENG_LOGW("MainScene: no screen below to go back to");
    return false;
  }
  engine.popScene();
  return true;
}

// --- the developer screen list ----------------------------------------------------------------

MainScene* MainScene::create() { return eng::createAutoreleased<MainScene>(); }

bool MainScene::init() {
  if (!eng::Layer::init()) return false;
  setName(kButtonName);  // the scene of the list needs no way-back button
  eng::Size visible = eng::Engine::get().getVisibleSize();
  eng::ListPanel* list = eng::ListPanel::create();
  if (!list) return false;
  list->setContentSize(visible);
  list->setBackgroundColor(eng::Color3B::white());  // the titles are black
  list->setItemsMargin(kItemGap);
  list->setGravity(eng::ListPanel::Gravity::Center);
  list->setPosition(eng::Engine::get().getVisibleOrigin());
  addChild(list);
  // Without any registration the list is simply empty, which still counts as success.
  if (!sceneCreates) return true;
  for (const auto& [name, factory] : *sceneCreates) {
    eng::Button* button = textButton(name, eng::Color3B::black());
    if (!button) continue;
    // C++17 does not let a lambda capture a structured binding, so the name is copied into an
    // ordinary variable first.
    std::string screenName = name;
    button->setTouchHandler([screenName](eng::Widget*, eng::TouchPhase phase) {
      if (phase == eng::TouchPhase::Ended) openScreen(screenName, true);
    });
    list->pushBackItem(button);
  }
  return true;
}

void zorvikOpenDeveloperList() { MainScene::goToMainScene(); }

bool zorvikOpenScreen(const std::string& name) { return MainScene::openScreen(name, false); }

namespace {
void fitBackgrounds(eng::Node* node) {
  if (!node) return;
  // Layers whose studio scene was not loaded are passed over, but their children are still
  // visited.
  if (auto* step = dynamic_cast<BaseStepLayer*>(node); step && step->getStudioLayer()) step->fitBackground();
  for (eng::Node* child : node->getChildren()) fitBackgrounds(child);
}
}  // namespace

// The frame changed size: the design area is fitted to it again and every held screen's background
// reaches the new edges; the host lays the nodes out again.
void zorvikFrameResized() {
  CMVisibleRect::setupVisibleRect(CMVisibleRect::getDesignSize().width,
                                  CMVisibleRect::getDesignSize().height);
  for (eng::Scene* scene : eng::Engine::get().getScenes()) fitBackgrounds(scene);
}

std::vector<std::string> zorvikScreenNames() {
  std::vector<std::string> names;
  // A registry that was never created gives an empty list of names.
  if (MainScene::sceneCreates)
    for (const auto& entry : *MainScene::sceneCreates) names.push_back(entry.first);
  return names;
}
