/*
 * Shows part of a sprite's picture according to a percentage, either as a rectangle that grows
 * from a midpoint or as a pie slice swept around it. The node borrows the sprite's texture, colour
 * and blend and draws them in its own box; draw picks the shape from type_. Both shapes convert
 * box points to texels through Picture, so the picture is uncovered in place, not squeezed. The
 * actions at the end only move the percentage over time.
 */
#include "render/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "render/draw_context.h"

namespace eng {

ProgressBar* ProgressBar::create(Sprite* sprite) {
  return createAutoreleased<ProgressBar>(&ProgressBar::initWithSprite, sprite);
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setSprite(sprite);
  return true;
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  // The size is taken at this call, so a sprite resized later needs setSprite again.
  setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressBar::setPercentage(float p) { percent_ = std::clamp(p, 0.f, 100.f); }

namespace {

struct Picture {
  const Texture* texture;
  Rect texRect;
  Size size;
  // Texel of a point in the sprite's box (node space, y up).
  Vec2 texel(Vec2 local) const {
    // Texel y runs down, hence the 1 - y: in a 100 x 50 box over texels (0, 0, 200, 100), point
    // (25, 50) gives texel (50, 0).
    return {texRect.minX() + local.x / size.width * texRect.size.width,
            texRect.minY() + (1 - local.y / size.height) * texRect.size.height};
  }
};

DrawStyle styleOf(const ProgressBar& bar, const Sprite& sprite) {
  DrawStyle s;
  s.color = sprite.getColor();
  // Multiplies before dividing to keep precision: 200 and 128 give 100.
  s.opacity = uint8_t(bar.getDisplayedOpacity() * sprite.getOpacity() / 255);
  s.blend = sprite.getBlendFunc();
  return s;
}

}  // namespace

void ProgressBar::draw(DrawContext& ctx, const Affine& nodeToWorld) {
  if (!sprite_ || !sprite_->getTexture() || percent_ <= 0) return;
  if (type_ == Type::Bar)
    drawBar(ctx, nodeToWorld);
  else
    drawRadial(ctx, nodeToWorld);
}

void ProgressBar::drawBar(DrawContext& ctx, const Affine& nodeToWorld) {
  float alpha = percent_ / 100.f;
  Vec2 rate(clampf(changeRate_.x, 0, 1), clampf(changeRate_.y, 0, 1));
  Vec2 mid(clampf(midpoint_.x, 0, 1), clampf(midpoint_.y, 0, 1));
  // Shown fraction per axis, and where it starts so that the midpoint stays put.
  Vec2 shown(1 - rate.x + rate.x * alpha, 1 - rate.y + rate.y * alpha);
  // With rate (1, 0), midpoint x 0.5 and 40 percent, shown is (0.4, 1) and lo.x is 0.3: the bar
  // covers 0.3 to 0.7 of the width at full height.
  Vec2 lo(mid.x * (1 - shown.x), mid.y * (1 - shown.y));
  Size s = size_;
  Picture pic{sprite_->getTexture(), sprite_->getTextureRect(), s};
  Rect local(lo.x * s.width, lo.y * s.height, shown.x * s.width, shown.y * s.height);
  // The box's top-left corner becomes the texel rectangle's origin, which keeps its width and
  // height positive.
  Vec2 t0 = pic.texel({local.minX(), local.maxY()}), t1 = pic.texel({local.maxX(), local.minY()});
  ctx.drawTexture(pic.texture, Rect(t0.x, t0.y, t1.x - t0.x, t1.y - t0.y), nodeToWorld, local,
                  styleOf(*this, *sprite_));
}

void ProgressBar::drawRadial(DrawContext& ctx, const Affine& nodeToWorld) {
  Size s = size_;
  // Picture::texel divides by both sides.
  if (s.width <= 0 || s.height <= 0) return;
  Picture pic{sprite_->getTexture(), sprite_->getTextureRect(), s};
  Vec2 c(clampf(midpoint_.x, 0, 1) * s.width, clampf(midpoint_.y, 0, 1) * s.height);
  float sweep = 2 * kPi * percent_ / 100.f;
  // Angles clockwise from 12 o'clock (counter-clockwise when reversed).
  auto dirOf = [this](float a) {
    return reverse_ ? Vec2(-std::sin(a), std::cos(a)) : Vec2(std::sin(a), std::cos(a));
  };
  auto angleOf = [this](Vec2 d) {
    // Swapping atan2's arguments measures from the y axis; negative results are shifted by a full
    // turn so angles can be compared with sweep.
    float a = std::atan2(reverse_ ? -d.x : d.x, d.y);
    return a < 0 ? a + 2 * kPi : a;
  };
  // Follows a ray from the midpoint to the nearest side of the box. Near-zero components are
  // skipped to avoid dividing by them.
  auto boundary = [&](float a) {
    Vec2 d = dirOf(a);
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (s.width - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (s.height - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * t;
  };
  std::vector<float> angles = {0.f, sweep};
  Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
  for (Vec2 k : corners) {
    if (k == c) continue;
    float a = angleOf(k - c);
    // Corners inside the sweep need their own vertex, or the outline would cut across them. With a
    // centred midpoint in a square, 25 percent gives angles 0, 45 and 90 degrees, hence two
    // triangles. The strict comparison avoids repeating the end angles.
    if (a > 0 && a < sweep) angles.push_back(a);
  }
  std::sort(angles.begin(), angles.end());
  std::vector<MeshVertex> v;
  std::vector<int> idx;
  v.push_back({c, pic.texel(c)});
  for (float a : angles) {
    Vec2 p = boundary(a);
    v.push_back({p, pic.texel(p)});
  }
  for (int i = 1; i + 1 < int(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  ctx.drawMesh(pic.texture->image(), v.data(), idx.data(), int(idx.size()), nodeToWorld,
               styleOf(*this, *sprite_), pic.texRect);
}

namespace {

class ProgressAction : public IntervalAction {
 public:
  ProgressAction() = default;
  bool init(float d, float from, float to, bool explicitFrom) {
    from_ = from, to_ = to, explicitFrom_ = explicitFrom;
    return initWithDuration(d);
  }
  void startWithTarget(Node* target) override {
    IntervalAction::startWithTarget(target);
    // Without an explicit start, the action continues from the bar's percentage at the moment it
    // starts.
    if (auto* bar = dynamic_cast<ProgressBar*>(target); bar && !explicitFrom_)
      start_ = bar->getPercentage();
    else
      start_ = from_;
  }
  void update(float t) override {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(start_ + (to_ - start_) * t);
  }
  Action* clone() const override {
    return createAutoreleased<ProgressAction>(duration_, from_, to_, explicitFrom_);
  }
  FiniteAction* reverse() const override {
    // A progressTo action has no known start to go back to, so it returns null and callers must
    // check for that.
    return explicitFrom_ ? createAutoreleased<ProgressAction>(duration_, to_, from_, true) : nullptr;
  }

 private:
  float from_ = 0, to_ = 0, start_ = 0;
  bool explicitFrom_ = false;
};

}  // namespace

FiniteAction* progressTo(float duration, float percent) {
  return createAutoreleased<ProgressAction>(duration, 0.f, percent, false);
}

FiniteAction* progressFromTo(float duration, float fromPercent, float toPercent) {
  return createAutoreleased<ProgressAction>(duration, fromPercent, toPercent, true);
}

}  // namespace eng
