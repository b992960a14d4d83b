/*
 * Measures repeatedly how much of the added nodes still shows. Entering or enabling starts a
 * scheduled task; leaving, disabling or destruction stops it. Each run draws the nodes into an
 * off-screen target and counts pixels: the first count is kept as the reference, and later ones go
 * to eatCallback as a fraction.
 */
#include "CheckEatPercent.h"

#include <new>

#include "EatSprite.h"
#include "core/engine.h"
#include "render/render_target.h"

const char* const CheckEatPercent::kComponentName = "CheckEatPercent";
const char* const CheckEatPercent::kCheckKey = "CheckEatPercent::checkSchedle";

CheckEatPercent* CheckEatPercent::create() {
  auto* component = new (std::nothrow) CheckEatPercent();
  if (!component) return nullptr;
  if (!component->init()) {
    delete component;
    return nullptr;
  }
  component->autorelease();
  return component;
}

CheckEatPercent::CheckEatPercent()
    : renderSize_(eng::Engine::get().getVisibleSize()), scheduler_(&eng::Engine::get().scheduler()) {}

CheckEatPercent::~CheckEatPercent() { stopChecking(); }

bool CheckEatPercent::init() {
  setName(kComponentName);
  return true;
}

bool CheckEatPercent::isChecking() const {
  return scheduler_ && scheduler_->isScheduled(kCheckKey, (void*)this);
}

void CheckEatPercent::startChecking() {
  // onEnter() and setEnabled() may both ask for a start; this test keeps it to one task. The
  // interval is read here, so a later setCheckPercent() takes effect at the next start.
  if (!scheduler_ || isChecking()) return;
  // The first run comes one interval after this call, so the reference is taken then.
  scheduler_->schedule([this](float dt) { checkSchedle(dt); }, this, interval_,
                       eng::Scheduler::kRepeatForever, 0, false, kCheckKey);
}

void CheckEatPercent::stopChecking() {
  if (scheduler_ && isChecking()) scheduler_->unschedule(kCheckKey, this);
}

void CheckEatPercent::setEnabled(bool enabled) {
  eng::Component::setEnabled(enabled);
  if (enabled) {
    startChecking();
  } else {
    stopChecking();
  }
}

void CheckEatPercent::onEnter() {
  eng::Component::onEnter();
  if (isEnabled()) startChecking();
}

void CheckEatPercent::onExit() {
  stopChecking();
  eng::Component::onExit();
}

void CheckEatPercent::addCheckNode(eng::Node* node) {
  if (node) nodes_.emplace_back(node);
}

void CheckEatPercent::deletNode(int i) {
  if (i < 0 || size_t(i) >= nodes_.size()) return;
  // Later nodes move down one index. The reference stays, so the removed node's pixels count as
  // eaten until reset().
  nodes_.erase(nodes_.begin() + i);
}

void CheckEatPercent::reset() { fullCount_ = currentCount_ = 0; }

// The added 1 keeps a count above zero, so a stored reference can't be mistaken for the unset 0
// and the division stays valid.
unsigned CheckEatPercent::calcute(const eng::Image& picture) { return 1 + EatSprite::calcute(picture); }

void CheckEatPercent::checkSchedle(float /*dt*/) {
  if (!isEnabled() || nodes_.empty()) return;
  eng::RenderTarget* target = eng::RenderTarget::create(int(renderSize_.width), int(renderSize_.height));
  if (!target) return;
  target->begin();
  for (const eng::Ptr<eng::Node>& node : nodes_) target->drawNode(node.get());
  target->end();
  unsigned count = calcute(target->image());
  if (fullCount_ == 0) {
    fullCount_ = count;
    return;
  }
  currentCount_ = count;
  if (!eatCallback) return;
  // The screen usually clears the callback, or removes this component, from inside it.
  eng::Ptr<CheckEatPercent> keep(this);
  std::function<void(float)> callback = eatCallback;
  // A reference of 1001 and a count of 251 report about 0.75. With nothing left the count is 1,
  // giving about 0.999, so callers should compare with a threshold below 1.
  callback(float(1.0 - double(currentCount_) / double(fullCount_)));
}
