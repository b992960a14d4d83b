/*
 * Ties a component to its owner node. init takes the engine's dispatcher and scheduler and creates
 * a life node; onAdd hangs that node under the owner, and its enter and exit callbacks then let
 * the timers run or hold them. A subclass can supply a touch listener through createLis and turn
 * touches into keyed events, which go to a snapshot of the subscribers. Sub-components follow
 * their parent when it is enabled, added or removed. init has to come before onAdd, which hangs
 * the life node only if it exists.
 */
#include "common/component/VexComponent.h"

#include <algorithm>

#include "audio/audio_engine.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/scheduler.h"
#include "events/event_dispatcher.h"
#include "scenefile/audio_component.h"

DYN_IMPLEMENT_CLASS(VexComponent)

namespace {

// Depth first: a child's whole subtree is searched before its next sibling, and the start node
// itself is not tested. With several matches the first one in that order wins.
eng::Node* findDescendantByName(eng::Node* node, const std::string& name) {
  for (eng::Node* child : node->getChildren()) {
    if (child->getName() == name) return child;
    if (eng::Node* found = findDescendantByName(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

VexComponent::VexComponent() = default;

VexComponent::~VexComponent() {
  // The timer functions may capture this component, so none may stay scheduled after it is gone.
  if (scheduler_) scheduler_->unscheduleAllForTarget(timerTarget());
  // The dispatcher holds the listener, whose callbacks point at us: take it out whatever its
  // priority kind, so no touch reaches a dead component.
  if (touchListener_ && listenerHome_ && touchListener_->isRegistered())
    listenerHome_->removeListener(touchListener_.get());
  // Someone else may still hold the life node, so its callbacks, which capture this component, are
  // cleared before it is detached.
  if (lifeNode_) {
    lifeNode_->setOnEnterTransitionDidFinishCallback(nullptr);
    lifeNode_->setOnExitTransitionDidStartCallback(nullptr);
    if (lifeNode_->getParent()) lifeNode_->removeFromParent();
  }
}

bool VexComponent::init() {
  dispatcher_ = &eng::Engine::get().eventDispatcher();
  scheduler_ = &eng::Engine::get().scheduler();
  lifeNode_ = eng::Node::create();
  if (!lifeNode_) return false;
  lifeNode_->setOnEnterTransitionDidFinishCallback([this] { onResume(); });
  lifeNode_->setOnExitTransitionDidStartCallback([this] { onPause(); });
  // The class name is the default name and so the default key among sub-components: two of the
  // same class under one parent need different names, or the second is ignored.
  setName(getClassInfo()->className);
  return true;
}

// Overwrites the state of each sub-component: one that was disabled on its own is enabled again
// together with its parent.
void VexComponent::setEnabled(bool enabled) {
  eng::Component::setEnabled(enabled);
  if (touchListener_) touchListener_->setEnabled(enabled);
  if (subComponents_) {
    for (auto& [name, sub] : *subComponents_) sub->setEnabled(enabled);
  }
}

void VexComponent::onAdd() {
  eng::Node* owner = getOwner();
  if (!owner) return;
  findSound();
  // As a child of the owner the life node gets the owner's enter and exit transitions, which drive
  // onResume and onPause.
  if (lifeNode_ && !lifeNode_->getParent()) owner->addChild(lifeNode_.get());
  // The listener is made once and kept through onRemove, so adding the component again does not
  // create a second one.
  if (!touchListener_) {
    if (eng::Listener* listener = createLis()) {
      // setEnabled may have been called before there was a listener to pass the state to.
      listener->setEnabled(isEnabled());
      touchListener_ = listener;
      if (listener->isRegistered()) listenerHome_ = dispatcher_;
    }
  }
  if (subComponents_) {
    for (auto& [name, sub] : *subComponents_) {
      // A sub-component that already sits on a node stays there.
      if (!sub->getOwner()) owner->addComponent(sub.get());
    }
  }
}

// Subscriptions are dropped for good and must be added again after a new onAdd. The life node, the
// touch listener and the sub-component map are kept for that next time.
void VexComponent::onRemove() {
  listeners_.reset();
  stopSound();
  if (lifeNode_) {
    if (listenerHome_) listenerHome_->pauseListenersForNode(lifeNode_.get());
    if (lifeNode_->getParent()) lifeNode_->removeFromParent(false);
  }
  if (subComponents_) {
    for (auto& [name, sub] : *subComponents_) {
      if (eng::Node* owner = sub->getOwner()) owner->removeComponent(sub.get());
    }
  }
}

void VexComponent::onResume() {
  // Set before the timers resume, so that a timer scheduled from now on starts unpaused too.
  running_ = true;
  resumeTimers();
}

void VexComponent::onPause() {
  running_ = false;
  pauseTimers();
}

// Has an effect only once onAdd has created the listener. It is taken out of the dispatcher that
// holds it, which may differ from the current one, and then registered with the current one.
void VexComponent::setTouchPorit(int priority) {
  if (!touchListener_ || !dispatcher_) return;
  fixedPriority_ = true;
  eng::Ptr<eng::Listener> keep = touchListener_;  // the dispatcher drops its reference on removal
  if (keep->isRegistered() && listenerHome_) listenerHome_->removeListener(keep.get());
  dispatcher_->addListenerWithFixedPriority(keep.get(), priority);
  listenerHome_ = dispatcher_;
}

// Null is ignored. A listener already registered stays with its old dispatcher until setTouchPorit
// moves it.
void VexComponent::setDispatche(eng::EventDispatcher* dispatcher) {
  if (dispatcher && dispatcher != dispatcher_) dispatcher_ = dispatcher;
}

// Timers on the old scheduler are cancelled, not carried over, so the caller has to schedule them
// again.
void VexComponent::setScheduler(eng::Scheduler* scheduler) {
  if (!scheduler || scheduler == scheduler_) return;
  if (scheduler_) scheduler_->unscheduleAllForTarget(timerTarget());
  scheduler_ = scheduler;
}

// --- events ---------------------------------------------------------------------------------

OperateListner* VexComponent::addListners(const std::string& key, OperateListner::CallBack callBack) {
  OperateListner* listener = OperateListner::create();
  if (!listener) return nullptr;
  listener->setKey(key);
  listener->setCallBack(std::move(callBack));
  addListners(listener);
  return listener;
}

void VexComponent::addListners(OperateListner* listener) {
  if (!listener) return;
  if (!listeners_) listeners_ = std::make_unique<ListenerList>();
  // Duplicates are not filtered: a listener added twice is called twice per event, and
  // removeListner without `all` takes out only its first entry.
  listeners_->push_back(listener);
}

void VexComponent::removeListner(OperateListner* listener, bool all) {
  if (!listeners_) return;
  for (auto it = listeners_->begin(); it != listeners_->end();) {
    if (it->get() != listener) {
      ++it;
      continue;
    }
    it = listeners_->erase(it);
    if (!all) break;
  }
  // An empty list is freed, because getListners promises null when there are no subscriptions and
  // dispatching then stops at its first check.
  if (listeners_->empty()) listeners_.reset();
}

void VexComponent::removeListner(const std::string& key, bool all) {
  if (!listeners_) return;
  for (auto it = listeners_->begin(); it != listeners_->end();) {
    if ((*it)->getKey() != key) {
      ++it;
      continue;
    }
    it = listeners_->erase(it);
    if (!all) break;
  }
  if (listeners_->empty()) listeners_.reset();
}

void VexComponent::dispatcherEvent(const std::string& key) {
  if (!isEnabled() || !listeners_) return;
  // A snapshot, each entry retained: callbacks may add, remove or disable freely.
  const ListenerList snapshot = *listeners_;
  eng::Ptr<eng::Ref> self(this);  // a callback may drop the last outside reference to us
  for (const auto& listener : snapshot) {
    // Enabled state and key are read when the listener's turn comes. One disabled by an earlier
    // callback is therefore skipped at once, while one merely removed still gets this event, and
    // one just added waits for the next.
    if (!listener->getEnable() || listener->getKey() != key) continue;
    // Called through a copy, since the callback may replace the function stored in its own
    // listener while it runs.
    OperateListner::CallBack cb = listener->getCallBack();
    if (cb) cb(this, listener.get());
  }
}

void VexComponent::dispatcherEventWithData(const std::string& key, const DynAny& data) {
  if (!isEnabled() || !listeners_) return;
  const ListenerList snapshot = *listeners_;
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy on purpose
  const DynAny payload = data;  // `data` may live in a listener that a callback replaces
  eng::Ptr<eng::Ref> self(this);
  for (const auto& listener : snapshot) {
    if (!listener->getEnable() || listener->getKey() != key) continue;
    // The callback finds the payload in the listener it is handed. It is written just before the
    // call, so a nested event that wrote other data to this listener cannot change what it sees.
    listener->data = payload;
    OperateListner::CallBack cb = listener->getCallBack();
    if (cb) cb(this, listener.get());
  }
}

// --- sub-components -------------------------------------------------------------------------

void VexComponent::addComponent(eng::Component* component) {
  auto* vex = dynamic_cast<VexComponent*>(component);
  if (!vex) return;
  if (!subComponents_) {
    subComponents_ = std::make_unique<std::unordered_map<std::string, eng::Ptr<VexComponent>>>();
    subComponents_->max_load_factor(1.0f);
  }
  // The first holder of a name keeps it; the newcomer is neither stored nor attached.
  if (subComponents_->count(vex->getName())) return;
  subComponents_->emplace(vex->getName(), vex);
  // Without an owner yet, the sub-component waits in the map and onAdd attaches it.
  if (getOwner() && !vex->getOwner()) getOwner()->addComponent(vex);
}

VexComponent* VexComponent::getComponent(const std::string& name) const {
  if (!subComponents_) return nullptr;
  auto it = subComponents_->find(name);
  return it == subComponents_->end() ? nullptr : it->second.get();
}

void VexComponent::removeComponent(VexComponent* component) {
  if (!component || !subComponents_) return;
  // The map key is the name at the time of adding, so a name must not change while the component
  // is held here. The pointer comparison keeps a different component of the same name from being
  // removed.
  auto it = subComponents_->find(component->getName());
  if (it == subComponents_->end() || it->second.get() != component) return;
  // Erasing the entry may drop the last reference, and the component is still needed to detach it.
  eng::Ptr<VexComponent> keep = component;
  subComponents_->erase(it);
  if (eng::Node* owner = keep->getOwner()) owner->removeComponent(keep.get());
}

// --- timers ---------------------------------------------------------------------------------

void VexComponent::schedule(TimerFn fn, float interval, unsigned repeat, float delay,
                            const std::string& key) {
  if (!scheduler_) return;
  // A timer scheduled before the entry transition ends starts paused, and onResume sets it going.
  scheduler_->schedule(std::move(fn), timerTarget(), interval, repeat, delay, !running_, key);
}

void VexComponent::schedule(TimerFn fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, eng::Scheduler::kRepeatForever, 0, key);
}

void VexComponent::scheduleOnce(TimerFn fn, float delay, const std::string& key) {
  // Interval 0 and repeat 0: a single run once the delay is over.
  schedule(std::move(fn), 0, 0, delay, key);
}

void VexComponent::unSchedule(const std::string& key) {
  if (scheduler_) scheduler_->unschedule(key, timerTarget());
}

bool VexComponent::isSchedule(const std::string& key) const {
  return scheduler_ && scheduler_->isScheduled(key, timerTarget());
}

void VexComponent::pauseTimers() {
  if (scheduler_) scheduler_->pauseTarget(timerTarget());
}

void VexComponent::resumeTimers() {
  if (scheduler_) scheduler_->resumeTarget(timerTarget());
}

// --- sound ----------------------------------------------------------------------------------

void VexComponent::findSound() {
  // Needs an owner, which onAdd has checked. If the node or a component of the right type is
  // missing, sound_ is null and the sound methods do nothing.
  eng::Node* audioNode = findDescendantByName(getOwner(), "Audio");
  sound_ = audioNode ? dynamic_cast<eng::AudioComponent*>(audioNode->getComponent("Audio")) : nullptr;
}

// A loop is started once and afterwards resumed: play gives id 7, pauseSound keeps the 7, and the
// next play resumes 7. A sound that does not loop starts anew on each call, and only its latest id
// is remembered.
void VexComponent::playSound() {
  if (!sound_ || loopPlaying_) return;
  auto& audio = eng::AudioEngine::get();
  if (sound_->isLoop()) {
    loopPlaying_ = true;
    if (soundId_ != -1) {
      audio.resumeEffect(soundId_);
      return;
    }
  }
  soundId_ = sound_->play();
}

// Acts only on a loop that is playing; one-shot sounds run to their end.
void VexComponent::pauseSound() {
  if (!sound_ || !loopPlaying_ || soundId_ == -1) return;
  loopPlaying_ = false;
  eng::AudioEngine::get().pauseEffect(soundId_);
}

void VexComponent::stopSound() {
  if (!sound_) return;
  loopPlaying_ = false;
  if (soundId_ != -1) eng::AudioEngine::get().stopEffect(soundId_);
  // With the id cleared, the next playSound starts from the beginning instead of resuming.
  soundId_ = -1;
}

// Leaves soundId_ alone: a loop paused earlier is still resumed by its old id unless stopSound
// comes first.
void VexComponent::changeSound(const std::string& path) {
  if (sound_) sound_->setFile(path);
}
