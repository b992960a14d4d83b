/*
 * Drives per-frame functions and keyed timers, both grouped by an opaque target pointer that also
 * carries the paused state. Callbacks may schedule and unschedule freely: during an update
 * removals only set a flag, which purge sweeps afterwards, and additions are stamped with the
 * current serial so that the loops pass over them until the next update. Outside an update, timer
 * removals take effect in the containers at once.
 */
#include "core/scheduler.h"

#include <algorithm>

#include "base/log.h"

namespace eng {
namespace {
// Sums of 1/60 drift below the exact value; this keeps "0.4 s" on frame 24.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Scheduler::schedule(Callback cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
  if (!target || !cb) {
    ENG_LOGW("Scheduler::schedule: null target or empty callback for '%s'", key.c_str());
    return;
  }
  auto it = targets_.find(target);
  bool hasUpdate = std::any_of(updates_.begin(), updates_.end(),
                               [&](const UpdateEntry& u) { return u.target == target && !u.removed; });
  if (it == targets_.end()) {
    if (!hasUpdate && paused) pausedTargets_.insert(target);
    it = targets_.emplace(target, Entry{}).first;
    it->second.order = ++counter_;
  }
  Timer& t = it->second.timers[key];
  // A timer just created by the lookup has no callback. Replacing a live timer keeps its elapsed
  // time and run count; a new or removed one starts from zero.
  bool live = t.cb && !t.removed;
  t.cb = std::make_shared<Callback>(std::move(cb));
  t.interval = std::max(0.f, interval);
  t.delay = std::max(0.f, delay);
  t.useDelay = delay > 0;
  t.repeat = repeat;
  t.runForever = repeat == kRepeatForever;
  t.removed = false;
  if (!live) {
    t.elapsed = 0;
    t.timesExecuted = 0;
    t.born = updating_ ? serial_ : 0;
  }
}

void Scheduler::unschedule(const std::string& key, void* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  auto t = it->second.timers.find(key);
  if (t == it->second.timers.end()) return;
  if (updating_) {
    // Erasing here would destroy the timer that stepTimer still refers to when a callback
    // unschedules itself.
    t->second.removed = true;
  } else {
    it->second.timers.erase(t);
    if (it->second.timers.empty()) targets_.erase(it);
  }
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) {
    if (updating_) {
      for (auto& [key, t] : it->second.timers) t.removed = true;
    } else {
      targets_.erase(it);
    }
  }
  unscheduleUpdate(target);
  // The paused state goes too, unlike in unschedule, so a later schedule call decides it afresh.
  pausedTargets_.erase(target);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
  auto it = targets_.find(target);
  if (it == targets_.end()) return false;
  auto t = it->second.timers.find(key);
  return t != it->second.timers.end() && !t->second.removed;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update) {
  if (!target || !update) return;
  bool known = targets_.count(target) > 0;
  for (auto& u : updates_) {
    if (u.target == target && !u.removed) {
      known = true;
      if (u.priority == priority) {  // same slot: only the function changes
        u.fn = std::make_shared<std::function<void(float)>>(std::move(update));
        return;
      }
      // A new priority means a new entry with a fresh order, placing the target behind those
      // already at that priority.
      u.removed = true;
    }
  }
  if (!known && paused) pausedTargets_.insert(target);
  UpdateEntry e{target,     priority,
                ++counter_, updating_ ? serial_ : 0,
                false,      std::make_shared<std::function<void(float)>>(std::move(update))};
  auto pos =
      std::upper_bound(updates_.begin(), updates_.end(), e, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
      });
  if (updating_) {
    // Keep indices of the running loop valid: append, the loop skips it, purge re-sorts.
    updates_.push_back(std::move(e));
  } else {
    updates_.insert(pos, std::move(e));
  }
}

void Scheduler::unscheduleUpdate(void* target) {
  for (auto& u : updates_) {
    if (u.target == target) u.removed = true;
  }
  if (!updating_) purge();
}

void Scheduler::pauseTarget(void* target) {
  if (target) pausedTargets_.insert(target);
}
void Scheduler::resumeTarget(void* target) { pausedTargets_.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return pausedTargets_.count(target) > 0; }

void Scheduler::performInNextFrame(std::function<void()> f) {
  if (f) nextFrame_.push_back(std::move(f));
}

bool Scheduler::stepTimer(Timer& t, float dt) {
  t.elapsed += dt;
  // The delay replaces the interval for the first run only; with no delay, the first run waits one
  // interval.
  float due = (t.useDelay && t.timesExecuted == 0) ? t.delay : t.interval;
  if (t.elapsed + kTimeEpsilon < due) return false;
  // The callback receives the time accumulated since its last run, not the frame's dt. With
  // interval 0.5 and dt 0.2 it fires on the third frame with about 0.6, and about 0.1 carries
  // over. After a single dt of 2, the 1.5 left is capped at 0.5, so one further run is owed rather
  // than three.
  float passed = t.elapsed;
  // Keep the remainder so a steady interval does not drift; never fire twice in one frame.
  t.elapsed = due > 0 ? std::min(std::max(0.f, t.elapsed - due), t.interval) : 0;
  if (t.interval == 0) t.elapsed = 0;
  ++t.timesExecuted;
  // The count already includes this run: repeat 2 gives 1, 2, 3 and finishes at 3, three runs in
  // total.
  bool finished = !t.runForever && t.timesExecuted > t.repeat;
  std::shared_ptr<Callback> cb = t.cb;  // the callback may replace or remove this very timer
  // Marked before the call so that a callback rescheduling its own key gets a fresh timer; marking
  // afterwards would remove that new one.
  if (finished) t.removed = true;
  (*cb)(passed);
  return finished;
}

void Scheduler::runUpdates(float dt) {
  size_t n = updates_.size();
  for (size_t i = 0; i < n && i < updates_.size(); ++i) {
    // The serial check matters for entries added by next-frame functions or the system update,
    // which are already in the list when its size is read.
    if (updates_[i].removed || updates_[i].born == serial_ || pausedTargets_.count(updates_[i].target))
      continue;
    // This copy keeps the function alive if it replaces itself or its call makes the vector
    // reallocate.
    auto fn = updates_[i].fn;
    (*fn)(dt);
  }
}

void Scheduler::runTimers(float dt) {
  // Callbacks can add targets and rehash the map, so the loop walks a sorted snapshot instead.
  std::vector<std::pair<uint64_t, void*>> order;
  order.reserve(targets_.size());
  for (auto& [target, entry] : targets_) order.emplace_back(entry.order, target);
  std::sort(order.begin(), order.end());
  std::vector<std::string> keys;
  for (auto& [ord, target] : order) {
    if (pausedTargets_.count(target)) continue;
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.order != ord) continue;
    keys.clear();
    // Keys come out of a sorted map, so one target's timers run in key order, "a" before "b",
    // whichever was scheduled first.
    for (auto& [key, t] : it->second.timers) keys.push_back(key);
    for (auto& key : keys) {
      // Re-find every time: callbacks may add timers to this target or unschedule it.
      auto e = targets_.find(target);
      // A callback that pauses its own target also holds back that target's remaining timers in
      // this frame.
      if (e == targets_.end() || pausedTargets_.count(target)) break;
      auto t = e->second.timers.find(key);
      if (t == e->second.timers.end() || t->second.removed || t->second.born == serial_) continue;
      stepTimer(t->second, dt);
    }
  }
}

void Scheduler::purge() {
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.removed; }),
      updates_.end());
  // Entries appended during the update move to their priority position here.
  std::stable_sort(updates_.begin(), updates_.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  for (auto it = targets_.begin(); it != targets_.end();) {
    auto& timers = it->second.timers;
    for (auto t = timers.begin(); t != timers.end();) t = t->second.removed ? timers.erase(t) : std::next(t);
    // A target that loses its last timer loses its place too; scheduling again puts it last.
    it = timers.empty() ? targets_.erase(it) : std::next(it);
  }
}

void Scheduler::update(float dt) {
  if (updating_) {
    ENG_LOGE("Scheduler::update called from inside an update; ignored");
    return;
  }
  // At scale 0, per-frame functions and interval-0 timers still run, receiving a dt of 0.
  dt *= timeScale_;
  updating_ = true;
  ++serial_;
  std::vector<std::function<void()>> later;
  // Swapping first means a function that queues another one defers it to the next update instead
  // of growing the list being walked.
  later.swap(nextFrame_);
  for (auto& f : later) f();
  if (system_) system_(dt);
  runUpdates(dt);
  runTimers(dt);
  updating_ = false;
  purge();
}

void Scheduler::unscheduleAll() {
  if (updating_) {
    for (auto& u : updates_) u.removed = true;
    for (auto& [target, entry] : targets_) {
      for (auto& [key, t] : entry.timers) t.removed = true;
    }
  } else {
    updates_.clear();
    targets_.clear();
  }
  pausedTargets_.clear();
  // Next-frame functions already taken over by a running update are not affected and still run.
  nextFrame_.clear();
}

}  // namespace eng
