#pragma once
// Starting and stopping the game the way every host does: resource root, writable folder, frame
// size, bridges, the launch call-in, the seed, and the developer entry points.
#include <functional>
#include <memory>
#include <string>

#include "host_bridges.h"
#include "host_options.h"

namespace eng {
class Application;
}

// Developer entry points the game defines (Classes/MainScene.cpp); referenced weakly, so the host
// links while they are missing. zorvikOpenDeveloperList shows the developer screen list (--dev);
// zorvikOpenScreen opens a registered screen by name in a new scene (--screen NAME) and returns
// false when no screen has that name.
void zorvikOpenDeveloperList() __attribute__((weak));
bool zorvikOpenScreen(const std::string& name) __attribute__((weak));
// Stores whether the grown-ups' question guards what leaves the game (--parental-gate on|off);
// defined by the game (Classes/common/ParentalGate.cpp).
void zorvikSetParentalGate(bool on) __attribute__((weak));

namespace host {

class GameSession {
 public:
  GameSession(const HostOptions& options, HostBridges& bridges);
  ~GameSession();

  // What the game's request for a display view does besides marking the engine as having one.
  void setViewHook(std::function<bool(const std::string&)> hook) { viewHook_ = std::move(hook); }

  // False with a reason when the game cannot start: the host then exits 2 if an option asked for
  // something this build or game does not have (isOptionError), else 1.
  bool start(std::string& error);
  bool isOptionError() const { return optionError_; }
  void stop();

  eng::Application* application() const { return app_.get(); }
  const std::string& writableFolder() const { return writable_; }

  // Per-frame host duties before the engine's frame (physics outlines with --physics-debug).
  void beforeFrame();

  // Background / foreground call-ins (focus lost / regained).
  void enterBackground();
  void enterForeground();

 private:
  const HostOptions& options_;
  HostBridges& bridges_;
  std::unique_ptr<eng::Application> app_;
  std::function<bool(const std::string&)> viewHook_;
  std::string writable_, temporary_;
  bool started_ = false, background_ = false, optionError_ = false;
};

}  // namespace host
