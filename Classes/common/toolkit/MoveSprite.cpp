/*
 * Drags a sprite with the finger, judging its place by a probe point, checkPoint_ as a fraction of
 * its size, instead of its position. Depending on moveType_, a step out of the limit area is
 * refused, or a touch ended outside it is handled as a cancel. A cancel starts a timed glide back
 * to origin_, and no new touch is taken until backEnd() has closed that glide.
 */
#include "common/toolkit/MoveSprite.h"

namespace Orla {

namespace {
const char* const kGlideKey = "Orla.MoveSprite.back";
}

MoveSprite* MoveSprite::create() { return eng::createAutoreleased<MoveSprite>(); }

MoveSprite* MoveSprite::create(const std::string& path) {
  return eng::createAutoreleased<MoveSprite>(&MoveSprite::initWithFile, path);
}

MoveSprite* MoveSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
  return eng::createAutoreleased<MoveSprite>(&MoveSprite::initWithSpriteFrame, frame);
}

MoveSprite* MoveSprite::createWithNoCache(const std::string& path) {
  return eng::createAutoreleased<MoveSprite>(&MoveSprite::initWithNoCache, path);
}

eng::Vec2 MoveSprite::getCheckPointInPoints(eng::Vec2 position) const {
  eng::Size size = getContentSize();
  eng::Vec2 probe = convertToWorldSpace(eng::Vec2(checkPoint_.x * size.width, checkPoint_.y * size.height));
  // Moving the sprite within its parent moves the probe by the same amount in the parent's space.
  const eng::Node* parent = getParent();
  if (!parent) return probe + (position - getPosition());
  // Subtracting two converted points cancels the parent's own position and keeps its scale: 10
  // further in a parent scaled by 2 moves the probe by 20.
  return probe + parent->convertToWorldSpace(position) - parent->convertToWorldSpace(getPosition());
}

void MoveSprite::setPositionWithTarget(eng::Vec2 world) {
  eng::Vec2 probe = getCheckPointInPoints(getPosition());
  const eng::Node* parent = getParent();
  if (!parent) {
    setPosition(getPosition() + world - probe);
    return;
  }
  setPosition(getPosition() + parent->convertToNodeSpace(world) - parent->convertToNodeSpace(probe));
}

bool MoveSprite::isInLimitRect() {
  // Without a limit the answer is false, so kMoveInside then refuses each move and
  // kMoveBackOutside glides back after each touch.
  return limit_ && limit_->containsPoint(getCheckPointInPoints(getPosition()));
}

bool MoveSprite::onTouchBegan(eng::Touch* touch) {
  if (!backFinished_) return false;
  if (!EventSprite::onTouchBegan(touch)) return false;
  // Starting from the position, not the finger, puts the sprite on the finger at the first move:
  // from (10, 10) with the finger at (14, 12) it lands on (14, 12). From then on lastPoint_ equals
  // the position, so a refused step can go back to it.
  lastPoint_ = getPosition();
  if (bringToTop_) {
    // Saved once only: an ended touch may leave the sprite raised, and a second save would then
    // record kTopZOrder.
    if (firstTouch_) savedZOrder_ = getLocalZOrder();
    firstTouch_ = false;
    if (getParent()) getParent()->reorderChild(this, kTopZOrder);
  }
  return true;
}

void MoveSprite::onTouchMoved(eng::Touch* touch) {
  if (moveLocked_) return;
  eng::Vec2 t = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
  setPosition(getPosition() + t - lastPoint_);
  if (moveType_ == kMoveInside && !isInLimitRect()) {
    setPosition(lastPoint_);
    return;
  }
  lastPoint_ = t;
  EventSprite::onTouchMoved(touch);
}

void MoveSprite::onTouchEnded(eng::Touch* touch) {
  if (moveType_ == kMoveBackOutside && !isInLimitRect()) {
    onTouchCancle(touch);
    return;
  }
  EventSprite::onTouchEnded(touch);
}

void MoveSprite::onTouchCancle(eng::Touch* touch) {
  eng::Ptr<MoveSprite> self(this);
  moveBack();
  EventSprite::onTouchCancle(touch);
}

void MoveSprite::moveBack() {
  backFinished_ = false;
  glideOffset_ = origin_ - getPosition();
  glideTime_ = 0;
  // A glide already running is redirected from the present position without a second timer.
  if (!isScheduled(kGlideKey)) schedule([this](float dt) { glide(dt); }, kGlideKey);
}

void MoveSprite::glide(float dt) {
  glideTime_ += dt;
  // Each frame covers its share of the time: a dt of a tenth of kBackTime moves a tenth of the
  // offset.
  setPosition(getPosition() + glideOffset_ * (dt / kBackTime));
  if (glideTime_ + 1e-5f < kBackTime) return;  // the engine's tolerance for summed frame times
  unschedule(kGlideKey);
  eng::Ptr<MoveSprite> self(this);  // the back callback may move the sprite to another parent
  if (backCallback) {
    BackCallback back = backCallback;
    back(this);
  }
  backEnd();
  // Lands exactly on origin_, whatever the summed steps missed or overshot.
  setPosition(origin_);
}

void MoveSprite::backEnd() {
  if (bringToTop_ && getParent()) getParent()->reorderChild(this, savedZOrder_);
  backFinished_ = true;
}

}  // namespace Orla
