#pragma once
// The screen registry (name -> factory, filled during static initialisation), the ways of moving
// from one screen to the next, and the developer screen list: one button per registered screen,
// each opening it in a physics-enabled scene. The game's own flow never opens the list; the hosts
// do (--dev, --screen NAME).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/scene.h"

class MainScene : public eng::Layer {
 public:
  using SceneCreate = std::function<eng::Layer*()>;
  using Registry = std::map<std::string, SceneCreate>;

  // How the running scene gives way to the next one.
  enum class Transition { None, PageTurn, FadeWhite };
  // The durations the screens use (seconds).
  static constexpr float kPageTurnShort = 1.2f;  // shell moves, eating screens, filling choice
  static constexpr float kPageTurnLong = 1.8f;   // between the making steps of a dish
  static constexpr float kFadeShort = 0.8f;      // home -> chooser, decoration -> eating
  static constexpr float kFadeLong = 1.2f;       // salad moves, tray decoration -> tray eating

  // Made on the first registration; never freed.
  static Registry* sceneCreates;
  // Name of the list layer and of the way-back button the checker adds to every scene.
  static const char* const kButtonName;

  // Inserts (name, factory) unless the factory is empty or the name is taken.
  static void registScene(const std::string& name, SceneCreate factory);
  static eng::Scene* createScene();
  // Installs (once) the 0.7 s way-back checker, then shows the list in place of the running scene.
  static void goToMainScene();
  // Adds the way-back button to the running scene unless it has one.
  static void createMainSceneBtn();
  // A new scene with physics holding the named screen replaces the running one (after popping to
  // the root scene); false, and nothing changes, when no screen has that name or it cannot be made.
  static bool openScreen(const std::string& name, bool physicsDebugDraw);

  // --- moving between screens -------------------------------------------------------------
  // A new empty scene with `screen` as its only child (null for a null screen).
  static eng::Scene* sceneWith(eng::Node* screen);
  // The same with a physics world, for the screens whose food falls, rolls and piles up.
  static eng::Scene* physicsSceneWith(eng::Node* screen);
  // Direct replacement: `screen` in a new scene replaces the running scene (after popping to the
  // root scene when asked). A null screen changes nothing; false then.
  static bool replaceScreen(eng::Node* screen, Transition transition, float seconds, bool popToRoot = false);
  // Replacement by class name (the dynamic class registry), without a transition; false, and the
  // player stays, when the name gives no step screen.
  static bool replaceScreenByName(const std::string& className);
  // The named step screen replaces the running one with a page turn of `seconds`; the physics
  // form builds a scene with physics, for the making steps whose food then falls. False, and the
  // player stays, when the name gives no step screen.
  static bool turnToScreen(const std::string& className, float seconds);
  static bool turnToPhysicsScreen(const std::string& className, float seconds);
  // Push: pops to the root scene, then pushes `screen` in a new scene fading through white; the
  // pushed screen's popScreen() returns to the scene below as it was left.
  static bool pushScreen(eng::Node* screen, float fadeSeconds);
  // Back to the scene below; false, and the screen stays, when there is none (a screen opened
  // directly, e.g. from the developer list) instead of ending the game.
  static bool popScreen();

  static MainScene* create();
  bool init() override;

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  MainScene() = default;
};

// The developer entry points the hosts call (--dev, --screen NAME).
void zorvikOpenDeveloperList();
bool zorvikOpenScreen(const std::string& name);
// The frame changed size: the design area and the backgrounds follow (host/common/frame_resize.h).
void zorvikFrameResized();
// The names of the registered screens, in name order (--list-screens).
std::vector<std::string> zorvikScreenNames();
