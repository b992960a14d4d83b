/*
 * Runs a repeating timer that draws the listed nodes into one off-screen picture and compares its
 * count of coloured pixels with a reference. Enabling the component, or entering while enabled,
 * starts the timer; disabling, leaving or destruction stops it. A fullCount_ of 0 means that there
 * is no reference yet: checkSchedle() then stores its count and reports nothing, and later runs
 * call eatCallback. reset() only zeroes the counts, so a running timer keeps its pace.
 */
#include "common/toolkit/CheckEatPercent.h"

#include <algorithm>
#include <new>

#include "common/toolkit/EatSprite.h"
#include "core/engine.h"
#include "render/render_target.h"

const char* const CheckEatPercent::kComponentName = "CheckEatPercent";
const char* const CheckEatPercent::kCheckKey = "CheckEatPercent::checkSchedle";

CheckEatPercent* CheckEatPercent::create() { return eng::createAutoreleased<CheckEatPercent>(); }

CheckEatPercent::CheckEatPercent()
    : renderSize_(eng::Engine::get().getVisibleSize()), scheduler_(&eng::Engine::get().scheduler()) {}

// The scheduled lambda holds a bare this, so it has to be gone before the object is.
CheckEatPercent::~CheckEatPercent() { stopChecking(); }

bool CheckEatPercent::init() {
  setName(kComponentName);
  return true;
}

bool CheckEatPercent::isChecking() const {
  return scheduler_ && scheduler_->isScheduled(kCheckKey, (void*)this);
}

void CheckEatPercent::startChecking() {
  // Both onEnter() and setEnabled() ask for the timer, so a running one is left alone; a changed
  // interval_ is read at the next start.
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
  nodes_.erase(nodes_.begin() + i);
}

void CheckEatPercent::reset() { fullCount_ = currentCount_ = 0; }

// The extra 1 keeps a count from being 0, which is reserved for "no reference yet" and would also
// break the division.
unsigned CheckEatPercent::calcute(const eng::Image& picture) { return 1 + EatSprite::calcute(picture); }

eng::Affine CheckEatPercent::screenFit() const {
  eng::Rect box;
  bool first = true;
  for (const eng::Ptr<eng::Node>& node : nodes_) {
    // An eat sprite is window-sized: its food pictures say where the food is.
    std::vector<eng::Node*> parts;
    if (auto* eat = dynamic_cast<EatSprite*>(node.get()))
      for (auto& food : eat->getFoodSprites()) parts.push_back(food.get());
    else
      parts.push_back(node.get());
    for (eng::Node* part : parts) {
      eng::Size size = part->getContentSize();
      eng::Rect r = part->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, size.width, size.height));
      box = first ? r : box.unionWithRect(r);
      first = false;
    }
  }
  if (first || box.size.width <= 0 || box.size.height <= 0) return eng::Affine();
  // One factor for both axes, never above 1: a 2000 x 500 box in a 1000 x 800 picture gives min(1,
  // 0.5, 1.6) = 0.5.
  float scale = std::min({1.f, renderSize_.width / box.size.width, renderSize_.height / box.size.height});
  // The right-hand factor applies first: the box's corner moves to the origin, then everything
  // shrinks towards it.
  return eng::Affine::scaling(scale, scale) * eng::Affine::translation(-box.origin.x, -box.origin.y);
}

void CheckEatPercent::checkSchedle(float /*dt*/) {
  if (!isEnabled() || nodes_.empty()) return;
  eng::RenderTarget* target = eng::RenderTarget::create(int(renderSize_.width), int(renderSize_.height));
  if (!target) return;
  // Refitting on later runs would change the scale as the nodes move, and the counts could no
  // longer be compared with the reference.
  if (onScreen_ && fullCount_ == 0) fit_ = screenFit();
  target->begin();
  for (const eng::Ptr<eng::Node>& node : nodes_) {
    eng::Node* parent = node->getParent();
    if (onScreen_ && parent)
      target->drawNode(node.get(), fit_ * parent->getNodeToWorldTransform());
    else
      target->drawNode(node.get());
  }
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
  callback(float(1.0 - double(currentCount_) / double(fullCount_)));
}
