#pragma once
// The game's advert gate: the loading card (tent, girl, foods, logo, loading bar) over everything,
// for at most 3 s unless an advert is showing.
#include <functional>

#include "base/ptr.h"
#include "common/ads/AdLoadingLayerBase.h"

class StudioLayer;

class Vex_adLoadingLayer : public AdLoadingLayerBase {
 public:
  static Vex_adLoadingLayer* create();
  bool init() override;

  // How the game opens a gate: nothing while a full-screen advert is on screen; otherwise the gate
  // comes up in the next frame over the running scene (z 9999) asking for an interstitial. Returns
  // whether a gate was asked for.
  static bool openGate();
  // What becomes of the continuation when no gate opens (a full-screen advert is showing).
  enum class WhenNoGate {
    Drop,  // none is left behind: the screen stays usable, or the question was asked for nothing
    Keep,  // stays stored: the gate that showed the advert runs it when the advert closes
  };
  // Stores `next` as the gate's continuation and opens a gate. Returns openGate().
  static bool moveOnThroughGate(std::function<void()> next, WhenNoGate whenNoGate = WhenNoGate::Drop);

  static constexpr float kMaxWait = 3.0f;  // seconds before the game goes on without an advert

  StudioLayer* getStudioLayer() const { return studio_.get(); }

 private:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  Vex_adLoadingLayer() = default;
  void showWholeCard();
  void floatBigFoods();
  void fillLoadingBar();

  eng::Ptr<StudioLayer> studio_;
};
