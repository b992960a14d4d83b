/*
 * Starts the game and follows it in and out of the background. applicationDidFinishLaunching sets
 * up the view, layout, search paths, sound, adverts and mail texts before it runs the loading
 * scene, so that screens find them in place. Going to the background stops the animation and
 * pauses the music; coming back undoes both.
 */
#include "AppDelegate.h"

#include <cstdlib>
#include <ctime>

#include "AblumLayer.h"
#include "CMVisibleRect.h"
#include "GameSettings.h"
#include "LoadingLayer.h"
#include "audio/audio_engine.h"
#include "common/ads/AdsManager.h"
#include "common/framework/SoundPlayer.h"
#include "common/systemfunction/android/ToviSystemFunction.h"
#include "core/engine.h"
#include "core/scene.h"
#include "platform/file_utils.h"
#include "render/texture_cache.h"

eng::Application* eng::createGameApplication() { return new AppDelegate(); }

void AppDelegate::initSurfaceAttributes() {
  eng::SurfaceAttributes a;
  a.red = a.green = a.blue = a.alpha = 8;
  a.depth = 24;
  a.stencil = 8;  // the clipping nodes of the step screens need it
  a.multisample = 0;
  setSurfaceAttributes(a);
}

namespace {
eng::Scene* createFirstScene() {
  eng::Scene* scene = eng::Scene::create();
  if (scene) {
    // Without a loading layer the scene is still returned, only empty.
    if (auto* loading = LoadingLayer::create()) scene->addChild(loading);
  }
  return scene;
}
}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
  std::srand(unsigned(std::time(nullptr)));
  eng::Engine& engine = eng::Engine::get();
  // Has to come before setupVisibleRect, which fits the design area to the engine's frame. A view
  // that already exists is kept.
  if (!engine.hasView() && createViewHook) createViewHook(GameSettings::kWindowTitle);
  engine.setDisplayStats(false);
  engine.setAnimationInterval(1.f / 60);
  CMVisibleRect::setupVisibleRect(GameSettings::kDesignWidth, GameSettings::kDesignHeight);
  eng::FileUtils::get().setSearchPaths({GameSettings::kSceneSearchPath, GameSettings::kAssetSearchPath});

  SoundPlayer::getInstance()->initVolume();  // the home screen's switches, as last left
  AdsManager::getInstance()->preloadAllAds();
  ToviSystemFunction().cacheMoreGame();

  // Both are statics of AblumLayer, so setting them once here serves every later save and share.
  AblumLayer::mailTitle = GameSettings::kProductTitle;
  AblumLayer::mailcontent = GameSettings::kShareMailBody;

  // The large backgrounds decode on spare cores while the loading screen shows.
  eng::TextureCache::get().decodeLargeAhead();
  engine.runWithScene(createFirstScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  eng::Engine::get().stopAnimation();
  eng::AudioEngine::get().pauseBackgroundMusic();  // effects keep their state
}

void AppDelegate::applicationWillEnterForeground() {
  eng::Engine::get().startAnimation();
  eng::AudioEngine::get().resumeBackgroundMusic();
}
