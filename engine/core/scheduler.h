#pragma once
// Timers and per-frame updates keyed by target. One instance, owned by the Engine.
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Scheduler {
 public:
  using Callback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xfffffffeu;

  // interval 0 = every frame; repeat = extra runs after the first (kRepeatForever for ever).
  // Scheduling an existing (target, key) replaces its interval, repeat and callback.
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

  void update(float dt);
  void unscheduleAll();

 private:
  struct Timer {
    Callback cb;
    float interval = 0, delay = 0, elapsed = -1;
    unsigned repeat = 0, timesExecuted = 0;
    bool runForever = false, useDelay = false, removed = false;
    uint64_t order = 0;
  };
  struct Entry {
    std::map<std::string, Timer> timers;
    bool paused = false;
    uint64_t order = 0;
  };
  struct UpdateEntry {
    void* target;
    int priority;
    uint64_t order;
    bool paused;
    bool removed;
    std::function<void(float)> fn;
  };
  bool stepTimer(Timer& t, float dt);  // true when the timer has finished

  std::unordered_map<void*, Entry> targets_;
  std::vector<UpdateEntry> updates_;
  std::unordered_map<void*, bool> pausedTargets_;
  std::vector<std::function<void()>> nextFrame_;
  float timeScale_ = 1;
  uint64_t counter_ = 0;
  bool updating_ = false;
};

}  // namespace eng
