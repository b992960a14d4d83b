/*
 * Creates the overlay in order: base layer, studio scene, then the sound, which needs the loaded
 * scene. Only a base failure makes create() return null; a missing scene does not.
 */
#include "particleLayer.h"

#include <new>

#include "RegistHelp.h"
#include "base/log.h"

REGIST_SCREEN(particleLayer)

particleLayer* particleLayer::create() {
  auto* layer = new (std::nothrow) particleLayer();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool particleLayer::init() {
  if (!BaseStepLayer::init()) return false;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("particleLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty overlay: nothing to celebrate with, nothing broken
  }
  studioLayer_->playNodeSound("particle");
  return true;
}
