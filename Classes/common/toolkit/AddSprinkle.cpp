/*
 * Drops random sprinkle pictures onto the food when the player taps. caculatePos() draws the
 * parent off screen and has PicHelp fill top_ and bottom_, one entry per pixel column; a tap is
 * then checked by accepts(), reported through tapCallback and turned into falling sprites by
 * dropSprinkles(). Pictures must be set and an outline measured before a tap can drop anything.
 * The listener is made on the first onEnter(), and the enabled and swallow flags are kept in
 * fields until then.
 */
#include "common/toolkit/AddSprinkle.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>

#include "actions/actions.h"
#include "base/log.h"
#include "common/toolkit/PicHelp.h"
#include "core/engine.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"

namespace {

// A uniform whole number in [0, n); 0 when n is not positive.
int randomBelow(int n) { return n > 0 ? std::rand() % n : 0; }

// A cached sprite frame wins over a file of the same name. The caller skips the sprinkle if the
// result is null.
eng::Sprite* makeSprinkle(const std::string& name) {
  if (eng::SpriteFrame* frame = eng::SpriteFrameCache::get().find(name))
    return eng::Sprite::createWithSpriteFrame(frame);
  return eng::Sprite::create(name);
}

}  // namespace

AddSprinkle* AddSprinkle::create() { return eng::createAutoreleased<AddSprinkle>(); }

AddSprinkle::~AddSprinkle() {
  // The listener's callbacks hold a raw pointer to this node, so they are cleared as well as
  // unregistered, in case something else still holds the listener.
  if (!listener_) return;
  eng::Engine::get().eventDispatcher().removeListener(listener_.get());
  listener_->onBegan = nullptr;
  listener_->onEnded = nullptr;
}

bool AddSprinkle::init() {
  if (!eng::Node::init()) return false;
  // On a repeated init() the old listener must leave the dispatcher before the reference to it is
  // dropped.
  if (listener_) eng::Engine::get().eventDispatcher().removeListener(listener_.get());
  enabled_ = true;
  swallow_ = false;
  listener_.reset();
  pictures_.clear();
  top_.clear();
  bottom_.clear();
  areaSize_ = eng::Size();
  tapCallback = nullptr;
  return true;
}

void AddSprinkle::onEnter() {
  eng::Node::onEnter();
  // Setters called before this point reached only the fields, so a new listener takes its flags
  // from them.
  if (!listener_) {
    listener_ = eng::TouchListener::create();
    listener_->setEnabled(enabled_);
    listener_->setSwallowTouches(swallow_);
    listener_->onBegan = [this](eng::Touch* touch) { return touchBegan(touch); };
    listener_->onEnded = [this](eng::Touch* touch) { touchEnded(touch); };
  }
  // A removal with cleanup unregisters the listener; a tool put back must hear taps again.
  if (!listener_->isRegistered())
    eng::Engine::get().eventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
}

void AddSprinkle::setEnable(bool enable) {
  enabled_ = enable;
  if (listener_) listener_->setEnabled(enable);
}

void AddSprinkle::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

void AddSprinkle::setSprinklePath(const std::vector<std::string>& paths) { pictures_ = paths; }

void AddSprinkle::caculatePos() {
  if (eng::Node* parent = getParent()) caculatePos(parent->getContentSize());
}

void AddSprinkle::caculatePos(const eng::Size& size) {
  // Stored before the checks below, so tapArea() uses the new size even when no outline could be
  // measured.
  areaSize_ = size;
  eng::Node* parent = getParent();
  if (!parent) return;
  eng::Ptr<eng::RenderTarget> target(eng::RenderTarget::create(int(size.width), int(size.height)));
  if (!target) {
    // Nothing measured: taps then find no column to land on.
    ENG_LOGW("AddSprinkle: cannot measure an area of %d x %d", int(size.width), int(size.height));
    top_.clear();
    bottom_.clear();
    return;
  }
  // The parent is drawn at the target's origin, whatever its place on screen.
  const eng::Vec2 anchor = parent->getAnchorPoint();
  const eng::Vec2 position = parent->getPosition();
  parent->setAnchorPoint(eng::Vec2());
  parent->setPosition(eng::Vec2());
  target->begin();
  target->drawNode(parent);
  target->end();
  parent->setAnchorPoint(anchor);
  parent->setPosition(position);
  PicHelp::caluteImage(target.get(), top_, bottom_);
}

eng::Rect AddSprinkle::tapArea() const {
  eng::Node* parent = getParent();
  if (!parent) return eng::Rect();
  const eng::Engine& engine = eng::Engine::get();
  const eng::Vec2 screenTop = engine.getVisibleOrigin() + engine.getVisibleSize().toVec2();
  const eng::Size parentSize = parent->getContentSize();
  // The area is centred in the parent: with a parent of 600 x 400 and an area of 500 x 300 it
  // starts at (50, 50) and is 500 wide.
  return eng::Rect((parentSize.width - areaSize_.width) / 2, (parentSize.height - areaSize_.height) / 2,
                   areaSize_.width, parent->convertToNodeSpace(screenTop).y);
}

bool AddSprinkle::accepts(eng::Touch* touch) const {
  eng::Node* parent = getParent();
  // touchEnded() relies on this test for its unchecked use of getParent().
  if (!touch || !parent || pictures_.empty()) return false;
  return tapArea().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool AddSprinkle::touchBegan(eng::Touch* touch) { return accepts(touch); }

void AddSprinkle::touchEnded(eng::Touch* touch) {
  // Tested again because the finger may have left the area since it came down.
  if (!accepts(touch)) return;
  eng::Ptr<AddSprinkle> keep(this);  // the callback may take this node off the screen
  // Worked out before the callback, which may detach this node and leave it without a parent.
  const eng::Vec2 point = getParent()->convertToNodeSpace(touch->getLocation());
  if (tapCallback) {
    // A copy is called, so the callback may replace or clear tapCallback while it runs.
    std::function<void(eng::Touch*)> callback = tapCallback;
    callback(touch);
  }
  dropSprinkles(int(point.y));
}

void AddSprinkle::horizontalRange(int& left, int& span) const {
  const int columns = int(std::min(top_.size(), bottom_.size()));
  int first = -1, last = -1;
  for (int x = 0; x < columns; ++x) {
    // A column with 0 in both outlines counts as holding no food. Gaps between the first and last
    // food column stay inside the range.
    if (top_[size_t(x)] == 0 && bottom_[size_t(x)] == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  left = kEdgeMargin + std::max(first, 0);
  const int right = first < 0 ? int(top_.size()) - 1 : last;
  // Food in columns 50 to 249 gives left 60 and span 249 - 60 - 11 = 178, so sprinkles start in
  // columns 60 to 237. Food in columns 50 to 65 gives -6, and the fallback below puts them all at
  // column 57.
  span = right - left - kSpanTrim;
  if (span > 0) return;
  // Too narrow for the margins: every sprinkle starts above the middle of the food instead.
  left = first < 0 ? (columns - 1) / 2 : (first + last) / 2;
  span = 1;
}

void AddSprinkle::dropSprinkles(int h) {
  if (pictures_.empty() || top_.empty() || bottom_.empty()) return;
  int left = 0, span = 0;
  horizontalRange(left, span);
  const int columns = int(std::min(top_.size(), bottom_.size()));

  // By landing height, lowest first; a second sprinkle for a height already taken is left out.
  std::map<int, eng::Ptr<eng::Sprite>> byLanding;
  for (int i = 0; i < kSprinklesPerTap; ++i) {
    const std::string& name = pictures_[size_t(randomBelow(int(pictures_.size())))];
    eng::Sprite* sprite = makeSprinkle(name);
    if (!sprite) continue;
    sprite->setRotation(float(randomBelow(360)));
    static const float kScales[] = {0.6f, 0.7f, 0.8f, 0.9f};
    sprite->setScale(kScales[randomBelow(4)]);
    // Keeps x a valid index into both outlines, whatever range was worked out.
    const int x = std::clamp(left + randomBelow(span), 0, columns - 1);
    sprite->setPosition(float(x), float(h));
    sprite->setVisible(false);

    // The landing spot is never above the finger unless the food's bottom edge is. With top 400
    // and bottom 100, a tap at 500 lands between 281 and 400, and a tap at 180 between 100 and
    // 179. A tap at 50 gives 100, which the second loop leaves out.
    const int a = std::min(h, top_[size_t(x)]);
    const int b = bottom_[size_t(x)];
    int landing = b;
    if (b < a) landing = a - b >= kSurfaceDepth ? a - randomBelow(kSurfaceDepth) : b + randomBelow(a - b);
    byLanding.emplace(landing, sprite);
  }

  int k = 0;
  for (auto& [landing, sprite] : byLanding) {
    // The counter moves on before the check below, so left-out sprinkles still use up a place.
    // Places 0 to 3 start at once, 4 to 7 after 0.15 s, and the last possible group after 0.45 s.
    const int group = k++ / kGroupSize;
    // Landing above the finger would make it fly up: such a sprinkle is left out.
    if (sprite->getPositionY() < float(landing)) continue;
    addChild(sprite.get());
    sprite->runAction(
        eng::sequence({eng::delay(float(group) * kGroupDelay), eng::show(),
                       eng::easeIn(eng::moveTo(kFallTime, eng::Vec2(sprite->getPositionX(), float(landing))),
                                   kFallEaseRate)}));
  }
}
