/*
 * Turns the fingers held on a picture into moves, turns and resizes, each refused when it would
 * carry a check point out of the limit shape. onTouchBegan takes up to two fingers and stores the
 * starting values of the gesture; onTouchMoved then passes one finger to moveOneFinger and two to
 * moveTwoFingers, which end in move, rote and scale. A single finger is sampled until mode_
 * settles on moving or turning. lastPoint_, fingerVector_ and fingerDistance_ carry the finger
 * state from one event to the next, so each step is a difference from the last.
 */
#include "common/toolkit/MultiSprite.h"

#include <algorithm>
#include <cmath>

#include "base/math.h"
#include "common/framework/NodeTreeHelper.h"
#include "core/engine.h"
#include "events/touch.h"
#include "render/texture.h"

namespace Orla {

namespace {

float cross(eng::Vec2 a, eng::Vec2 b) { return a.x * b.y - a.y * b.x; }

// Radians from `a` to `b`, counter-clockwise positive; 0 when either is a null vector.
float signedAngle(eng::Vec2 a, eng::Vec2 b) {
  // Both values carry the same length factor, so the vectors need no normalising: from (1, 0) to
  // (0, 2) gives c = 2 and d = 0, a quarter turn of +pi/2.
  float c = cross(a, b), d = a.dot(b);
  return c == 0 && d == 0 ? 0.f : std::atan2(c, d);
}

// `point` turned clockwise by `degrees` about `centre`, as the engine turns a node.
eng::Vec2 turnClockwise(eng::Vec2 point, eng::Vec2 centre, float degrees) {
  // With y pointing up, 90 degrees takes the offset (1, 0) to (0, -1): cs is 0 and sn is 1.
  float r = eng::degToRad(degrees);
  float cs = std::cos(r), sn = std::sin(r);
  eng::Vec2 p = point - centre;
  return centre + eng::Vec2(p.x * cs + p.y * sn, -p.x * sn + p.y * cs);
}

}  // namespace

MultiSprite::MultiSprite() {
  eng::Size win = eng::Engine::get().getWinSize();
  moveRect_ = eng::Rect(0, 0, win.width, win.height);
}

MultiSprite* MultiSprite::create(const std::string& path) {
  return eng::createAutoreleased<MultiSprite>(&MultiSprite::initWithFile, path);
}

MultiSprite* MultiSprite::createWithTex(eng::Texture* texture) {
  return eng::createAutoreleased<MultiSprite>([&](MultiSprite* s) {
    return texture && s->initWithTexture(texture, eng::Rect(eng::Vec2(), texture->size())) &&
           s->initDefaults();
  });
}

MultiSprite* MultiSprite::createWithTex(eng::Texture* texture, const eng::Rect& rect) {
  return eng::createAutoreleased<MultiSprite>(
      [&](MultiSprite* s) { return texture && s->initWithTexture(texture, rect) && s->initDefaults(); });
}

bool MultiSprite::initWithFile(const std::string& path) {
  return EventSprite::initWithFile(path) && initDefaults();
}

// The whole picture is where a finger may land and what must stay inside the limit.
bool MultiSprite::initDefaults() {
  // Must run after the picture is set, since the content size comes from it. Both areas are in the
  // sprite's own space and so follow its turn and scale.
  eng::Size size = getContentSize();
  check_ = VexPolygon::create({{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}});
  focusRect_ = eng::Rect(0, 0, size.width, size.height);
  return bool(check_);
}

// --- limited changes ---------------------------------------------------------------------------

std::vector<eng::Vec2> MultiSprite::worldCheckPoints() const {
  std::vector<eng::Vec2> out;
  if (!check_) return out;
  out.reserve(check_->points.size());
  for (eng::Vec2 p : check_->points) out.push_back(convertToWorldSpace(p));
  return out;
}

bool MultiSprite::checkPointsInside(const std::vector<eng::Vec2>& worldPoints) const {
  if (!limit_) return true;
  // An empty list passes, so a sprite without a check polygon is as unrestricted as one without a
  // limit.
  return std::all_of(worldPoints.begin(), worldPoints.end(),
                     [this](eng::Vec2 p) { return limit_->containsPoint(p); });
}

eng::Vec2 MultiSprite::worldCentre() const { return convertToWorldSpace(getContentSize().toVec2() * 0.5f); }

eng::Vec2 MultiSprite::toParentSpace(eng::Vec2 world) const {
  return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

void MultiSprite::move(eng::Vec2 delta) {
  const eng::Vec2 before = getPosition();
  // Tried in place, so the check follows any turn or scale of the parent.
  setPosition(before + delta);
  // The step is all or nothing: a refused one restores the exact old position instead of sliding
  // along the edge.
  if (!checkPointsInside(worldCheckPoints())) setPosition(before);
}

void MultiSprite::rote(float angle) {
  if (limit_) {
    const eng::Vec2 centre = worldCentre();
    // The turn is tried on computed points, so a refused one never touches the node.
    std::vector<eng::Vec2> turned = worldCheckPoints();
    for (eng::Vec2& p : turned) p = turnClockwise(p, centre, angle);
    if (!checkPointsInside(turned)) return;
  }
  setRotation(getRotation() + angle);
}

void MultiSprite::scale(float delta) {
  const eng::Size size = getContentSize();
  const float diagonal = std::sqrt(size.width * size.width + size.height * size.height);
  if (diagonal <= 0) return;
  const float previous = getScale();
  // Spread is added to the scale, not multiplied: a 300 by 400 picture has a diagonal of 500, so
  // fingers 50 points further apart take 0.6 to 0.7.
  const float s = delta / diagonal + previous;
  // A step past either bound is dropped, not clamped: at 0.95 with a maximum of 1, a step of 0.1
  // leaves 0.95.
  if (s > maxScale_ || s < minScale_) return;
  setScale(s);
  if (!checkPointsInside(worldCheckPoints())) setScale(previous);
}

void MultiSprite::resetSprite() {
  if (!saved_) return;
  // The place was kept in world space, so it still holds if the sprite has changed parent since.
  // The limit shape is not consulted here.
  setPosition(toParentSpace(savedWorldPosition_));
  setAnchorPoint(savedAnchor_);
  setScale(savedScale_);
  setRotation(0);
}

// --- fingers -----------------------------------------------------------------------------------

bool MultiSprite::tracked(eng::Touch* touch) const {
  return std::any_of(touches_.begin(), touches_.end(),
                     [touch](const eng::Ptr<eng::Touch>& t) { return t.get() == touch; });
}

void MultiSprite::forget(eng::Touch* touch) {
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [touch](const eng::Ptr<eng::Touch>& t) { return t.get() == touch; }),
                 touches_.end());
}

bool MultiSprite::onTouchBegan(eng::Touch* touch) {
  if (!touch || !isVisible()) return false;  // as every EventSprite: a hidden picture takes no finger
  const eng::Vec2 local = convertToNodeSpace(touch->getLocation());
  // Only the first finger has to land in the focus rectangle; once one is held, the second may
  // come down anywhere.
  if (!focusRect_.containsPoint(local) && touches_.empty()) return false;
  if (touches_.size() >= size_t(kMaxFingers)) return true;  // a third finger is held but changes nothing
  if (!tracked(touch)) touches_.emplace_back(touch);
  if (touches_.size() == 1) {
    if (!saved_) {
      saved_ = true;
      savedWorldPosition_ = NodeTreeHelper::getWorldPosition(this);
      savedAnchor_ = getAnchorPoint();
      savedScale_ = getScale();
    }
    lastPoint_ = touch->getLocation();
    mode_ = kModeUndecided;
    samples_.clear();
  } else {
    // Taking the references now makes the first two-finger step start from no change in angle or
    // spread.
    const eng::Vec2 a = touches_[0]->getLocation(), b = touches_[1]->getLocation();
    lastPoint_ = (a + b) * 0.5f;
    fingerDistance_ = (a - b).length();
    fingerVector_ = a - b;
  }
  return true;
}

void MultiSprite::onTouchMoved(eng::Touch* touch) {
  if (!touch || !tracked(touch)) return;
  eng::Ptr<MultiSprite> self(this);
  if (touches_.size() == 1) {
    moveOneFinger(touch);
  } else {
    moveTwoFingers();
  }
}

void MultiSprite::moveOneFinger(eng::Touch* touch) {
  const eng::Vec2 previous = lastPoint_;
  const eng::Vec2 t = touch->getLocation();
  lastPoint_ = t;
  switch (mode_) {
    case kModeUndecided: {
      if (samples_.empty()) {
        // Checked only on the first sample of a gesture. For a 200 by 200 picture the half
        // diagonal is about 141, so a finger within about 28 points of the centre, in the sprite's
        // own units, settles on moving.
        const eng::Vec2 half = getContentSize().toVec2() * 0.5f;
        const float halfLength = half.length();
        if (halfLength > 0 && (convertToNodeSpace(t) - half).length() / halfLength < kMoveRadius)
          mode_ = kModeMove;
      }
      if (samples_.size() < kSampleCount) samples_.push_back(t);
      if (samples_.size() == kSampleCount && mode_ == kModeUndecided) {
        float bend = 0;
        // Six samples give five segments and four bends. The bends are signed, so a shaky straight
        // line cancels out (0.1, -0.1, 0.1, -0.1 sums to 0 and moves) while an arc adds up (four
        // times 0.1 is 0.4 and turns).
        for (size_t i = 0; i + 2 < samples_.size(); ++i)
          bend += signedAngle(samples_[i + 1] - samples_[i], samples_[i + 2] - samples_[i + 1]);
        mode_ = std::fabs(bend) >= kTurnAngle ? kModeTurn : kModeMove;
      }
      break;  // deciding moves nothing
    }
    case kModeTurn: {
      samples_.clear();
      const eng::Vec2 c = worldCentre();
      const float a = signedAngle(touch->getPreviousLocation() - c, t - c);
      // signedAngle counts counter-clockwise in radians while rote takes clockwise degrees, hence
      // the minus sign and the factor.
      rote(-a * 57.29578f);
      break;
    }
    default: {
      // The first step after the decision starts at the first sample, catching up the distance
      // drawn while nothing moved; later steps start at the previous location.
      const eng::Vec2 reference = samples_.empty() ? previous : samples_.front();
      samples_.clear();
      // Each point is converted before subtracting, because move expects a distance in the
      // parent's space, which may be scaled or turned.
      move(toParentSpace(t) - toParentSpace(reference));
      break;
    }
  }
}

void MultiSprite::moveTwoFingers() {
  const eng::Vec2 a = touches_[0]->getLocation(), b = touches_[1]->getLocation();
  lastPoint_ = (a + b) * 0.5f;
  const float d = (a - b).length();
  const eng::Vec2 v = a - b;
  float angle = 0;
  const float lengths = v.length() * fingerVector_.length();
  if (lengths > 0) {
    // Rounding can push the ratio just past 1, where acos gives no number, hence the clamp. acos
    // has no direction, so the cross product supplies it: from (1, 0) to (0, -1) it is +1, a
    // positive and so clockwise quarter turn.
    angle = std::acos(std::clamp(v.dot(fingerVector_) / lengths, -1.f, 1.f));
    if (cross(v, fingerVector_) < 0) angle = -angle;
  }
  // The references advance even when rote or scale refuses, so a blocked step is not made up
  // later. The two are tried separately, and one may pass while the other is refused.
  fingerVector_ = v;
  rote(eng::radToDeg(angle));
  scale(d - fingerDistance_);
  fingerDistance_ = d;
}

void MultiSprite::onTouchEnded(eng::Touch* touch) {
  forget(touch);
  // lastPoint_ was the midpoint of two fingers; a one-finger step measured from there could make
  // the picture jump.
  if (touches_.size() == 1) lastPoint_ = touches_[0]->getLocation();
}

void MultiSprite::onTouchCancle(eng::Touch* touch) { onTouchEnded(touch); }

}  // namespace Orla
