#pragma once
// Base of every interactive component: named events to keyed listeners, sub-components, timers
// that run only while the owner's screen is on (after its entry transition), an optional sound
// from the owner's "Audio" node, and an optional touch listener.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ptr.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DynAny.h"
#include "common/component/DynObject.h"
#include "common/component/OperateListner.h"
#include "core/component.h"
#include "core/scheduler.h"
#include "events/event_dispatcher.h"

namespace eng {
class AudioComponent;
class EventDispatcher;
class Listener;
class Node;
class Scheduler;
}  // namespace eng

class VexComponent : public eng::Component, public DynObject {
  DYN_DECLARE_CLASS(VexComponent)
  using TimerFn = std::function<void(float)>;
  using ListenerList = std::vector<eng::Ptr<OperateListner>>;

  ~VexComponent() override;
  bool init() override;

  void setEnabled(bool enabled) override;
  void onAdd() override;
  void onRemove() override;

  // Driven by the private life node: the owner's screen finished entering / starts leaving.
  virtual void onResume();
  virtual void onPause();
  bool isRunning() const { return running_; }

  // Re-registers the touch listener with a fixed priority instead of the scene-graph order.
  virtual void setTouchPorit(int priority);
  void setDispatche(eng::EventDispatcher* dispatcher);
  eng::EventDispatcher* getDispatche() const { return dispatcher_.get(); }
  void setScheduler(eng::Scheduler* scheduler);
  eng::Scheduler* getScheduler() const { return scheduler_.get(); }
  eng::Listener* getTouchListener() const { return touchListener_.get(); }

  // --- events ---------------------------------------------------------------------------
  virtual OperateListner* addListners(const std::string& key, OperateListner::CallBack callBack);
  virtual void addListners(OperateListner* listener);
  virtual void removeListner(OperateListner* listener, bool all = false);
  virtual void removeListner(const std::string& key, bool all = false);
  virtual void dispatcherEvent(const std::string& key);
  virtual void dispatcherEventWithData(const std::string& key, const DynAny& data);
  // The current subscriptions, or null while there are none.
  const ListenerList* getListners() const { return listeners_.get(); }

  // --- sub-components ---------------------------------------------------------------------
  // Only VexComponents are taken; a name already used is ignored.
  void addComponent(eng::Component* component);
  VexComponent* getComponent(const std::string& name) const;
  // Drops the sub-component and detaches it from the owner.
  void removeComponent(VexComponent* component);

  // --- timers (on this component's scheduler; paused while not running) -------------------
  void schedule(TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key);
  void schedule(TimerFn fn, float interval, const std::string& key);
  void scheduleOnce(TimerFn fn, float delay, const std::string& key);
  void unSchedule(const std::string& key);
  bool isSchedule(const std::string& key) const;
  void pauseTimers();
  void resumeTimers();

  // --- sound (the owner's "Audio" node; all do nothing without one) ------------------------
  void playSound();
  void pauseSound();
  void stopSound();
  void changeSound(const std::string& path);
  bool hasSound() const { return bool(sound_); }
  int getSoundId() const { return soundId_; }

 protected:
  VexComponent();
  // The touch listener this component uses; none in the base.
  virtual eng::Listener* createLis() { return nullptr; }
  eng::Node* getLifeNode() const { return lifeNode_.get(); }

 private:
  void findSound();
  // Our timers' scheduler target. Not `this`: the engine pauses and resumes a node's components
  // (by their address) with the node itself, while our timers must wait for the entry transition.
  void* timerTarget() const { return const_cast<char*>(&timerTag_); }

  eng::Ptr<eng::Listener> touchListener_;
  eng::Ptr<eng::EventDispatcher> dispatcher_;
  eng::Ptr<eng::Scheduler> scheduler_;
  // The dispatcher the touch listener is registered with: the one current when it was registered,
  // which setDispatche may since have replaced.
  eng::Ptr<eng::EventDispatcher> listenerHome_;
  eng::Ptr<eng::Node> lifeNode_;
  std::unique_ptr<std::unordered_map<std::string, eng::Ptr<VexComponent>>> subComponents_;
  std::unique_ptr<ListenerList> listeners_;
  bool running_ = false;
  bool loopPlaying_ = false;
  eng::Ptr<eng::AudioComponent> sound_;  // the "Audio" component of the owner's "Audio" node
  int soundId_ = -1;
  bool fixedPriority_ = false;
  char timerTag_ = 0;
};
