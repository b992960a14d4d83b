/*
 * Moves a source sprite inside a clipping node and reports when it has gone the full distance.
 * Each way of creating one ends in build, which assembles the nodes and records the start height
 * and the distance. resumAction and pasuAction then start and stop a single tagged action. The
 * sprite's own position is the record of progress, so each resume works out what is left from
 * there.
 */
#include "Juice/ShadeSprite.h"

#include <cmath>

#include "actions/actions.h"
#include "base/log.h"

namespace Orla {

ShadeSprite::~ShadeSprite() = default;

ShadeSprite* ShadeSprite::create(const std::string& sourcePath, const std::string& maskPath,
                                 eng::Vec2 sourcePosition, eng::Vec2 maskPosition, int type) {
  return eng::createAutoreleased<ShadeSprite>([&](ShadeSprite* shade) {
    return shade->init() && shade->initSprite(sourcePath, maskPath, sourcePosition, maskPosition, type);
  });
}

ShadeSprite* ShadeSprite::create(eng::Sprite* source, eng::Sprite* mask, int type) {
  return eng::createAutoreleased<ShadeSprite>([&](ShadeSprite* shade) {
    return shade->init() && shade->build(source, mask, eng::Vec2(), eng::Vec2(), type);
  });
}

bool ShadeSprite::initSprite(const std::string& sourcePath, const std::string& maskPath,
                             eng::Vec2 sourcePosition, eng::Vec2 maskPosition, int type) {
  eng::Ptr<eng::Sprite> source(eng::Sprite::create(sourcePath));
  eng::Ptr<eng::Sprite> mask(eng::Sprite::create(maskPath));
  if (!source || !mask) {
    ENG_LOGW("ShadeSprite: cannot load %s or %s", sourcePath.c_str(), maskPath.c_str());
    return false;
  }
  return build(source.get(), mask.get(), sourcePosition, maskPosition, type);
}

// The positions are read before build runs, because build places both sprites anew. The type set
// earlier is kept.
bool ShadeSprite::initSprite(eng::Sprite* source, eng::Sprite* mask) {
  return build(source, mask, source ? source->getPosition() : eng::Vec2(),
               mask ? mask->getPosition() : eng::Vec2(), type_);
}

bool ShadeSprite::build(eng::Sprite* source, eng::Sprite* mask, eng::Vec2 sourcePosition,
                        eng::Vec2 maskPosition, int type) {
  if (!source || !mask) return false;
  // A second build first drops the old clipping node, so the two pictures are not shown together.
  if (clip_) clip_->removeFromParent();
  source_ = source;
  mask_ = mask;
  type_ = type == kStandOnBottom ? kStandOnBottom : kHangFromTop;
  setContentSize(mask->getContentSize());
  setAnchorPoint({0.5f, 0.5f});
  // A node can have only one parent, so both sprites leave their old trees first. source_ and
  // mask_ already hold them by now, so leaving a parent does not free them.
  if (mask->getParent()) mask->removeFromParent();
  if (source->getParent()) source->removeFromParent();
  mask->setAnchorPoint({0, 0});
  mask->setPosition(maskPosition);
  clip_ = eng::ClippingNode::create(mask);
  if (!clip_) return false;
  clip_->setAlphaThreshold(kStencilThreshold);
  addChild(clip_.get());
  source->setAnchorPoint(type_ == kStandOnBottom ? eng::Vec2(0, 0) : eng::Vec2(0, 1));
  source->setPosition(sourcePosition);
  clip_->addChild(source);
  // The default travel is the full height of the source. setDistance has to come after this, or
  // its value is overwritten here.
  distance_ = source->getContentSize().height;
  startY_ = source->getPositionY();
  running_ = false;
  ended_ = false;
  return true;
}

void ShadeSprite::resumAction() {
  if (running_ || ended_ || !source_) return;
  source_->stopActionByTag(kActionTag);
  running_ = true;
  // Say startY_ is 0 and distance_ is 200. A hanging source paused at 50 gets dy = -50 + 200 =
  // 150; a standing one paused at -50 gets 50 - 200 = -150. Either way 150 points are left, which
  // take 5 s at speed 30.
  const float currentY = source_->getPositionY();
  const float distance = type_ == kStandOnBottom ? -distance_ : distance_;
  const float dy = (startY_ - currentY) + distance;
  // What is left of the travel, at the same speed wherever the slide stopped.
  const float left = std::fabs(std::fabs(startY_ - currentY) - std::fabs(distance));
  // A speed of zero or less gives a duration of zero, which avoids the division and finishes the
  // slide at once.
  const float duration = speed_ > 0 ? left / speed_ : 0.f;
  eng::Action* move = eng::sequence({eng::moveBy(duration, {0, dy}), eng::call([this] { endAction(); })});
  move->setTag(kActionTag);
  source_->runAction(move);
}

void ShadeSprite::pasuAction() {
  if (source_) source_->stopActionByTag(kActionTag);
  running_ = false;
}

void ShadeSprite::endAction() {
  // The flags change before the callback, so it sees the finished state and may call
  // resetScrSprite itself.
  ended_ = true;
  running_ = false;
  if (endCallback) {
    eng::Ptr<ShadeSprite> keep(this);  // the callback may remove this sprite
    endCallback(this);
  }
}

void ShadeSprite::resetScrSprite() {
  if (source_) {
    source_->stopActionByTag(kActionTag);
    source_->setPositionY(startY_);
  }
  ended_ = false;
  running_ = false;
}

// The new sprite keeps its own anchor and position, while startY_, distance_ and ended_ carry over
// from the old one. The caller places it to match before resuming.
void ShadeSprite::setNewSrc(eng::Sprite* sprite) {
  if (!sprite || sprite == source_.get()) return;
  eng::Ptr<eng::Sprite> old = source_;
  if (old) {
    old->stopActionByTag(kActionTag);
    old->removeFromParent();
  }
  source_ = sprite;
  if (sprite->getParent()) sprite->removeFromParent();
  if (clip_) clip_->addChild(sprite);
  running_ = false;
}

}  // namespace Orla
