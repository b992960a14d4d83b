#pragma once
// The screen registry (name -> factory, filled during static initialisation) and the developer
// screen list: one button per registered screen, each opening it in a physics-enabled scene.
// The game's own flow never opens the list; the hosts do (--dev, --screen NAME).
#include <functional>
#include <map>
#include <string>

#include "core/scene.h"

class MainScene : public eng::Layer {
 public:
  using SceneCreate = std::function<eng::Layer*()>;
  using Registry = std::map<std::string, SceneCreate>;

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

  static MainScene* create();
  bool init() override;

 protected:
  MainScene() = default;
};

// The developer entry points the hosts call (--dev, --screen NAME).
void zorvikOpenDeveloperList();
bool zorvikOpenScreen(const std::string& name);
