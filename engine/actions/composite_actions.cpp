// Actions made of other actions: sequences, parallel groups, repeats and speed.
#include <algorithm>
#include <cmath>

#include "actions/actions.h"
#include "base/log.h"
#include "base/ptr.h"
#include "core/node.h"

namespace eng {
namespace {
// Compared with seconds in sequences and repeats, but with the 0..1 fraction of a part in groups.
constexpr float kTimeEpsilon = 1e-5f;

// Nulls are dropped here, so the composites below can use their parts unchecked. Each Ptr holds a
// reference, which keeps the parts alive as long as the composite.
std::vector<Ptr<FiniteAction>> keep(const std::vector<FiniteAction*>& parts) {
  std::vector<Ptr<FiniteAction>> out;
  for (FiniteAction* p : parts) {
    if (p) out.emplace_back(p);
  }
  return out;
}

// Parts run one after the other; the step that ends one part starts the next with the time left,
// so a delay followed by a call fires the call on the very step the delay runs out.
class SequenceAction : public IntervalAction {
 public:
  explicit SequenceAction(std::vector<Ptr<FiniteAction>> parts) : parts_(std::move(parts)) {
    float d = 0;
    for (auto& p : parts_) d += p->getDuration();
    initWithDuration(d);
  }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    current_ = 0;
    started_ = false;
    partStart_ = 0;
  }
  void update(float t) override {
    float now = std::clamp(t, 0.f, 1.f) * duration_;
    while (target_ && current_ < parts_.size()) {
      FiniteAction* part = parts_[current_].get();
      if (!started_) {
        part->startWithTarget(target_);
        started_ = true;
      }
      float d = part->getDuration();
      bool last = current_ + 1 == parts_.size();
      if (now + kTimeEpsilon >= partStart_ + d || (last && t >= 1)) {
        Ptr<FiniteAction> hold(part);  // a call part may stop this whole sequence
        part->update(1);
        if (!target_) return;  // stopped from inside the part
        part->stop();
        partStart_ += d;
        ++current_;
        started_ = false;
        continue;
      }
      part->update(d > 0 ? (now - partStart_) / d : 1);
      return;
    }
  }
  void stop() override {
    if (started_ && current_ < parts_.size()) parts_[current_]->stop();
    started_ = false;
    IntervalAction::stop();
  }
  Action* clone() const override {
    std::vector<Ptr<FiniteAction>> copy;
    for (auto& p : parts_) copy.emplace_back(static_cast<FiniteAction*>(p->clone()));
    return createAutoreleased<SequenceAction>(std::move(copy));
  }
  FiniteAction* reverse() const override {
    std::vector<Ptr<FiniteAction>> rev;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
      FiniteAction* r = (*it)->reverse();
      if (!r) return nullptr;
      rev.emplace_back(r);
    }
    return createAutoreleased<SequenceAction>(std::move(rev));
  }

 private:
  std::vector<Ptr<FiniteAction>> parts_;
  size_t current_ = 0;
  bool started_ = false;
  float partStart_ = 0;
};

// Parts start together; the group lasts as long as its longest part.
class GroupAction : public IntervalAction {
 public:
  explicit GroupAction(std::vector<Ptr<FiniteAction>> parts) : parts_(std::move(parts)) {
    float d = 0;
    for (auto& p : parts_) d = std::max(d, p->getDuration());
    initWithDuration(d);
  }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    done_.assign(parts_.size(), false);
    for (auto& p : parts_) p->startWithTarget(t);
  }
  void update(float t) override {
    float now = t * duration_;
    for (size_t i = 0; i < parts_.size() && target_; ++i) {
      if (done_[i]) continue;
      float d = parts_[i]->getDuration();
      float local = d > 0 ? now / d : 1;
      if (local + kTimeEpsilon >= 1 || t >= 1) {
        done_[i] = true;
        Ptr<FiniteAction> hold(parts_[i]);
        hold->update(1);
        if (target_) hold->stop();
      } else {
        parts_[i]->update(local);
      }
    }
  }
  void stop() override {
    for (size_t i = 0; i < parts_.size() && i < done_.size(); ++i) {
      if (!done_[i]) parts_[i]->stop();
    }
    IntervalAction::stop();
  }
  Action* clone() const override {
    std::vector<Ptr<FiniteAction>> copy;
    for (auto& p : parts_) copy.emplace_back(static_cast<FiniteAction*>(p->clone()));
    return createAutoreleased<GroupAction>(std::move(copy));
  }

 private:
  std::vector<Ptr<FiniteAction>> parts_;
  std::vector<bool> done_;
};

class RepeatAction : public IntervalAction {
 public:
  RepeatAction(FiniteAction* inner, unsigned times) : inner_(inner), times_(times) {
    initWithDuration(inner->getDuration() * float(times));
  }
  void startWithTarget(Node* t) override {
    IntervalAction::startWithTarget(t);
    count_ = 0;
    if (times_ > 0) inner_->startWithTarget(t);
  }
  void update(float t) override {
    float d = inner_->getDuration();
    float now = std::clamp(t, 0.f, 1.f) * duration_;
    // Finish every run whose end time has passed, then move the current one.
    while (target_ && count_ < times_ && (d <= 0 || now + kTimeEpsilon >= float(count_ + 1) * d || t >= 1)) {
      Ptr<FiniteAction> hold(inner_);
      inner_->update(1);
      if (!target_) return;
      inner_->stop();
      ++count_;
      if (count_ < times_) inner_->startWithTarget(target_);
      if (d <= 0 && t < 1 && count_ >= times_) break;
    }
    if (target_ && count_ < times_ && d > 0) inner_->update((now - float(count_) * d) / d);
  }
  void stop() override {
    if (count_ < times_) inner_->stop();
    IntervalAction::stop();
  }
  Action* clone() const override {
    return createAutoreleased<RepeatAction>(static_cast<FiniteAction*>(inner_->clone()), times_);
  }
  FiniteAction* reverse() const override {
    FiniteAction* r = inner_->reverse();
    return r ? createAutoreleased<RepeatAction>(r, times_) : nullptr;
  }

 private:
  Ptr<FiniteAction> inner_;
  unsigned times_;
  unsigned count_ = 0;
};

// Restarts its inner action whenever it ends, carrying the time left over into the next run.
class RepeatForeverAction : public Action {
 public:
  explicit RepeatForeverAction(FiniteAction* inner) : inner_(inner) {}
  void startWithTarget(Node* t) override {
    Action::startWithTarget(t);
    inner_->startWithTarget(t);
    time_ = 0;
  }
  void step(float dt) override {
    if (!target_) return;
    Ptr<FiniteAction> hold(inner_);
    time_ += dt;
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    float d = inner_->getDuration();
    // An instant inner action runs once per frame; a timed one carries the time left into its next run.
    float left = d > 0 ? std::fmod(std::max(0.f, time_ - d), d) : 0;
    inner_->stop();
    inner_->startWithTarget(target_);
    time_ = left;
    if (left > 0) inner_->step(left);
  }
  void stop() override {
    inner_->stop();
    Action::stop();
  }
  bool isDone() const override { return false; }
  Action* clone() const override {
    return createAutoreleased<RepeatForeverAction>(static_cast<FiniteAction*>(inner_->clone()));
  }

 private:
  Ptr<FiniteAction> inner_;
  float time_ = 0;
};

}  // namespace

FiniteAction* sequence(std::vector<FiniteAction*> parts) {
  return createAutoreleased<SequenceAction>(keep(parts));
}
FiniteAction* group(std::vector<FiniteAction*> parts) { return createAutoreleased<GroupAction>(keep(parts)); }

FiniteAction* repeat(FiniteAction* a, unsigned times) {
  if (!a) {
    ENG_LOGW("repeat: null action");
    return nullptr;
  }
  return createAutoreleased<RepeatAction>(a, times);
}

Action* repeatForever(FiniteAction* a) {
  if (!a) {
    ENG_LOGW("repeatForever: null action");
    return nullptr;
  }
  return createAutoreleased<RepeatForeverAction>(a);
}

bool SpeedAction::init(Action* inner, float factor) {
  if (!inner) return false;
  // The raw pointer owns one reference, which the destructor releases. init() has to succeed once
  // before the action is started, stepped or cloned, as those use inner_ unchecked.
  inner->retain();
  inner_ = inner;
  speed_ = factor;
  return true;
}

SpeedAction::~SpeedAction() {
  if (inner_) inner_->release();
}

void SpeedAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void SpeedAction::stop() {
  inner_->stop();
  Action::stop();
}

void SpeedAction::step(float dt) {
  Ptr<Action> hold(inner_);
  // Only the time passed on is scaled, so a 3 s action at factor 2 ends after 1.5 s, at 0 it
  // stands still, and a new speed affects just the steps still to come.
  inner_->step(dt * speed_);
}

bool SpeedAction::isDone() const { return inner_->isDone(); }

Action* SpeedAction::clone() const { return createAutoreleased<SpeedAction>(inner_->clone(), speed_); }

SpeedAction* speed(Action* inner, float factor) {
  if (!inner) {
    ENG_LOGW("speed: null action");
    return nullptr;
  }
  return createAutoreleased<SpeedAction>(inner, factor);
}

}  // namespace eng
