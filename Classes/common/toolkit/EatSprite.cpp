/*
 * Keeps each bite twice: as sprites in the stencils of two clipping nodes, which cut what is
 * drawn, and as byte masks, which tell whether food is left at a point. A touch gives crumbs and
 * the callback in onTouchBegin(), then the hole in onTouchEnded(), which goes on to markBite() and
 * fillRimSpecks(). Separately, a timer draws the whole node off-screen and counts its coloured
 * pixels against the count of its first run. init() has to come before any picture is added, since
 * the pictures go into the clipping nodes it makes; listener and timer start when the enter
 * transition has finished.
 */
#include "common/toolkit/EatSprite.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_engine.h"
#include "base/log.h"
#include "core/engine.h"
#include "core/scene.h"
#include "particles/particle_system.h"
#include "render/render_target.h"
#include "render/texture.h"

const char* const EatSprite::kCheckKey = "EatSprite::checkEatStatus";

namespace {

constexpr uint8_t kOpaque = 128;  // a food pixel counts as drawn from half alpha up
// The stencils' threshold as an alpha byte.
constexpr uint8_t kStencilAlpha = uint8_t(EatSprite::kStencilThreshold * 255 + 1);
constexpr int kDiscRadius = 16;

// The alpha of `sprite`'s picture at `local` (its own space); 0 outside the picture.
uint8_t alphaAt(const eng::Sprite* sprite, eng::Vec2 local) {
  eng::Texture* texture = sprite->getTexture();
  if (!texture) return 0;
  const eng::Rect& rect = sprite->getTextureRect();
  eng::SpriteFrame* frame = sprite->getSpriteFrame();
  eng::Vec2 offset;  // where the trimmed rectangle sits in the content box
  if (frame) {
    eng::Size original = frame->getOriginalSize();
    // The trimmed rectangle is centred in the original size, then shifted by the frame's offset:
    // 60 wide out of 100 with an offset of 5 starts at (100 - 60) / 2 + 5 = 25.
    offset = eng::Vec2((original.width - rect.size.width) * 0.5f + frame->getOffset().x,
                       (original.height - rect.size.height) * 0.5f + frame->getOffset().y);
  }
  // Half-open, as the rectangle test of a touch: the top and right edges are outside.
  float u = local.x - offset.x, v = local.y - offset.y;
  if (u < 0 || v < 0 || u >= rect.size.width || v >= rect.size.height) return 0;
  // Picture rows run downwards while v runs upwards, so the row is flipped: for a rectangle of 10
  // rows from row 20, v = 0 reads row 29 and v = 9.5 reads row 20.
  int x = int(rect.origin.x + u), y = int(rect.origin.y + rect.size.height - 1 - std::floor(v));
  const eng::Image& image = texture->image();
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
  return uint8_t(image.pixel(x, y) >> 24);
}

// A white disc, the stencil that fills in a rim speck.
eng::Texture* makeDisc() {
  eng::Image disc(2 * kDiscRadius, 2 * kDiscRadius);
  for (int y = 0; y < disc.height(); ++y)
    for (int x = 0; x < disc.width(); ++x) {
      // Measured from pixel centres, so the disc is symmetric: the outermost columns lie at -15.5
      // and +15.5.
      float dx = x + 0.5f - kDiscRadius, dy = y + 0.5f - kDiscRadius;
      if (dx * dx + dy * dy <= kDiscRadius * kDiscRadius) disc.setPixel(x, y, 0xffffffffu);
    }
  return eng::Texture::create(std::move(disc));
}

}  // namespace

EatSprite::~EatSprite() {
  // The listener's lambdas hold a bare this, so it may not stay registered after the sprite is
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
    // Inverted, a clip hides its children where the stencil is drawn, so an empty bite layer
    // leaves the food whole. The threshold keeps the clear corners of a bite picture from cutting.
    clip->setInverted(true);
    clip->setAlphaThreshold(kStencilThreshold);
  }
  addChild(upperClip_.get(), kUpperZOrder);
  addChild(lowerClip_.get(), kLowerZOrder);
  return true;
}

eng::Color3B EatSprite::shaded(const eng::Color3B& c) {
  return eng::Color3B(uint8_t(c.r * kShade), uint8_t(c.g * kShade), uint8_t(c.b * kShade));
}

void EatSprite::addSprite(eng::Sprite* sprite) {
  if (!sprite || !upperClip_) return;
  foodSprites_.emplace_back(sprite);
  upperClip_->addChild(sprite);
}

void EatSprite::addDownSprite(eng::Sprite* sprite) {
  if (!sprite || !lowerClip_) return;
  // Scales the colour the sprite already has, so a tint survives: a channel of 200 becomes 160.
  sprite->setColor(shaded(sprite->getColor()));
  lowerClip_->addChild(sprite);
}

void EatSprite::CloneSprite() {
  if (!lowerClip_) return;
  for (const eng::Ptr<eng::Sprite>& food : foodSprites_) {
    eng::Sprite* copy = eng::Sprite::createWithSpriteFrame(food->getSpriteFrame());
    if (!copy) continue;
    // The copy has to lie exactly under its food, or it would show beyond the food's edge and not
    // just inside the holes.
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
    // The touch is left for other listeners too, so nodes under or around the food still get it.
    listener_->setSwallowTouches(false);
    listener_->setEnabled(true);
    listener_->onBegan = [this](eng::Touch* touch) { return onTouchBegin(touch); };
    listener_->onEnded = [this](eng::Touch* touch) { onTouchEnded(touch); };
  }
  // Taken off and put back, so a second entry never registers it twice.
  events.removeListener(listener_.get());
  events.addListenerWithSceneGraphPriority(listener_.get(), this);
  // The flag is read only here and in reset(), so clearing it later does not stop a timer that
  // already runs.
  if (checkEnabled_) startChecking();
}

void EatSprite::onExitTransitionDidStart() {
  if (listener_) eng::Engine::get().eventDispatcher().removeListener(listener_.get());
  eng::Node::onExitTransitionDidStart();
}

bool EatSprite::isFoodAt(eng::Vec2 local) const {
  // Before the first bite there is no mask and the pictures alone decide. Afterwards a bitten
  // point is refused first: with the box at (100, 50) and 200 wide, the point (103.7, 52.2) is x =
  // 3, y = 2, index 2 * 200 + 3 = 403.
  if (!holes_.empty()) {
    int x = int(std::floor(local.x - maskBox_.origin.x)), y = int(std::floor(local.y - maskBox_.origin.y));
    int w = int(maskBox_.size.width), h = int(maskBox_.size.height);
    if (x >= 0 && y >= 0 && x < w && y < h && holes_[size_t(y) * w + x]) return false;
  }
  // Each picture has its own position, scale and rotation, so the point goes through world space
  // into each one's own space. One picture that is opaque there is enough.
  eng::Vec2 world = convertToWorldSpace(local);
  for (const eng::Ptr<eng::Sprite>& food : foodSprites_)
    if (alphaAt(food.get(), food->convertToNodeSpace(world)) >= kOpaque) return true;
  return false;
}

bool EatSprite::takesTouchAt(eng::Vec2 world) const {
  // Only food still drawn: not a picture's transparent corners, not a hole already eaten.
  if (bitesDrawnFoodOnly) return isFoodAt(convertToNodeSpace(world));
  for (const eng::Ptr<eng::Sprite>& food : foodSprites_) {
    eng::Size size = food->getContentSize();
    if (eng::Rect(0, 0, size.width, size.height).containsPoint(food->convertToNodeSpace(world))) return true;
  }
  return false;
}

bool EatSprite::onTouchBegin(eng::Touch* touch) {
  if (!enabled_ || !touch) return false;
  eng::Vec2 location = touch->getLocation();
  if (takesTouchAt(location)) {
    eng::Node* parent = getParent();
    if (parent && !biteParticle.empty()) {
      if (eng::ParticleSystem* crumbs = eng::ParticleSystem::create(biteParticle)) {
        crumbs->setAutoRemoveOnFinish(true);
        // The crumbs hang on the parent, not on this node, so the stencils do not cut them and
        // checkEatStatus() does not count them as food.
        crumbs->setPosition(parent->convertToNodeSpace(location));
        parent->addChild(crumbs, kCrumbsZOrder);
      }
    }
    if (biteCallback) {
      std::function<void()> callback = biteCallback;  // it may replace itself
      callback();
    }
    return true;
  }
  return false;
}

void EatSprite::onTouchEnded(eng::Touch* touch) {
  if (!touch) return;
  if (!biteSound.empty()) eng::AudioEngine::get().playEffect(biteSound, false, 1.0f, 0, 1.0f);
  // The hole goes where the finger lifts, which may be away from where it came down; the place is
  // not tested again here.
  eng::Vec2 at = convertToNodeSpace(touch->getLocation());
  eng::Sprite* upper = bitePicture.empty() ? nullptr : eng::Sprite::create(bitePicture);
  if (!upper) return;  // no hole; the crumbs and the sound were enough
  upper->setPosition(at);
  upper->setScale(biteScale);
  upperBites_->addChild(upper);
  if (eng::Sprite* lower = eng::Sprite::create(bitePicture)) {
    lower->setPosition(at);
    lower->setScale(kRimScale * biteScale);
    lowerBites_->addChild(lower);
  }
  // The masks follow each hole whatever bitesDrawnFoodOnly says, because the rim filling needs
  // them as well.
  markBite(at);
}

// --- the hole masks ------------------------------------------------------------------------------

void EatSprite::markBite(eng::Vec2 at) {
  // This sprite is never added to the tree; it is there only so that alphaAt() can read the bite's
  // shape.
  eng::Sprite* bite = eng::Sprite::create(bitePicture);
  if (!bite || foodSprites_.empty()) return;
  // The masks are laid out at the first bite and keep that box until reset() clears them, so the
  // food should be in place by then.
  if (holes_.empty()) {
    // The box of every food picture in this node's space, with the food drawn in it.
    eng::Affine toHere = getWorldToNodeTransform();
    eng::Rect box;
    bool first = true;
    for (const eng::Ptr<eng::Sprite>& food : foodSprites_) {
      eng::Size size = food->getContentSize();
      eng::Rect r =
          (toHere * food->getNodeToWorldTransform()).applyRect(eng::Rect(0, 0, size.width, size.height));
      box = first ? r : box.unionWithRect(r);
      first = false;
    }
    // Rounding the corner down can move the start by almost a point, which the margin of 2 makes
    // up for: food from 10.9 to 20.8 gives a start of 10 and a width of 10 + 2, reaching 22, where
    // 10 alone would stop at 20.
    maskBox_ = eng::Rect(std::floor(box.origin.x), std::floor(box.origin.y), std::ceil(box.size.width) + 2,
                         std::ceil(box.size.height) + 2);
    size_t n = size_t(maskBox_.size.width) * size_t(maskBox_.size.height);
    // An empty box, or one above 16,777,216 points, gets no masks. holes_ then stays empty and
    // isFoodAt() goes by the pictures alone.
    if (n == 0 || n > (size_t(1) << 24)) return;
    holes_.assign(n, 0);
    rimCut_.assign(n, 0);
  }
  const int w = int(maskBox_.size.width), h = int(maskBox_.size.height);
  eng::Size biteSize = bite->getContentSize();
  // Half the bite's shorter side times the 0.15 that the lower bite lacks: a 100-point bite at
  // scale 1 gives a rim of 7.5. The widest rim so far is kept, since biteScale may change between
  // bites.
  rimWidth_ =
      std::max(rimWidth_, std::min(biteSize.width, biteSize.height) * 0.5f * biteScale * (1 - kRimScale));
  const float reach = std::max(biteSize.width, biteSize.height) * 0.5f * biteScale + 1;
  // Only the points the bite can reach are visited, clipped to the box; a bite beside the box
  // leaves an empty range.
  int x0 = std::max(0, int(at.x - reach - maskBox_.origin.x)),
      x1 = std::min(w, int(at.x + reach - maskBox_.origin.x) + 1);
  int y0 = std::max(0, int(at.y - reach - maskBox_.origin.y)),
      y1 = std::min(h, int(at.y + reach - maskBox_.origin.y) + 1);
  eng::Vec2 centre = biteSize.toVec2() * 0.5f;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // From the tap to the middle of the mask point, in this node's space.
      eng::Vec2 offset = eng::Vec2(maskBox_.origin.x + x + 0.5f, maskBox_.origin.y + y + 0.5f) - at;
      size_t i = size_t(y) * w + x;
      // Dividing by the scale leads back into the bite picture: at scale 2, a point 30 from the
      // tap reads the picture 15 from its centre, and the smaller lower bite reads it at 30 / 1.7,
      // about 17.6. Using the stencils' own threshold keeps the masks in step with what is drawn.
      if (alphaAt(bite, centre + offset * (1 / biteScale)) >= kStencilAlpha) holes_[i] = 1;
      if (alphaAt(bite, centre + offset * (1 / (biteScale * kRimScale))) >= kStencilAlpha) rimCut_[i] = 1;
    }
  fillRimSpecks(eng::Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0)));
}

// A spot inside the holes with no food left within a rim's width is no rim: the darker copy is cut
// there too, with small discs, each well inside the holes.
void EatSprite::fillRimSpecks(const eng::Rect& around) {
  const int w = int(maskBox_.size.width), h = int(maskBox_.size.height);
  // A rim of 7.5 gives a reach of 9. The area is widened by it because a new hole can take the
  // last food near points outside the bite itself.
  const int reach = int(std::ceil(rimWidth_)) + 1;
  const int x0 = std::max(0, int(around.origin.x) - reach), x1 = std::min(w, int(around.maxX()) + reach);
  const int y0 = std::max(0, int(around.origin.y) - reach), y1 = std::min(h, int(around.maxY()) + reach);
  // Food left, as sums over the box from (x0 - reach, y0 - reach): the food counts where it is drawn.
  if (x1 <= x0 || y1 <= y0) return;  // the bite missed the food's box
  // The sums cover a further reach on each side, so the square around any visited point stays
  // inside the table and foodNear() needs no bounds checks.
  const int bx = x0 - reach, by = y0 - reach, bw = (x1 - x0) + 2 * reach, bh = (y1 - y0) + 2 * reach;
  // One extra row and column of zeros spare the first row and column a special case.
  std::vector<int> sums(size_t(bw + 1) * size_t(bh + 1), 0);
  eng::Vec2 origin = maskBox_.origin;
  for (int j = 0; j < bh; ++j) {
    int row = 0;
    for (int i = 0; i < bw; ++i) {
      int x = bx + i, y = by + j;
      bool left = false;
      // Points outside the box count as no food, and bitten ones are dropped before the costlier
      // look at the pictures.
      if (x >= 0 && y >= 0 && x < w && y < h && !holes_[size_t(y) * w + x])
        left = isFoodAt(eng::Vec2(origin.x + x + 0.5f, origin.y + y + 0.5f));
      row += left;
      // Each cell holds the number of food points in the rectangle from the table's corner up to
      // it: this row so far plus the total of the rows before.
      sums[size_t(j + 1) * (bw + 1) + i + 1] = sums[size_t(j) * (bw + 1) + i + 1] + row;
    }
  }
  auto foodNear = [&](int x, int y) {
    // Four corner sums give the food in a square of 2 * reach + 1 points a side, 19 x 19 for a
    // reach of 9, at the same cost for any size.
    int i0 = x - reach - bx, j0 = y - reach - by, i1 = x + reach + 1 - bx, j1 = y + reach + 1 - by;
    return sums[size_t(j1) * (bw + 1) + i1] - sums[size_t(j0) * (bw + 1) + i1] -
               sums[size_t(j1) * (bw + 1) + i0] + sums[size_t(j0) * (bw + 1) + i0] >
           0;
  };
  // Smaller than the reach, so a disc stays clear of the rim that borders remaining food: with a
  // reach of 9 the disc is 5.4 and the nearest food is more than 9 away.
  const float radius = std::max(1.f, reach * 0.6f);
  if (!disc_) disc_ = makeDisc();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      size_t i = size_t(y) * w + x;
      // Left alone are points not bitten, points where the copy is already cut, and points whose
      // rim still borders food.
      if (!holes_[i] || rimCut_[i] || foodNear(x, y)) continue;
      eng::Vec2 at(origin.x + x + 0.5f, origin.y + y + 0.5f);
      if (disc_) {
        if (eng::Sprite* fill = eng::Sprite::createWithTexture(disc_.get())) {
          fill->setPosition(at);
          // The one shared disc picture is scaled to the radius: 5.4 / 16 is about 0.34.
          fill->setScale(radius / kDiscRadius);
          lowerBites_->addChild(fill);
        }
      }
      // Marking the whole disc as cut keeps its neighbours from each adding a sprite of their own.
      // The marked radius is half a point short, so points on the disc's edge are not taken as
      // covered.
      const int r = int(radius);
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= w || yy >= h ||
              float(dx * dx + dy * dy) > (radius - 0.5f) * (radius - 0.5f))
            continue;
          rimCut_[size_t(yy) * w + xx] = 1;
        }
      rimCut_[i] = 1;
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
  // Draws both clips, so the darker rims count as food that is left until they are cut too.
  target->drawNode(this);
  target->end();
  unsigned count = calcute(target->image());
  if (fullCount_ == 0) {
    // 0 stands for "no reference yet", so an empty first picture is stored as 1, which also keeps
    // the later division valid.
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
  // Without a reference there is nothing to divide by, so nothing counts as eaten. With a
  // reference of 8000 and 2000 pixels left the result is 0.75.
  if (fullCount_ == 0) return 0;
  return float(1.0 - double(currentCount_) / double(fullCount_));
}

void EatSprite::reset() {
  // Stencils and masks have to be emptied together: with the masks left, isFoodAt() would go on
  // refusing points where the food is drawn again.
  upperBites_->removeAllChildren();
  lowerBites_->removeAllChildren();
  holes_.clear();
  rimCut_.clear();
  rimWidth_ = 0;
  // Drops every callback scheduled on this node, not only the check; the check is then started
  // afresh, and its first run takes the new reference.
  unscheduleAllCallbacks();
  fullCount_ = currentCount_ = 0;
  if (checkEnabled_) startChecking();
}
