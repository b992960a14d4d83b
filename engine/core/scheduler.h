#pragma once
// Timers and per-frame updates keyed by target. One instance, owned by the Engine; a Ref so that
// users may hold on to it like any other engine object.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/ref.h"

namespace eng {

class Scheduler : public Ref {
 public:
  using Callback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xfffffffeu;

  Scheduler() = default;

  // interval 0 = every frame; repeat = extra runs after the first (kRepeatForever for ever).
  // Scheduling an existing (target, key) replaces its interval, repeat and callback.
  // `paused` pauses the target when it has nothing scheduled yet (otherwise its state stays).
  void schedule(Callback cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, void* target);
  void unscheduleAllForTarget(void* target);  // timers and update
  bool isScheduled(const std::string& key, void* target) const;

  // Per-frame update, called in ascending priority, then arrival order.
  void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update);
  void unscheduleUpdate(void* target);

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Functions run once at the start of the next update (the main loop's "later").
  void performInNextFrame(std::function<void()> f);

  // Time scale applied to dt.
  void setTimeScale(float s) { timeScale_ = s; }
  float getTimeScale() const { return timeScale_; }

  // Runs every update before any update or timer (the engine steps actions here); survives
  // unscheduleAll.
  void setSystemUpdate(std::function<void(float)> f) { system_ = std::move(f); }

  // Order of one update: next-frame functions, system update, updates by priority, then timers
  // in the order their targets first scheduled one. Anything scheduled during an update first
  // runs in the next one. A timer fires once its accumulated time reaches its interval (or delay).
  void update(float dt);
  void unscheduleAll();

 private:
  struct Timer {
    std::shared_ptr<Callback> cb;  // shared so a callback may replace its own timer safely
    float interval = 0, delay = 0, elapsed = 0;
    unsigned repeat = 0, timesExecuted = 0;
    bool runForever = false, useDelay = false, removed = false;
    uint64_t born = 0;  // update serial in which it was scheduled
  };
  struct Entry {
    std::map<std::string, Timer> timers;
    uint64_t order = 0;
  };
  struct UpdateEntry {
    void* target;
    int priority;
    uint64_t order;
    uint64_t born;
    bool removed;
    std::shared_ptr<std::function<void(float)>> fn;
  };
  bool stepTimer(Timer& t, float dt);  // true when the timer has finished
  void runTimers(float dt);
  void runUpdates(float dt);
  void purge();

  std::unordered_map<void*, Entry> targets_;
  std::vector<UpdateEntry> updates_;  // sorted by (priority, order)
  std::unordered_set<void*> pausedTargets_;
  std::vector<std::function<void()>> nextFrame_;
  std::function<void(float)> system_;
  float timeScale_ = 1;
  uint64_t counter_ = 0;
  uint64_t serial_ = 0;  // counts updates
  bool updating_ = false;
};

}  // namespace eng
