// Component events: dispatch order, re-entrant callbacks, payloads, timers and the sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/audio_engine.h"
#include "common/component/TouchNodeComponent.h"
#include "component_fixture.h"
#include "core/transition.h"
#include "scenefile/audio_component.h"

namespace {

// Drives VexComponent through its public calls and checks its listeners, sub-components, timers
// and sound. The fixture puts one component on a box at (200, 200). Listeners made by record
// append their tags to the shared calls vector, so a test dispatches a key, compares the vector
// and clears it before the next round. The touch tests send touches through a dispatcher and read
// an EventLog, while the timer test advances frames across a scene change. ComponentSoundTest
// reuses the fixture but builds the owner in another order and reads the recording audio back end.
class VexComponentTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    component = eng::createAutoreleased<VexComponent>();
    owner = addBox({200, 200});
    owner->addComponent(component);
  }
  // A listener on `key` that appends `tag` to `calls`.
  OperateListner* record(const std::string& key, const std::string& tag) {
    // The callback holds its own copy of the tag, so it stays valid after record returns. The
    // returned pointer lets a test disable, remove or inspect this listener later.
    return component->addListners(key, [this, tag](VexComponent*, OperateListner*) { calls.push_back(tag); });
  }

  // A borrowed pointer: the component is created autoreleased, and being attached to the owner is
  // what keeps it alive across frames.
  VexComponent* component = nullptr;
  eng::Node* owner = nullptr;
  // The tags in the order the callbacks ran. It grows over several dispatches until a test clears
  // it.
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(VexComponentTest, SameKeyInOrderAndKeysMatchExactly) {
  // The three keys differ only in case or in a trailing character. A match that ignored case or
  // compared only the beginning would let "lower" or "longer" into the expected pair.
  record("ComponentTouchEnd", "first");
  record("componentTouchEnd", "lower");
  record("ComponentTouchEnd2", "longer");
  record("ComponentTouchEnd", "second");
  component->dispatcherEvent("ComponentTouchEnd");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  component->dispatcherEvent("ComponentTouch");  // a prefix is not the key
  EXPECT_TRUE(calls.empty());
}

TEST_F(VexComponentTest, CallbacksMayRemoveListenersDuringDispatch) {
  // Declared before the first callback and captured by reference, because it gets its value only
  // once the second listener is registered. The dispatch runs while both locals still exist.
  OperateListner* later = nullptr;
  component->addListners("k", [&](VexComponent* sender, OperateListner* self) {
    calls.push_back("self-remover");
    sender->removeListner(self);
    sender->removeListner(later);  // removed, but still called in this dispatch
  });
  later = record("k", "later");
  component->dispatcherEvent("k");
  EXPECT_EQ(calls, (std::vector<std::string>{"self-remover", "later"}));
  EXPECT_EQ(component->getListners(), nullptr);  // both gone: the list is deleted
  // Adding after the list was deleted has to build a new one. The next dispatch then reaches "new"
  // alone, which shows that neither removed listener came back.
  record("k", "new");
  ASSERT_NE(component->getListners(), nullptr);
  calls.clear();
  component->dispatcherEvent("k");
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

TEST_F(VexComponentTest, DisablingInACallbackFinishesThisDispatchOnly) {
  OperateListner* skipped = nullptr;
  // Only the first dispatch disables anything. Without this flag the callback would switch the
  // component off again after the test has enabled it.
  bool first = true;
  component->addListners("k", [&](VexComponent* sender, OperateListner*) {
    calls.push_back("disabler");
    if (!first) return;
    first = false;
    // The two switches act at different times. A dispatch under way ignores the component's own
    // flag and still reaches "last", but looks at each listener's flag when its turn comes, so
    // "skipped" is passed over at once.
    sender->setEnabled(false);
    skipped->setEnable(false);
  });
  skipped = record("k", "skipped");
  record("k", "last");
  component->dispatcherEvent("k");
  EXPECT_EQ(calls, (std::vector<std::string>{"disabler", "last"}));
  calls.clear();
  // The component's flag is read when a dispatch starts, so this one calls nobody.
  component->dispatcherEvent("k");
  EXPECT_TRUE(calls.empty());

  component->setEnabled(true);
  component->dispatcherEvent("k");  // the cleared listener stays listed but is skipped
  EXPECT_EQ(calls, (std::vector<std::string>{"disabler", "last"}));
  calls.clear();
  // An enabled listener returns to its old place between the other two, not to the end, because it
  // never left the list.
  skipped->setEnable(true);
  component->dispatcherEvent("k");
  EXPECT_EQ(calls, (std::vector<std::string>{"disabler", "skipped", "last"}));
}

TEST_F(VexComponentTest, PayloadStaysWithEachCalledListener) {
  OperateListner* moveA = record("move", "a");
  OperateListner* moveB = record("move", "b");
  OperateListner* end = record("end", "end");
  // The payload is stored on the listener and read from there after the dispatch. This int has to
  // survive the two "move" dispatches that follow.
  component->dispatcherEventWithData("end", DynAny(3));
  component->dispatcherEventWithData("move", DynAny(eng::Vec2(5, 6)));
  EXPECT_EQ(moveA->data.value<eng::Vec2>(), eng::Vec2(5, 6));
  EXPECT_EQ(moveB->data.value<eng::Vec2>(), eng::Vec2(5, 6));
  EXPECT_EQ(end->data.value<int>(), 3);  // other keys keep their last payload
  // An empty payload replaces the earlier vector, so a listener does not see (5, 6) again from the
  // previous dispatch.
  component->dispatcherEventWithData("move", DynAny());
  EXPECT_TRUE(moveA->data.empty());
  EXPECT_EQ(end->data.value<int>(), 3);
}

TEST_F(VexComponentTest, RemovingByKeyOneOrAll) {
  record("a", "1");
  record("a", "2");
  record("b", "3");
  // With false only the first match goes: of "1" and "2" the older one is removed and "2" still
  // answers.
  component->removeListner(std::string("a"), false);
  component->dispatcherEvent("a");
  EXPECT_EQ(calls, (std::vector<std::string>{"2"}));
  // With true each remaining listener of the key goes. Once "b" is gone too, nothing is left and
  // the list itself is null.
  component->removeListner(std::string("a"), true);
  component->removeListner(std::string("b"), true);
  EXPECT_EQ(component->getListners(), nullptr);
}

TEST_F(VexComponentTest, DisablingReachesSubComponentsAndTheTouchListener) {
  auto* tap = eng::createAutoreleased<TouchNodeComponent>();
  component->addComponent(tap);
  component->addComponent(eng::createAutoreleased<TouchNodeComponent>());  // same name: ignored
  component->addComponent(eng::Component::create());                       // not a component of ours: ignored
  // The first component of a name wins: the second one neither replaces it nor is stored beside
  // it.
  EXPECT_EQ(component->getComponent("TouchNodeComponent"), tap);
  EXPECT_EQ(owner->getComponent("TouchNodeComponent"), tap);  // attached to the same owner
  ASSERT_NE(tap->getTouchListener(), nullptr);

  component->setEnabled(false);
  EXPECT_FALSE(tap->isEnabled());
  // The touch listener needs its own check, because touches arrive through the dispatcher and not
  // through the parent component.
  EXPECT_FALSE(tap->getTouchListener()->isEnabled());
  EventLog log;
  log.listen(tap);
  events().touchBegan(1, {200, 200});
  events().touchEnded(1, {200, 200});
  EXPECT_TRUE(log.entries.empty());

  // Enabling the parent undoes both switches. The same touch pair that was silent before now gives
  // one began and one end event.
  component->setEnabled(true);
  events().touchBegan(1, {200, 200});
  events().touchEnded(1, {200, 200});
  EXPECT_EQ(log.keys(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchEnd"}));
}

TEST_F(VexComponentTest, RemovedSubComponentLeavesTheOwner) {
  auto* tap = eng::createAutoreleased<TouchNodeComponent>();
  component->addComponent(tap);
  // Holds a reference across the removal, so that the component can still be asked for its owner
  // afterwards.
  eng::Ptr<TouchNodeComponent> keep(tap);
  component->removeComponent(tap);
  EXPECT_EQ(component->getComponent("TouchNodeComponent"), nullptr);
  EXPECT_EQ(owner->getComponent("TouchNodeComponent"), nullptr);
  EXPECT_EQ(tap->getOwner(), nullptr);
  // Attached later, a sub-component follows its parent onto the owner.
  auto* late = eng::createAutoreleased<VexComponent>();
  auto* sub = eng::createAutoreleased<TouchNodeComponent>();
  late->addComponent(sub);
  EXPECT_EQ(sub->getOwner(), nullptr);
  eng::Node* other = addBox({400, 400});
  other->addComponent(late);
  EXPECT_EQ(sub->getOwner(), other);
  other->removeComponent(late);  // detaching the parent detaches its sub-components
  EXPECT_EQ(sub->getOwner(), nullptr);
}

TEST_F(SceneFixture, AComponentTakesTouchesFromItsOwnDispatcherAndLeavesItWhenDestroyed) {
  eng::Ptr<eng::EventDispatcher> own(eng::createAutoreleased<eng::EventDispatcher>());
  // Taken before the test creates a component, so later comparisons count only the listeners this
  // test adds to the engine's dispatcher.
  const size_t globalBefore = events().listenerCount();
  eng::Node* box = addBox({300, 300});
  auto* tap = eng::createAutoreleased<TouchNodeComponent>();
  // The dispatcher is chosen before the component is attached, so its listener goes to this one
  // and the engine's count stays unchanged.
  tap->setDispatche(own.get());
  box->addComponent(tap);
  EventLog log;
  log.listen(tap);
  events().touchBegan(1, {300, 300});
  events().touchEnded(1, {300, 300});
  EXPECT_TRUE(log.entries.empty());
  own->touchBegan(1, {300, 300});
  own->touchEnded(1, {300, 300});
  EXPECT_EQ(log.keys(), (std::vector<std::string>{"ComponentTouchBegan", "ComponentTouchEnd"}));
  EXPECT_EQ(events().listenerCount(), globalBefore);

  // Registered with the engine's dispatcher, then switched: destroying it still takes the listener
  // out of the dispatcher that holds it, so no touch can reach a dead component.
  eng::Node* other = addBox({100, 100});
  auto* late = eng::createAutoreleased<TouchNodeComponent>();
  ASSERT_TRUE(other->addComponent(late));
  late->setTouchPorit(-3);
  // One more than at the start, from this component alone: the first one listens on its own
  // dispatcher.
  EXPECT_EQ(events().listenerCount(), globalBefore + 1);
  late->setDispatche(own.get());
  other->removeComponent(late);
  step(1);  // the autorelease pool lets it go
  EXPECT_EQ(events().listenerCount(), globalBefore);
  events().touchBegan(1, {100, 100});
  events().touchEnded(1, {100, 100});
}

// A screen builds its nodes and components while the transition to it is still playing.
TEST_F(SceneFixture, TimersWaitForTheEntryTransition) {
  eng::Ptr<eng::Scene> next = eng::Scene::create();
  // The last argument puts the box into the next scene instead of the running one.
  eng::Node* node = addBox({100, 100}, 0, next.get());
  auto* component = eng::createAutoreleased<VexComponent>();
  node->addComponent(component);
  int fired = 0;
  component->scheduleOnce([&](float) { ++fired; }, 0.1f, "once");
  // Five times the 0.1 s delay passes, so a timer that counted time off stage would have fired.
  run(0.5f);  // not yet on any running scene
  EXPECT_EQ(fired, 0);

  eng::Engine::get().replaceScene(
      eng::TransitionScene::create(eng::TransitionScene::Kind::Fade, 1.f, next.get()));
  step(1);
  ASSERT_TRUE(eng::Engine::get().isInTransition());
  // The fade lasts 1 s, so at 0.8 s the new scene is still entering and the timer has to wait.
  run(0.8f);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(component->isRunning());
  // The limit of 120 steps turns a transition that does not end into a failed assertion instead of
  // an endless loop.
  for (int i = 0; i < 120 && eng::Engine::get().isInTransition(); ++i) step(1);
  ASSERT_FALSE(eng::Engine::get().isInTransition());
  EXPECT_TRUE(component->isRunning());
  // Twice the delay, counted from the end of the transition. A count of exactly one also shows
  // that the timer does not repeat.
  run(0.2f);
  EXPECT_EQ(fired, 1);
}

namespace {

class ComponentSoundTest : public VexComponentTest {
 protected:
  void SetUp() override {
    // The sound must exist for the audio engine to hand it to its back end.
    soundFile = std::filesystem::path(::testing::TempDir()) / "component_loop.wav";
    // The stream is a temporary, so it is closed and the bytes are on disk when this statement
    // ends.
    std::ofstream(soundFile) << "RIFF";
    // Not VexComponentTest's own: the owner gets its Audio node before the component comes.
    SceneFixture::SetUp();  // NOLINT(bugprone-parent-virtual-call)
    owner = addBox({200, 200});
    eng::Node* audioNode = eng::Node::create();
    audioNode->setName("Audio");
    eng::Node* holder = eng::Node::create();  // found at any depth
    holder->addChild(audioNode);
    owner->addChild(holder);
    audioNode->addComponent(eng::AudioComponent::create(soundFile.string(), true, 1));
    component = eng::createAutoreleased<VexComponent>();
    owner->addComponent(component);
  }
  // Hides the calls vector of the base fixture: in the sound tests this name means the recorded
  // back-end calls of one operation.
  std::vector<eng::RecordingAudioBackend::Call> calls(const std::string& op) {
    return eng::AudioEngine::get().recording()->callsOf(op);
  }
  std::filesystem::path soundFile;
};

}  // namespace

TEST_F(ComponentSoundTest, LoopingSoundStartsOnceAndResumesAfterPause) {
  ASSERT_TRUE(component->hasSound());
  component->playSound();
  // Playing while the sound already runs must not start a second copy, which would leave two loops
  // with only one id to stop them by.
  component->playSound();
  ASSERT_EQ(calls("playEffect").size(), 1u);
  int id = component->getSoundId();
  EXPECT_EQ(calls("playEffect")[0].id, id);
  EXPECT_TRUE(calls("playEffect")[0].loop);

  component->pauseSound();
  // After a pause, play resumes the copy with the same id, so the playEffect count stays at one.
  component->playSound();
  EXPECT_EQ(calls("playEffect").size(), 1u);
  ASSERT_EQ(calls("pauseEffect").size(), 1u);
  ASSERT_EQ(calls("resumeEffect").size(), 1u);
  EXPECT_EQ(calls("resumeEffect")[0].id, id);

  component->stopSound();
  // An id of -1 means that no copy is held. The next play therefore starts a new one instead of
  // resuming.
  EXPECT_EQ(component->getSoundId(), -1);
  component->playSound();  // stopped: a new copy
  EXPECT_EQ(calls("playEffect").size(), 2u);
}

TEST_F(VexComponentTest, SoundCallsWithoutAnAudioNodeDoNothing) {
  eng::AudioEngine::get().setBackend(nullptr);
  // This owner has no node named "Audio" below it, so the three calls that follow must return
  // before they reach the back end.
  EXPECT_FALSE(component->hasSound());
  component->playSound();
  component->pauseSound();
  component->stopSound();
  EXPECT_TRUE(eng::AudioEngine::get().recording()->callsOf("playEffect").empty());
  EXPECT_TRUE(eng::AudioEngine::get().recording()->callsOf("stopEffect").empty());
}
