/*
 * Cuts bite-shaped holes into food pictures and measures how much is left. A finger going down on
 * a food picture throws crumbs and calls biteCallback; when it lifts, a bite picture joins both
 * stencil layers and the clipping nodes stop drawing there. A repeated check renders the node off
 * screen, counts its coloured pixels and reports the loss against the first count to eatCallback.
 * init() has to succeed first, because the release handler and reset() use the bite layers without
 * testing them.
 */
#include "EatSprite.h"

#include "audio/audio_engine.h"
#include "base/log.h"
#include "core/engine.h"
#include "core/scene.h"
#include "particles/particle_system.h"
#include "render/render_target.h"

const char* const EatSprite::kCheckKey = "EatSprite::checkEatStatus";

EatSprite::~EatSprite() {
  // The listener's lambdas hold a raw this, so it has to leave the dispatcher before the sprite is
  // gone.
  if (listener_) eng::Engine::get().eventDispatcher().removeListener(listener_.get());
}

bool EatSprite::init() {
  if (!eng::Node::init()) return false;
  setContentSize(eng::Engine::get().getWinSize());
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint(eng::Vec2(0, 0));
  setPosition(eng::Vec2(0, 0));

  upperBites_ = eng::Layer::create();
  lowerBites_ = eng::Layer::create();
  upperClip_ = eng::ClippingNode::create(upperBites_.get());
  lowerClip_ = eng::ClippingNode::create(lowerBites_.get());
  if (!upperBites_ || !lowerBites_ || !upperClip_ || !lowerClip_) return false;
  for (eng::ClippingNode* clip : {upperClip_.get(), lowerClip_.get()}) {
    // Inverted means drawing wherever the stencil is empty: without bites the whole food shows,
    // and each bite added takes some away.
    clip->setInverted(true);
    clip->setAlphaThreshold(kStencilThreshold);
  }
  addChild(upperClip_.get(), kUpperZOrder);
  addChild(lowerClip_.get(), kLowerZOrder);
  return true;
}

eng::Color3B EatSprite::shaded(const eng::Color3B& c) {
  // The cast drops the fraction: a channel of 101 gives 80.8 and is stored as 80.
  return eng::Color3B(uint8_t(c.r * kShade), uint8_t(c.g * kShade), uint8_t(c.b * kShade));
}

void EatSprite::addSprite(eng::Sprite* sprite) {
  if (!sprite || !upperClip_) return;
  foodSprites_.emplace_back(sprite);
  upperClip_->addChild(sprite);
}

// The picture stays out of foodSprites_, so it takes no taps and CloneSprite() does not copy it,
// but bites still cut it through the lower stencil.
void EatSprite::addDownSprite(eng::Sprite* sprite) {
  if (!sprite || !lowerClip_) return;
  sprite->setColor(shaded(sprite->getColor()));
  lowerClip_->addChild(sprite);
}

// The copies are snapshots: moving or recolouring a food picture afterwards leaves its copy as it
// was, and a second call would add a second set.
void EatSprite::CloneSprite() {
  if (!lowerClip_) return;
  for (const eng::Ptr<eng::Sprite>& food : foodSprites_) {
    eng::Sprite* copy = eng::Sprite::createWithSpriteFrame(food->getSpriteFrame());
    if (!copy) continue;
    copy->setPosition(food->getPosition());
    copy->setRotation(food->getRotation());
    copy->setScaleX(food->getScaleX());
    copy->setScaleY(food->getScaleY());
    copy->setAnchorPoint(food->getAnchorPoint());
    copy->setColor(shaded(food->getColor()));
    lowerClip_->addChild(copy);
  }
}

// --- bites ---------------------------------------------------------------------------------------

void EatSprite::onEnterTransitionDidFinish() {
  eng::Node::onEnterTransitionDidFinish();
  eng::EventDispatcher& events = eng::Engine::get().eventDispatcher();
  if (!listener_) {
    listener_ = eng::TouchListener::create();
    listener_->setSwallowTouches(false);
    listener_->setEnabled(true);
    listener_->onBegan = [this](eng::Touch* touch) { return onTouchBegin(touch); };
    listener_->onEnded = [this](eng::Touch* touch) { onTouchEnded(touch); };
  }
  // Taken off and put back, so a second entry never registers it twice.
  events.removeListener(listener_.get());
  events.addListenerWithSceneGraphPriority(listener_.get(), this);
  // setCheckEnable() only stores the flag, which is read here and in reset(); a change in between
  // neither starts nor stops the checks.
  if (checkEnabled_) startChecking();
}

void EatSprite::onExitTransitionDidStart() {
  if (listener_) eng::Engine::get().eventDispatcher().removeListener(listener_.get());
  eng::Node::onExitTransitionDidStart();
}

bool EatSprite::onTouchBegin(eng::Touch* touch) {
  if (!enabled_ || !touch) return false;
  eng::Vec2 location = touch->getLocation();
  for (const eng::Ptr<eng::Sprite>& food : foodSprites_) {
    // The conversion undoes the picture's own position, rotation and scale, so the plain content
    // size at (0, 0) is the right rectangle to test.
    eng::Vec2 local = food->convertToNodeSpace(location);
    eng::Size size = food->getContentSize();
    if (!eng::Rect(0, 0, size.width, size.height).containsPoint(local)) continue;
    eng::Node* parent = getParent();
    if (parent && !biteParticle.empty()) {
      if (eng::ParticleSystem* crumbs = eng::ParticleSystem::create(biteParticle)) {
        crumbs->setAutoRemoveOnFinish(true);
        // The crumbs hang on the parent, where the stencils do not clip them and the measurement,
        // which draws only this node, does not count them.
        crumbs->setPosition(parent->convertToNodeSpace(location));
        parent->addChild(crumbs, kCrumbsZOrder);
      }
    }
    if (biteCallback) {
      std::function<void()> callback = biteCallback;  // it may replace itself
      callback();
    }
    // One tap bites once, even where food pictures overlap. Accepting the touch is also what
    // brings onTouchEnded(), which cuts the hole.
    return true;
  }
  return false;
}

void EatSprite::onTouchEnded(eng::Touch* touch) {
  if (!touch) return;
  if (!biteSound.empty()) eng::AudioEngine::get().playEffect(biteSound, false, 1.0f, 0, 1.0f);
  // The hole goes where the finger lifts, which may differ from where it went down.
  eng::Vec2 at = convertToNodeSpace(touch->getLocation());
  eng::Sprite* upper = bitePicture.empty() ? nullptr : eng::Sprite::create(bitePicture);
  if (!upper) return;  // no hole; the crumbs and the sound were enough
  upper->setPosition(at);
  upperBites_->addChild(upper);
  if (eng::Sprite* lower = eng::Sprite::create(bitePicture)) {
    lower->setPosition(at);
    // A bite 100 wide cuts only 85 out of the darker copies, leaving 15 across for the rim.
    lower->setScale(kRimScale);
    lowerBites_->addChild(lower);
  }
}

// --- measuring -----------------------------------------------------------------------------------

unsigned EatSprite::calcute(const eng::Image& picture) {
  const uint8_t* p = picture.data();
  size_t pixels = picture.empty() ? 0 : size_t(picture.width()) * size_t(picture.height());
  unsigned count = 0;
  // Branch-free so that the compiler vectorises it.
  for (size_t i = 0; i < pixels; ++i, p += 4) count += unsigned((p[3] > 10) & ((p[0] | p[1] | p[2]) != 0));
  return count;
}

void EatSprite::startChecking() {
  schedule([this](float dt) { checkEatStatus(dt); }, kCheckInterval, kCheckKey);
}

void EatSprite::checkEatStatus(float /*dt*/) {
  if (!enabled_) return;
  eng::Size size = getContentSize();
  eng::RenderTarget* target = eng::RenderTarget::create(int(size.width), int(size.height));
  if (!target) return;
  target->begin();
  // The darker copies are drawn too and count unless black, so where they lie under the food only
  // the smaller lower hole lowers the count.
  target->drawNode(this);
  target->end();
  unsigned count = calcute(target->image());
  if (fullCount_ == 0) {
    // Zero stands for "no reference yet", so an empty picture is stored as 1; otherwise the next
    // check would take the reference again. Bites made before this check are already missing from
    // it.
    fullCount_ = count == 0 ? 1 : count;
    return;
  }
  currentCount_ = count;
  if (!eatCallback) return;
  // The screen usually clears the callback, or removes this sprite, from inside it.
  eng::Ptr<EatSprite> keep(this);
  std::function<void(float)> callback = eatCallback;
  callback(getEatPercentage());
}

float EatSprite::getEatPercentage() const {
  if (fullCount_ == 0) return 0;
  // With a reference of 20000 and 5000 pixels left this gives 0.75. Working in double keeps the
  // unsigned counts from wrapping when more pixels are found than at first; the result is then
  // negative.
  return float(1.0 - double(currentCount_) / double(fullCount_));
}

void EatSprite::reset() {
  upperBites_->removeAllChildren();
  lowerBites_->removeAllChildren();
  // This drops every callback scheduled on the node, not just the check, so the check has to be
  // started again below.
  unscheduleAllCallbacks();
  fullCount_ = currentCount_ = 0;
  if (checkEnabled_) startChecking();
}
