#include "particleLayer.h"

#include <new>

#include "RegistHelp.h"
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
