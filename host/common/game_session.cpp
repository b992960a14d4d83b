#include "game_session.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "audio/audio_engine.h"
#include "base/log.h"
#include "base/ref.h"
#include "core/application.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "host_paths.h"
#include "language.h"
#include "node_finder.h"
#include "physics/physics_world.h"
#include "platform/file_utils.h"
#include "platform/storage.h"

namespace {
// The empty game: lets the hosts run before the game library has its application.
class EmptyApplication : public eng::Application {
 public:
  bool applicationDidFinishLaunching() override {
    eng::Engine::get().runWithScene(eng::Scene::create());
    return true;
  }
};
}  // namespace

// Weak stand-in, replaced by the game's own definition when the game library provides one.
__attribute__((weak)) eng::Application* eng::createGameApplication() { return new EmptyApplication(); }

namespace host {

GameSession::GameSession(const HostOptions& options, HostBridges& bridges)
    : options_(options), bridges_(bridges) {}

GameSession::~GameSession() { stop(); }

bool GameSession::start(std::string& error) {
  auto& files = eng::FileUtils::get();
  // A --resources folder that is not there is a mistyped option, not a game without pictures.
  std::error_code ec;
  if (!options_.resources.empty() && !std::filesystem::is_directory(options_.resources, ec)) {
    optionError_ = true;
    return error = "bad value '" + options_.resources + "' for --resources: no such folder", false;
  }
  std::string resources = resolveResourceRoot(options_.resources);
  // Without its scenes the game would run blank and end as if all went well.
  if (!hasGameScenes(resources)) {
    optionError_ = true;
    return error = "no game scenes in '" + resources +
                   "' (studio/*.csb); give the built resources with --resources DIR",
           false;
  }
  // A damaged install starts but cannot be played: refused, naming the first broken file.
  if (!checkResources(resources, error)) return optionError_ = true, false;
  files.setResourceRoot(resources);
  std::string language = applyLanguage(options_.language, !options_.headless, resources);
  if (!options_.data.empty()) {
    writable_ = options_.data;
  } else if (options_.headless) {
    writable_ = temporary_ = makeTemporaryFolder("zorvik-data-");
    if (writable_.empty()) return error = "cannot make a temporary data folder", false;
  }
  // Made absolute here, once: a relative --data must never be looked up among the resources.
  files.setWritablePath(writable_);
  writable_ = files.getWritablePath();
  if (writable_.empty())
    return error = "no data folder of this user's own: set HOME or give --data DIR", false;
  if (!std::filesystem::is_directory(writable_, ec)) {
    if (!options_.data.empty())  // --data naming a file is a bad option
      return optionError_ = true, error = "bad value '" + options_.data + "' for --data: not a folder", false;
    return error = "cannot create the data folder " + writable_, false;
  }
  // Writes killed half-way (a crash, a kill during a save) leave temporary files; ours go here.
  files.removeLeftoverTemporaries(writable_);
  std::string cache = files.getCachePath();
  if (cache.rfind(writable_, 0) != 0) files.removeLeftoverTemporaries(cache);
  eng::Storage::get().reload();  // the store lives in the writable folder just chosen
  if (options_.parentalGate) {
    if (!zorvikSetParentalGate) return optionError_ = true, error = "this build has no parental gate", false;
    zorvikSetParentalGate(*options_.parentalGate);
  }
  eng::AudioEngine::get().setMuted(options_.mute);

  eng::Engine& engine = eng::Engine::get();
  engine.setFrameSize(eng::Size(float(options_.deviceWidth), float(options_.deviceHeight)));

  app_.reset(eng::createGameApplication());
  if (!app_) return error = "the game made no application", false;
  app_->openUrlHook = [this](const std::string& url) { return bridges_.openUrl(url); };
  app_->createViewHook = [this](const std::string& title) {
    if (viewHook_ && !viewHook_(title)) return false;
    eng::Engine::get().setHasView(true);
    return true;
  };
  app_->initSurfaceAttributes();
  bridges_.registerWithGame();
  if (!app_->applicationDidFinishLaunching()) return error = "the game's launch call-in failed", false;
  localizeSearchPaths(language);
  if (options_.seed) std::srand(*options_.seed);
  started_ = true;

  optionError_ = true;
  if (options_.dev) {
    if (!zorvikOpenDeveloperList) return error = "this build has no developer screen list", false;
    zorvikOpenDeveloperList();
  }
  if (!options_.screen.empty()) {
    if (!zorvikOpenScreen) return error = "this build cannot open screens by name", false;
    if (!zorvikOpenScreen(options_.screen)) return error = "no screen named '" + options_.screen + "'", false;
  }
  optionError_ = false;
  return true;
}

void GameSession::beforeFrame() {
  // Each scene has its own world, so every new screen gets its outlines switched on.
  if (!options_.physicsDebug) return;
  if (eng::Scene* scene = sceneOnScreen(); scene && scene->getPhysicsWorld())
    scene->getPhysicsWorld()->setDebugDrawEnabled(true);
}

void GameSession::enterBackground() {
  if (!started_ || background_) return;
  background_ = true;
  eng::Engine::get().eventDispatcher().cancelAllTouches();
  app_->applicationDidEnterBackground();
}

void GameSession::enterForeground() {
  if (!started_ || !background_) return;
  background_ = false;
  app_->applicationWillEnterForeground();
}

void GameSession::stop() {
  if (app_) {
    eng::Storage::get().flush();
    eng::Engine::get().reset();
    eng::AutoreleasePool::current().drain();
    bridges_.unregisterFromGame();
    app_.reset();
  }
  started_ = false;
  removeFolder(temporary_);
  temporary_.clear();
}

}  // namespace host
