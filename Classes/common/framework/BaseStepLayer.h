#pragma once
// Base of every screen: the screen's editor scene (studioLayer_), a background that covers any
// aspect ratio, an optional high-resolution background, entry buttons that slide in once the screen
// has appeared, a pulsing Next button, the finger prompt, routing of every button release (global
// handlers first, then touchEnd), the back key, and the stop of a looping sound on destruction.
//
// A screen's init() calls BaseStepLayer::init() (the prompt is then the "hand.png" sprite), then
// loads its scene with loadStudioLayer("X.csb") (or creates a StudioLayer, adds it and stores it in
// studioLayer_ itself). A screen that loads its scene before BaseStepLayer::init() gets the scene's
// "finger" node as its prompt instead.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "common/component/DynObject.h"
#include "common/framework/StudioLayer.h"
#include "common/systemfunction/android/ToviSystemFunction.h"
#include "core/scene.h"
#include "ui/widget.h"

class BaseStepLayer : public eng::Layer, public DynObject {
 public:
  using BtnHandler = std::function<void(eng::Widget* widget)>;

  // What the back key does on a step screen; empty until the loading screen sets it.
  static std::function<bool()> keyBack;
  // Global button handlers by button name, taking precedence over touchEnd; made on first insertion.
  static std::map<std::string, BtnHandler>* clickBtns;

  static constexpr int kPromptZOrder = 300;
  static constexpr float kEntryButtonGap = 0.15f;  // seconds between two sliding entry buttons
  static constexpr float kEntryButtonTime = 1.1f;  // seconds of one slide

  bool init() override;
  ~BaseStepLayer() override;

  // Every button or check-box release no global handler takes; screens dispatch on the name.
  virtual void touchEnd(eng::Widget* /*widget*/) {}
  // keyBack() if set, else false (the press goes on to the next listener).
  virtual bool onBack();
  // Stops the prompt's hint and hides it, upright and opaque.
  virtual void stopPrompt();
  // The prompt stops what it did, stands at the world point `at` and bobs there, shown; nothing
  // without a prompt in the tree.
  void bobPromptAt(eng::Vec2 at);

  // Stores `handler` under `name`, replacing an earlier one; an empty handler changes nothing.
  static void insertBtnClick(const std::string& name, BtnHandler handler);
  // On frames whose larger side is 2048 pixels or more: the node's picture with `suffix` before the
  // extension, if that file exists, laid over it at scale 0.5.
  void changeHDPic(const std::string& nodeName, const std::string& suffix);

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  StudioLayer* getStudioLayer() const { return studioLayer_.get(); }
  // The scene's node of that name (the first found depth-first), or null.
  eng::Node* node(const std::string& name) const;
  // While held, no touch, key or tilt reaches the game (scripted animations). The screen holds at
  // most one of the dispatcher's counted holds and gives it back when it leaves the stage.
  void holdInput(bool held);
  bool isHoldingInput() const { return holdingInput_; }
  eng::Node* getPrompt() const { return prompt_.get(); }
  const std::vector<std::string>& getEntryButtons() const { return entryButtons_; }
  int getLoopSoundId() const { return loopSoundId_; }

 protected:
  BaseStepLayer() = default;
  // Creates the StudioLayer of `path`, adds it as a child and keeps it in studioLayer_ (replacing
  // an earlier one); returns it, or null when it could not be made.
  StudioLayer* loadStudioLayer(const std::string& path);
  // The routing handler installed as the studio layer's button callback.
  void routeButton(eng::Widget* widget);

  eng::Ptr<StudioLayer> studioLayer_;
  eng::Ptr<eng::Node> prompt_;
  ToviSystemFunction systemFunction_;
  // A looping effect this screen started (SoundPlayer::playEffectLoop); stopped on destruction.
  int loopSoundId_ = -1;
  // Buttons hidden on entry that slide in after the entry transition.
  std::vector<std::string> entryButtons_{"btn_home"};

 public:
  // Scales the background "bg" up to cover the visible area (again after the frame changed size).
  void fitBackground();

 private:
  void slideInEntryButtons();
  void animateNextButton();

  bool backRegistered_ = false;
  bool holdingInput_ = false;
};
