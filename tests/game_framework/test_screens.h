#pragma once
// Small step screens for the tests: an optional scene file, a log of the releases its touchEnd
// got, and a back handler that counts its calls.
#include <new>
#include <string>
#include <vector>

#include "common/framework/BaseStepLayer.h"
#include "core/node.h"
#include "frame_steps.h"

namespace framework_test {

class TestScreen : public BaseStepLayer {
 public:
  // `path` empty: no studio layer. `beforeInit`: the scene is loaded before BaseStepLayer::init.
  static TestScreen* create(const std::string& path = "", bool beforeInit = false) {
    return eng::createAutoreleased<TestScreen>([&](TestScreen* screen) {
      screen->path_ = path;
      screen->beforeInit_ = beforeInit;
      return screen->init();
    });
  }
  bool init() override {
    if (!path_.empty() && beforeInit_) {
      studioLayer_ = StudioLayer::create(path_);
      addChild(studioLayer_.get());
    }
    if (!BaseStepLayer::init()) return false;
    if (!path_.empty() && !beforeInit_) loadStudioLayer(path_);
    return true;
  }
  ~TestScreen() override {
    if (destroyed) *destroyed = true;
  }
  void touchEnd(eng::Widget* widget) override { released.push_back(widget ? widget->getName() : "?"); }
  bool onBack() override {
    ++backCalls;
    return baseBack ? BaseStepLayer::onBack() : backAnswer;
  }
  void setLoopSound(int id) { loopSoundId_ = id; }
  std::vector<std::string>& entries() { return entryButtons_; }

  std::vector<std::string> released;
  int backCalls = 0;
  bool backAnswer = true;
  bool baseBack = false;      // answer as the base does (keyBack)
  bool* destroyed = nullptr;  // set when the screen is destroyed

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  TestScreen() = default;
  std::string path_;
  bool beforeInit_ = false;
};

}  // namespace framework_test
