#pragma once
// Shared pieces of the launch tests: a scriptable host object, a log recorder, a scratch folder and
// a clean engine per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_engine.h"
#include "base/log.h"
#include "base/ptr.h"
#include "platform/host_object.h"

namespace launch_test {

// Answers every method of its table; records each call as "name args" (formatHostCall).
class FakeHost : public eng::HostObject {
 public:
  using Key = std::pair<std::string, std::string>;

  static eng::Ptr<FakeHost> make(const std::vector<Key>& methods) {
    eng::Ptr<FakeHost> host(eng::createAutoreleased<FakeHost>());
    for (const Key& m : methods) host->answers[m] = eng::HostValue();
    return host;
  }
  static eng::Ptr<FakeHost> adsHost();
  static eng::Ptr<FakeHost> systemHost();
  static eng::Ptr<FakeHost> permissionHost();

  bool hasMethod(const std::string& name, const std::string& signature) const override {
    return answers.count({name, signature}) != 0;
  }
  eng::HostValue call(const std::string& name, const std::string& signature,
                      const std::vector<eng::HostValue>& args) override {
    calls.push_back(eng::formatHostCall(name, args));
    if (sharedLog) sharedLog->push_back(calls.back());
    rawArgs.push_back(args);
    return answers[{name, signature}];
  }

  std::map<Key, eng::HostValue> answers;
  std::vector<std::string> calls;  // "host name args"
  std::vector<std::vector<eng::HostValue>> rawArgs;
  std::vector<std::string>* sharedLog = nullptr;  // several hosts' calls in one order
};

inline const std::vector<FakeHost::Key>& adsMethods() {
  static const std::vector<FakeHost::Key> m = {{"preLoadAds", "(I)V"},   {"showAds", "(I)Z"},
                                               {"setVisible", "(IZ)V"},  {"isFullScreenShowing", "()Z"},
                                               {"setAutoShow", "(IZ)V"}, {"isAutoShow", "(I)Z"},
                                               {"remove", "(I)V"},       {"isPreloaded", "(I)Z"},
                                               {"setLayout", "(II)V"},   {"destroy", "()V"}};
  return m;
}

inline const std::vector<FakeHost::Key>& systemMethods() {
  static const std::vector<FakeHost::Key> m = {
      {"cacheMoreGame", "()V"},
      {"showMoreGame", "()V"},
      {"listAssetFiles", "(Ljava/lang/String;)I"},
      {"getSdCardPath", "()Ljava/lang/String;"},
      {"refreshDCIM", "(Ljava/lang/String;)V"},
      {"sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}};
  return m;
}

inline eng::Ptr<FakeHost> FakeHost::adsHost() { return make(adsMethods()); }
inline eng::Ptr<FakeHost> FakeHost::systemHost() { return make(systemMethods()); }
inline eng::Ptr<FakeHost> FakeHost::permissionHost() {
  return make({{"requestRuntimePermissions", "(IJ)V"}});
}

// Collects log lines as "level text" while alive.
class LogCapture {
 public:
  LogCapture() {
    eng::setLogSink([this](eng::LogLevel level, const std::string& text) {
      lines.push_back(std::string(eng::logLevelName(level)) + " " + text);
    });
  }
  ~LogCapture() { eng::setLogSink({}); }
  bool has(const std::string& line) const {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

// A fresh folder removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("zorvik_launch_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Installs a recording audio back end and returns it (owned by the audio engine).
inline eng::RecordingAudioBackend* recordAudio() {
  auto backend = std::make_unique<eng::RecordingAudioBackend>();
  eng::RecordingAudioBackend* raw = backend.get();
  eng::AudioEngine::get().setBackend(std::move(backend));
  return raw;
}

// The effect and music paths the back end was asked to play, in order ("effect X", "music X").
inline std::vector<std::string> played(const eng::RecordingAudioBackend* audio) {
  std::vector<std::string> out;
  for (const auto& c : audio->calls) {
    if (c.op == "playEffect") out.push_back("effect " + std::filesystem::path(c.path).filename().string());
    if (c.op == "playMusic") out.push_back("music " + std::filesystem::path(c.path).filename().string());
  }
  return out;
}

}  // namespace launch_test
