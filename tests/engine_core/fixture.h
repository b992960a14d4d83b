#pragma once
// Every test starts from an empty engine and leaves one behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "base/ref.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "engine_world.h"

namespace eng::testing {

constexpr float kDt = 1.f / 60;

// The shared reset (engine_world.h) before and after, and a count of live objects that must come
// back to where it started.
class EngineTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    liveAtStart_ = Ref::liveObjects();
    setLogSink([this](LogLevel level, const std::string& text) {
      if (level >= LogLevel::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override {
    world::EngineWorldTest::TearDown();
    EXPECT_EQ(Ref::liveObjects(), liveAtStart_) << "objects leaked by the test";
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(kDt);
  }
  std::vector<std::string> warnings;

 private:
  int64_t liveAtStart_ = 0;
};

// A node that writes its life call-ins into a shared journal.
class JournalNode : public Node {
 public:
  static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
    auto* n = createAutoreleased<JournalNode>();
    n->journal_ = journal;
    n->setName(name);
    return n;
  }
  void onEnter() override {
    note("enter");
    Node::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    note("enterDone");
    Node::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    Node::onExitTransitionDidStart();
    note("exitStart");
  }
  void onExit() override {
    Node::onExit();
    note("exit");
  }
  void cleanup() override {
    Node::cleanup();
    note("cleanup");
  }

 private:
  void note(const char* what) { journal_->push_back(std::string(what) + " " + getName()); }
  std::vector<std::string>* journal_ = nullptr;
};

// A scene holding one JournalNode, as every screen of the game does.
inline Scene* journalScene(std::vector<std::string>* journal, const std::string& name) {
  Scene* s = Scene::create();
  s->addChild(JournalNode::create(journal, name));
  return s;
}

}  // namespace eng::testing
