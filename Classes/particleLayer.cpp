/*
 * Shows a celebration scene with its sound, and times it by a food node's growth.
 */
#include "particleLayer.h"

#include <new>
#include <utility>

#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"

REGIST_SCREEN(particleLayer)

particleLayer* particleLayer::create() { return eng::createAutoreleased<particleLayer>(); }

bool particleLayer::init() {
  if (!BaseStepLayer::init()) return false;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("particleLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty overlay: nothing to celebrate with, nothing broken
  }
  studioLayer_->playNodeSound("particle");
  return true;
}

void particleLayer::celebrate(eng::Node* screen, eng::Node* food, float seconds, float scale, float wait,
                              std::function<void()> then, int z) {
  if (!screen || !food) return;
  // The whole sequence runs on the food, so stopping its actions also drops the overlay and
  // callback still to come. With seconds 0.5 and wait 2, the overlay appears at 0.5 and `then`
  // runs at 2.5. The screen is held as a plain pointer and must outlive the growth.
  food->runAction(eng::sequence({eng::scaleTo(seconds, scale), eng::call([screen, z] {
                                   if (particleLayer* party = create()) screen->addChild(party, z);
                                 }),
                                 eng::delay(wait), eng::call(std::move(then))}));
}
