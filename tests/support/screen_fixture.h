#pragma once
// A clean world on a 640 x 960 frame running one scene, a scratch resource folder searched first
// (then the game's built resources) with a scratch writable folder, recorded audio, a system host
// that answers folder counts, and a scripted finger.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMVisibleRect.h"
#include "audio/audio_engine.h"
#include "base/ptr.h"
#include "built_game_files.h"
#include "common/files/FilePathUtil.h"
#include "common/systemfunction/NativeEntryPoints.h"
#include "core/engine.h"
#include "core/scene.h"
#include "events/event_dispatcher.h"
#include "frame_steps.h"
#include "game_world.h"
#include "physics/physics_world.h"
#include "platform/file_utils.h"
#include "platform/host_object.h"
#include "raster/image.h"

namespace screen_test {

// The system-function host: listAssetFiles answers from a table; the rest does nothing.
class FolderHost : public eng::HostObject {
 public:
  static eng::Ptr<FolderHost> make() {
    eng::Ptr<FolderHost> host(eng::createAutoreleased<FolderHost>());
    return host;
  }
  bool hasMethod(const std::string& name, const std::string& signature) const override {
    static const std::map<std::string, std::string> methods = {
        {"cacheMoreGame", "()V"},
        {"showMoreGame", "()V"},
        {"listAssetFiles", "(Ljava/lang/String;)I"},
        {"getSdCardPath", "()Ljava/lang/String;"},
        {"refreshDCIM", "(Ljava/lang/String;)V"},
        {"sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}};
    auto it = methods.find(name);
    return it != methods.end() && it->second == signature;
  }
  eng::HostValue call(const std::string& name, const std::string&,
                      const std::vector<eng::HostValue>& args) override {
    if (name == "getSdCardPath") return std::string();
    if (name != "listAssetFiles" || args.empty()) return eng::HostValue();
    auto it = counts.find(std::get<std::string>(args.at(0)));
    return int32_t(it == counts.end() ? 0 : it->second);
  }
  std::map<std::string, int> counts;
};

// A clean world (game_world.h) and the pieces a screen's test asks for; reset before and after.
class SceneWorldTest : public world::GameWorldTest, protected FrameSteps {
 protected:
  // Records what is played; the test reads the calls.
  static eng::RecordingAudioBackend* recordAudio() {
    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    eng::RecordingAudioBackend* recording = backend.get();
    eng::AudioEngine::get().setBackend(std::move(backend));
    return recording;
  }
  // The 640 x 960 frame every screen is laid out on.
  static void phoneFrame() {
    eng::Engine::get().setFrameSize(eng::Size(640, 960));
    CMVisibleRect::setupVisibleRect(640, 960);
  }
  // A new empty scene (with a physics world when asked), running after two frames.
  static eng::Ptr<eng::Scene> runEmptyScene(bool physics = false) {
    eng::Ptr<eng::Scene> made(physics ? eng::Scene::createWithPhysics() : eng::Scene::create());
    eng::Engine::get().runWithScene(made.get());
    step(2);
    return made;
  }
};

class ScreenTest : public SceneWorldTest {
 protected:
  void SetUp() override {
    audio = recordAudio();
    host = FolderHost::make();
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(host.get());
    phoneFrame();
    scene = runEmptyScene();
  }

  static bool gameResources() { return !BuiltGameFiles::gameFolder().empty(); }

  // A plain picture of that size under the scratch "android/" folder; returns its resource path.
  std::string picture(const std::string& path, int width, int height) {
    std::string full = files_.dir().write("android/" + path, "");
    eng::Image image(width, height);
    image.clear(240, 160, 60, 255);
    EXPECT_TRUE(image.save(full)) << path;
    return path;
  }
  void resource(const std::string& rel, const std::string& content) { files_.dir().write(rel, content); }

  // How often the effect started (the backend is given the full path).
  int effects(const std::string& path) const {
    int n = 0;
    for (auto& call : audio->callsOf("playEffect")) {
      const std::string& full = call.path;
      n += full.size() >= path.size() + 1 &&
           full.compare(full.size() - path.size(), path.size(), path) == 0 &&
           full[full.size() - path.size() - 1] == '/';
    }
    return n;
  }

  eng::Ptr<eng::Scene> scene;
  eng::Ptr<FolderHost> host;
  eng::RecordingAudioBackend* audio = nullptr;

 private:
  BuiltGameFiles files_;
};

}  // namespace screen_test
