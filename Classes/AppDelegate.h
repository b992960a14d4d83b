#pragma once
// What the host calls when the game starts, goes to the background and comes back.
#include "core/application.h"

class AppDelegate : public eng::Application {
 public:
  void initSurfaceAttributes() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
