/*
 * Computes how the fixed design area sits in the real screen and converts coordinates between the
 * two. setupVisibleRect() must run first: it fills the static offset and sizes that the other
 * functions read. The getPosition() family measures distances from a chosen screen edge, and
 * setPosition() also corrects for the node's size and anchor. The "Adapted" family instead takes
 * design-area points and shifts them along with the edge they belong to.
 */
#include "CMVisibleRect.h"

#include "base/log.h"
#include "core/engine.h"
#include "core/node.h"

eng::Size CMVisibleRect::designSize_;
eng::Size CMVisibleRect::realDesignSize_;
eng::Vec2 CMVisibleRect::designOffset_;
float CMVisibleRect::realDesignScale_ = 1;

namespace {
eng::Size visibleSize() { return eng::Engine::get().getVisibleSize(); }
}  // namespace

void CMVisibleRect::setupVisibleRect(float width, float height) {
  designSize_ = eng::Size(width, height);
  eng::Size frame = eng::Engine::get().getFrameSize();
  // Written as a negated test so that a NaN size is caught as well as zero and negative ones.
  if (!(frame.width > 0 && frame.height > 0)) {
    // No usable frame yet: keep every placement finite by fitting as if the frame were the design.
    ENG_LOGE("CMVisibleRect: empty frame %gx%g; fitting to the design size", frame.width, frame.height);
    frame = designSize_;
  }
  // The smaller ratio keeps the whole design area visible and the other axis gains room. For a 640
  // x 960 design on a 1080 x 1920 frame, fit is min(1.6875, 2) = 1.6875, the real size about 640 x
  // 1137.8 and the offset about (0, 88.9).
  float fit = std::min(frame.width / width, frame.height / height);
  realDesignScale_ = 1 / fit;
  realDesignSize_ = eng::Size(frame.width / fit, frame.height / fit);
  designOffset_ = (realDesignSize_ - designSize_).toVec2() * 0.5f;
  // The design resolution has the frame's own aspect ratio, so nothing is cropped.
  eng::Engine::get().setDesignResolution(realDesignSize_, eng::ResolutionPolicy::NoBorder);
}

void CMVisibleRect::setPosition(eng::Node* node, float x, float y, BorderType borderX, BorderType borderY) {
  if (!node) return;
  eng::Size vs = visibleSize();
  eng::Size size = node->getContentSize();
  eng::Vec2 anchor = node->getAnchorPoint();
  // The first matching flag wins, so None beats the edges and Left beats Right. With no matching
  // flag the coordinate is used as it stands.
  if (hasBorder(borderX, BorderType::None)) {
    x += designOffset_.x;
  } else if (hasBorder(borderX, BorderType::Left)) {
    x += anchor.x * size.width;
  } else if (hasBorder(borderX, BorderType::Right)) {
    // Measured to the node's right edge: on a 640-wide area, x = 10 with a 100-wide node anchored
    // at 0.5 gives 640 - 10 - 50 = 580, which puts that edge at 630. The content size is used,
    // without the node's scale.
    x = vs.width - x - (1 - anchor.x) * size.width;
  }
  if (hasBorder(borderY, BorderType::None)) {
    y += designOffset_.y;
  } else if (hasBorder(borderY, BorderType::Bottom)) {
    y += anchor.y * size.height;
  } else if (hasBorder(borderY, BorderType::Top)) {
    y = vs.height - y - (1 - anchor.y) * size.height;
  }
  node->setPosition(x, y);
}

void CMVisibleRect::setPosition(eng::Node* node, eng::Vec2 p, BorderType borderX, BorderType borderY) {
  setPosition(node, p.x, p.y, borderX, borderY);
}

eng::Vec2 CMVisibleRect::getPosition(float x, float y, BorderType borderX, BorderType borderY) {
  eng::Size vs = visibleSize();
  if (hasBorder(borderX, BorderType::None)) {
    // Edges are chosen in the same order as in setPosition(): None first, then Left over Right.
    x += designOffset_.x;
  } else if (!hasBorder(borderX, BorderType::Left) && hasBorder(borderX, BorderType::Right)) {
    x = vs.width - x;
  }
  if (hasBorder(borderY, BorderType::None)) {
    y += designOffset_.y;
  } else if (!hasBorder(borderY, BorderType::Bottom) && hasBorder(borderY, BorderType::Top)) {
    y = vs.height - y;
  }
  return {x, y};
}

void CMVisibleRect::getPosition(std::vector<eng::Vec2>& points, BorderType borderX, BorderType borderY) {
  for (eng::Vec2& p : points) p = getPosition(p.x, p.y, borderX, borderY);
}

eng::Vec2 CMVisibleRect::getPositionAdapted(eng::Vec2 p, BorderType borderX, BorderType borderY) {
  // Starts from the centred position; an edge flag then takes the offset away or adds it a second
  // time. With an offset of 88.9, y = 900 tied to Top becomes about 1077.8, still 60 below the top
  // edge, as it was in the 960-high design.
  eng::Vec2 r = p + designOffset_;
  if (hasBorder(borderX, BorderType::Left)) r.x -= designOffset_.x;
  if (hasBorder(borderX, BorderType::Right)) r.x += designOffset_.x;
  if (hasBorder(borderY, BorderType::Top)) r.y += designOffset_.y;
  if (hasBorder(borderY, BorderType::Bottom)) r.y -= designOffset_.y;
  return r;
}

void CMVisibleRect::getPositionAdapted(std::vector<eng::Vec2>& points, BorderType borderX,
                                       BorderType borderY) {
  for (eng::Vec2& p : points) p = getPositionAdapted(p, borderX, borderY);
}

void CMVisibleRect::setPositionAdapted(eng::Node* node, float x, float y, BorderType borderX,
                                       BorderType borderY) {
  if (node) node->setPosition(getPositionAdapted({x, y}, borderX, borderY));
}

void CMVisibleRect::setPositionAdapted(eng::Node* node, eng::Vec2 p, BorderType borderX, BorderType borderY) {
  setPositionAdapted(node, p.x, p.y, borderX, borderY);
}

eng::Rect CMVisibleRect::getRectAdapted(float x, float y, float width, float height, BorderType borderX,
                                        BorderType borderY) {
  return {getPositionAdapted({x, y}, borderX, borderY), eng::Size(width, height)};
}

eng::Rect CMVisibleRect::getRectAdapted(const eng::Rect& rect, BorderType borderX, BorderType borderY) {
  return {getPositionAdapted(rect.origin, borderX, borderY), rect.size};
}

void CMVisibleRect::getRectAdapted(std::vector<eng::Rect>& rects, BorderType borderX, BorderType borderY) {
  for (eng::Rect& r : rects) r = getRectAdapted(r, borderX, borderY);
}

eng::Vec2 CMVisibleRect::getCenterOfScene() { return visibleSize().toVec2() * 0.5f; }

eng::Rect CMVisibleRect::getMoveRect(eng::Node* node) {
  if (!node) return {};
  eng::Size vs = visibleSize();
  eng::Size s = node->getContentSize();
  eng::Vec2 a = node->getAnchorPoint();
  // For a 100 x 100 node anchored at its middle on a 640-wide area, x may run from 50 to 590. A
  // node larger than the area gets a minimum above its maximum.
  return {s.width * a.x, s.height * a.y, vs.width - (1 - a.x) * s.width, vs.height - (1 - a.y) * s.height};
}
