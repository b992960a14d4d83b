// The "Audio" component of a scene file plays through the audio engine with its own loop and volume.
#include "scenefile/audio_component.h"

#include <gtest/gtest.h>

#include "audio/audio_engine.h"
#include "core/engine.h"
#include "core/scene.h"
#include "engine_world.h"
#include "platform/file_utils.h"
#include "scene_test_util.h"
#include "scenefile/scene_reader.h"
#include "temp_dir.h"

using namespace eng;

namespace {

class AudioComponentTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    res.write("android/sound/pour.mp3", "x");
    FileUtils::get().setResourceRoot(res.path());
    FileUtils::get().setSearchPaths({"android/"});
    rec = AudioEngine::get().recording();
  }
  TempDir res;
  RecordingAudioBackend* rec = nullptr;
};

TEST_F(AudioComponentTest, PlaysItsSoundWithItsLoopAndVolumeAndStopsIt) {
  SceneFile f = SceneReader::loadFromJsonText(R"({"root": {"type": "node", "name": "root", "children": [
      {"type": "node", "name": "Audio", "components": [
        {"type": "Audio", "file": "sound/pour.mp3", "loop": true, "volume": 0.4}]}]}})",
                                              "audio");
  ASSERT_TRUE(f.root);
  auto* audio = dynamic_cast<AudioComponent*>(scenetest::find(f.root.get(), "Audio")->getComponent("Audio"));
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->isAutoPlay());
  int id = audio->play();
  EXPECT_EQ(audio->getLastId(), id);
  audio->play(false);  // the loop flag can be overridden per play
  audio->stop();
  auto plays = rec->callsOf("playEffect");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].path, res.path() + "android/sound/pour.mp3");
  EXPECT_TRUE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].value, 0.4f);
  EXPECT_FALSE(plays[1].loop);
  ASSERT_EQ(rec->callsOf("stopEffect").size(), 1u);
  EXPECT_EQ(rec->callsOf("stopEffect")[0].id, plays[1].id);
  audio->stop();  // nothing more to stop
  EXPECT_EQ(rec->callsOf("stopEffect").size(), 1u);
}

TEST_F(AudioComponentTest, AutoPlayStartsWhenTheNodeEntersARunningScene) {
  SceneFile f = SceneReader::loadFromJsonText(R"({"root": {"type": "node", "name": "root", "components": [
      {"type": "Audio", "file": "sound/pour.mp3", "autoPlay": true}]}})",
                                              "auto");
  ASSERT_TRUE(f.root);
  EXPECT_TRUE(rec->callsOf("playEffect").empty());  // loading alone plays nothing
  Engine::get().reset();
  Scene* scene = Scene::create();
  scene->addChild(f.root.get());
  Engine::get().runWithScene(scene);
  Engine::get().frame(1.f / 60);
  EXPECT_EQ(rec->callsOf("playEffect").size(), 1u);
  // Without a file, playing is a no-op rather than a call with an empty path.
  EXPECT_EQ(AudioComponent::create()->play(), -1);
  EXPECT_EQ(rec->callsOf("playEffect").size(), 1u);
}

}  // namespace
