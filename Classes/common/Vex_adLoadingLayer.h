#pragma once
// The game's advert gate: the loading card (tent, girl, foods, logo, loading bar) over everything,
// for at most 3 s unless an advert is showing.
#include <functional>

#include "AdLoadingLayerBase.h"
#include "base/ptr.h"

class StudioLayer;

class Vex_adLoadingLayer : public AdLoadingLayerBase {
 public:
  static Vex_adLoadingLayer* create();
  bool init() override;

  // How the game opens a gate: nothing while a full-screen advert is on screen; otherwise the gate
  // comes up in the next frame over the running scene (z 9999) asking for an interstitial. Returns
  // whether a gate was asked for.
  static bool openGate();
  // Stores `next` as the gate's continuation and opens a gate; when none opens (a full-screen
  // advert is showing) the continuation is dropped, so none is left behind. Returns openGate().
  static bool moveOnThroughGate(std::function<void()> next);

  StudioLayer* getStudioLayer() const { return studio_.get(); }

 private:
  Vex_adLoadingLayer() = default;
  void showWholeCard();
  void floatBigFoods();
  void fillLoadingBar();

  eng::Ptr<StudioLayer> studio_;
};
