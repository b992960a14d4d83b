#pragma once
// The game's application object: the host calls its call-ins; the game derives from it.
#include <functional>
#include <string>

namespace eng {

struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisample = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();  // the one created last, or null

  virtual void initSurfaceAttributes() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  void setSurfaceAttributes(const SurfaceAttributes& a) { surface_ = a; }
  const SurfaceAttributes& getSurfaceAttributes() const { return surface_; }

  // Opens a page in the system browser through the host; false when the host has no way.
  bool openURL(const std::string& url);

  // Installed by the host.
  std::function<bool(const std::string&)> openUrlHook;
  // Creates and installs the display view (window) with this title; the engine then has a view.
  std::function<bool(const std::string&)> createViewHook;

 private:
  SurfaceAttributes surface_;
};

// The game provides this: makes its application object (the host owns it).
Application* createGameApplication();

}  // namespace eng
