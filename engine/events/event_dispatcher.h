#pragma once
// One dispatcher for touches, keys, tilt and custom events.
// Scene-graph listeners belong to a node: asked front-most first, only while the node runs,
// paused and resumed with it, removed by its cleanup. Fixed-priority listeners: lower first.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "base/ref.h"
#include "events/touch.h"

namespace eng {

class Node;

enum class KeyCode { Unknown, Back, Escape, Enter, Space, Left, Right, Up, Down };

struct Acceleration {
  double x = 0, y = 0, z = 0, timestamp = 0;  // in g
};

struct CustomEvent {
  std::string name;
  void* userData = nullptr;
};

class Listener : public Ref {
 public:
  enum class Type { Touch, Keyboard, Acceleration, Custom };
  Type getType() const { return type_; }
  // Disabling drops all input (touches, keys, tilt) until enabled again; fingers are still tracked
  // so that they end cleanly. Custom events are not input and keep flowing.
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  bool isPaused() const { return paused_; }
  Node* getNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }

 protected:
  explicit Listener(Type t) : type_(t) {}
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true, paused_ = false, registered_ = false, removed_ = false;
  bool listed_ = false;   // in the dispatcher's list (a removed one stays there until the purge)
  Node* node_ = nullptr;  // scene-graph priority when set
  int fixedPriority_ = 0;
  uint64_t order_ = 0;
};

// Takes one finger at a time: onBegan decides whether it claims it; the rest go only to the claimer.
class TouchListener : public Listener {
 public:
  static TouchListener* create();
  std::function<bool(Touch*)> onBegan;
  std::function<void(Touch*)> onMoved, onEnded, onCancelled;
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }
  bool init() { return true; }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  TouchListener() : Listener(Type::Touch) {}
  friend class EventDispatcher;
  bool swallow_ = false;
};

class KeyboardListener : public Listener {
 public:
  static KeyboardListener* create();
  std::function<void(KeyCode)> onPressed, onReleased;
  bool init() { return true; }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  KeyboardListener() : Listener(Type::Keyboard) {}
};

class AccelerationListener : public Listener {
 public:
  static AccelerationListener* create(std::function<void(const Acceleration&)> cb);
  std::function<void(const Acceleration&)> onSample;
  bool init(std::function<void(const Acceleration&)> cb) {
    onSample = std::move(cb);
    return true;
  }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  AccelerationListener() : Listener(Type::Acceleration) {}
};

class CustomListener : public Listener {
 public:
  static CustomListener* create(const std::string& name, std::function<void(CustomEvent&)> cb);
  const std::string& getEventName() const { return name_; }
  std::function<void(CustomEvent&)> onEvent;
  bool init(const std::string& name, std::function<void(CustomEvent&)> cb) {
    name_ = name, onEvent = std::move(cb);
    return true;
  }

 protected:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  CustomListener() : Listener(Type::Custom) {}
  std::string name_;
};

// A Ref so that users may hold on to it like any other engine object; the Engine owns the main one.
class EventDispatcher : public Ref {
 public:
  EventDispatcher() = default;

  // A listener can be registered once; the dispatcher retains it.
  void addListenerWithSceneGraphPriority(Listener* l, Node* node);
  void addListenerWithFixedPriority(Listener* l, int priority);  // priority 0 is reserved for scene graph
  CustomListener* addCustomListener(const std::string& name, std::function<void(CustomEvent&)> cb);
  void removeListener(Listener* l);
  void removeListenersForNode(Node* node, bool recursive = false);
  void removeCustomListeners(const std::string& name);
  void removeAllListeners();
  void pauseListenersForNode(Node* node, bool recursive = false);
  void resumeListenersForNode(Node* node, bool recursive = false);

  // Disabling drops all input (touches, keys, tilt) until enabled again; fingers are still tracked
  // so that they end cleanly. Custom events are not input and keep flowing.
  void setEnabled(bool e) { enabled_ = e; }
  // Input reaches listeners: enabled and nobody holds it back.
  bool isEnabled() const { return enabled_ && holds_ == 0; }
  // Holds counted by their takers (a screen's scripted animation, a transition): input flows again
  // only once every hold is released, so one taker's end cannot let input through another's.
  void holdInput() { ++holds_; }
  void releaseInput();
  int inputHolds() const { return holds_; }
  void clearInputHolds() { holds_ = 0; }  // the engine's reset

  // Fingers: the host calls these with design-space points; ids are the host's finger ids.
  void touchBegan(int id, Vec2 p);
  void touchMoved(int id, Vec2 p);
  void touchEnded(int id, Vec2 p);
  void touchCancelled(int id, Vec2 p);
  // Ends every finger still down (as cancelled); used when a scene is replaced or on focus loss.
  void cancelAllTouches();
  size_t activeTouches() const { return touches_.size(); }

  void dispatchKey(KeyCode key, bool pressed);
  void setAccelerometerEnabled(bool on) { accelOn_ = on; }
  bool isAccelerometerEnabled() const { return accelOn_; }
  void dispatchAcceleration(const Acceleration& a);  // dropped while the accelerometer is off
  void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

  size_t listenerCount() const;

 private:
  // Snapshot of the listeners of one kind in delivery order: fixed priorities below 0, then
  // scene-graph listeners front-most node first (worked out from the running scene's tree now,
  // not from the last drawing), then the other fixed priorities; ties in the order added.
  std::vector<Ptr<Listener>> ordered(Listener::Type type, const std::string* customName = nullptr);
  static bool deliverable(const Listener* l);
  void purge();
  void touchPhase(int phase, int id, Vec2 p);
  void add(Listener* l, Node* node, int priority);
  void forNodes(Node* node, bool recursive, const std::function<void(Listener*)>& f);
  void markRemoved(Listener* l);
  void unclaim(Listener* l);

  std::vector<Ptr<Listener>> listeners_;
  size_t removedInList_ = 0;
  // Scene-graph listeners by their node, so a node's cleanup does not walk every listener.
  std::unordered_map<const Node*, std::vector<Listener*>> byNode_;
  std::unordered_map<int, Ptr<Touch>> touches_;
  // The listeners that claimed each finger, in the order they claimed it: a finger's moves and end
  // go to them without working out the delivery order again.
  std::unordered_map<int, std::vector<Ptr<TouchListener>>> claims_;
  bool enabled_ = true, accelOn_ = false;
  int holds_ = 0;
  int dispatching_ = 0;
  uint64_t counter_ = 0;
};

}  // namespace eng
