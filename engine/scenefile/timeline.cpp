/*
 * Moves scene nodes through their key-framed states as time passes. A step adds the elapsed time,
 * in frames, to the position and hands it to the tracks; a track finds the key frames around that
 * position, eases the fraction between them and sets the blended value on its node. Visibility, z
 * order and pictures cannot be blended and hold until the next key frame. Reaching the end of the
 * playing range stops or rewinds it and calls the last-frame callback. Starting a range or jumping
 * to a frame also puts the nodes in place at once, without waiting for a step.
 */
#include "scenefile/timeline.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "actions/actions.h"
#include "base/log.h"
#include "render/sprite.h"
#include "ui/button.h"
#include "ui/image_widget.h"
#include "ui/picture_source.h"

namespace eng {

namespace {

const std::map<std::string, EaseKind>& easeNames() {
  static const std::map<std::string, EaseKind> names = {{"linear", EaseKind::Linear},
                                                        {"step", EaseKind::Step},
                                                        {"in", EaseKind::QuadIn},
                                                        {"out", EaseKind::QuadOut},
                                                        {"inOut", EaseKind::QuadInOut},
                                                        {"cubicIn", EaseKind::CubicIn},
                                                        {"cubicOut", EaseKind::CubicOut},
                                                        {"cubicInOut", EaseKind::CubicInOut},
                                                        {"sineIn", EaseKind::SineIn},
                                                        {"sineOut", EaseKind::SineOut},
                                                        {"sineInOut", EaseKind::SineInOut},
                                                        {"expoIn", EaseKind::ExpoIn},
                                                        {"expoOut", EaseKind::ExpoOut},
                                                        {"expoInOut", EaseKind::ExpoInOut},
                                                        {"backIn", EaseKind::BackIn},
                                                        {"backOut", EaseKind::BackOut},
                                                        {"backInOut", EaseKind::BackInOut},
                                                        {"elasticIn", EaseKind::ElasticIn},
                                                        {"elasticOut", EaseKind::ElasticOut},
                                                        {"elasticInOut", EaseKind::ElasticInOut}};
  return names;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Back and elastic eases can take t outside 0..1, so the result is clamped before it is narrowed.
// From 0 to 255 at t = 0.5, the 127.5 rounds to 128.
uint8_t lerpByte(int a, int b, float t) {
  return uint8_t(std::clamp(int(std::lround(lerp(a, b, t))), 0, 255));
}

// Pictures change by what the node is.
void applyPicture(Node* node, const std::string& name) {
  // A button changes its normal picture only. A sprite keeps the frame it has if the name is not
  // found, and a node of another kind is left alone.
  if (auto* button = dynamic_cast<Button*>(node)) {
    button->setNormalPicture(name);
  } else if (auto* image = dynamic_cast<ImageWidget*>(node)) {
    image->setPicture(name);
  } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
    if (SpriteFrame* frame = findPicture(name)) sprite->setSpriteFrame(frame);
  }
}

// Sets the interpolated value between two key frames (t in 0..1, already eased).
void applyBetween(Node* node, const KeyFrame& a, const KeyFrame& b, float t) {
  switch (a.getProperty()) {
    case TrackProperty::Position:
      node->setPosition(Vec2::lerp(a.vec, b.vec, t));
      break;
    case TrackProperty::Scale:
      node->setScaleX(lerp(a.vec.x, b.vec.x, t));
      node->setScaleY(lerp(a.vec.y, b.vec.y, t));
      break;
    case TrackProperty::Skew:
      node->setSkewX(lerp(a.vec.x, b.vec.x, t));
      node->setSkewY(lerp(a.vec.y, b.vec.y, t));
      break;
    case TrackProperty::Anchor:
      node->setAnchorPoint(Vec2::lerp(a.vec, b.vec, t));
      break;
    case TrackProperty::Rotation:
      node->setRotation(lerp(a.number, b.number, t));
      break;
    case TrackProperty::Opacity:
      node->setOpacity(lerpByte(a.integer, b.integer, t));
      break;
    case TrackProperty::Color:
      node->setColor(Color3B(lerpByte(a.color.r, b.color.r, t), lerpByte(a.color.g, b.color.g, t),
                             lerpByte(a.color.b, b.color.b, t)));
      break;
    default:  // visible, z and picture hold
      // With key frames at 10 and 20, the node shows the value of 10 right up to 20.
      a.applyTo(node);
  }
}

}  // namespace

bool easeKindFromName(const std::string& name, EaseKind& out) {
  auto it = easeNames().find(name);
  if (it == easeNames().end()) return false;
  out = it->second;
  return true;
}

// Turns the fraction of time between two key frames into the fraction of the change. At 0.25,
// QuadIn gives 0.0625 and QuadOut 0.4375. The quadratic and cubic in-out curves use one formula
// per half, and both halves give 0.5 at the middle, so there is no jump.
float applyEase(EaseKind kind, float t) {
  switch (kind) {
    case EaseKind::Linear:
      return t;
    case EaseKind::Step:
      // Keeps the earlier value for the whole span. TimelineTrack::apply() handles Step itself and
      // does not get here with it.
      return 0;
    // Polynomial eases, mirrored for "out": the rate eases of the actions would make "out" a root.
    case EaseKind::QuadIn:
      return t * t;
    case EaseKind::QuadOut:
      return 1 - (1 - t) * (1 - t);
    case EaseKind::QuadInOut:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case EaseKind::CubicIn:
      return t * t * t;
    case EaseKind::CubicOut:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case EaseKind::CubicInOut:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case EaseKind::SineIn:
      return ease::sineIn(t);
    case EaseKind::SineOut:
      return ease::sineOut(t);
    case EaseKind::SineInOut:
      return ease::sineInOut(t);
    case EaseKind::ExpoIn:
      return ease::expoIn(t);
    case EaseKind::ExpoOut:
      return ease::expoOut(t);
    case EaseKind::ExpoInOut:
      return ease::expoInOut(t);
    case EaseKind::BackIn:
      return ease::backIn(t);
    case EaseKind::BackOut:
      return ease::backOut(t);
    case EaseKind::BackInOut:
      return ease::backInOut(t);
    case EaseKind::ElasticIn:
      return ease::elasticIn(t, 0.3f);
    case EaseKind::ElasticOut:
      return ease::elasticOut(t, 0.3f);
    case EaseKind::ElasticInOut:
      return ease::elasticInOut(t, 0.3f);
  }
  return t;
}

// --- KeyFrame ------------------------------------------------------------------------

KeyFrame* KeyFrame::create(TrackProperty property, int frame) {
  return createAutoreleased<KeyFrame>(property, frame);
}

bool KeyFrame::init(TrackProperty property, int frame) {
  property_ = property, frame_ = frame;
  return true;
}

void KeyFrame::applyTo(Node* node) const {
  if (!node) return;
  switch (property_) {
    case TrackProperty::Position:
      node->setPosition(vec);
      break;
    case TrackProperty::Scale:
      node->setScaleX(vec.x), node->setScaleY(vec.y);
      break;
    case TrackProperty::Skew:
      node->setSkewX(vec.x), node->setSkewY(vec.y);
      break;
    case TrackProperty::Anchor:
      node->setAnchorPoint(vec);
      break;
    case TrackProperty::Rotation:
      node->setRotation(number);
      break;
    case TrackProperty::Opacity:
      // Clamped before the cast, which would otherwise wrap: 300 would become 44.
      node->setOpacity(uint8_t(std::clamp(integer, 0, 255)));
      break;
    case TrackProperty::Color:
      node->setColor(color);
      break;
    case TrackProperty::Visible:
      node->setVisible(flag);
      break;
    case TrackProperty::Z:
      // A key frame can be applied again on many steps in a row, so an unchanged order is skipped.
      // With a parent, the change goes through reorderChild() rather than straight to the node.
      if (node->getLocalZOrder() != integer) {
        if (Node* parent = node->getParent()) {
          parent->reorderChild(node, integer);
        } else {
          node->setLocalZOrder(integer);
        }
      }
      break;
    case TrackProperty::Picture:
      applyPicture(node, picture);
      break;
  }
}

// --- TimelineTrack ---------------------------------------------------------------------

TimelineTrack* TimelineTrack::create(Node* node, TrackProperty property) {
  return createAutoreleased<TimelineTrack>(node, property);
}

bool TimelineTrack::init(Node* node, TrackProperty property) {
  node_ = node, property_ = property;
  // A copy of the name at this moment: lookups by name go on working after detach(), and do not
  // follow a later rename of the node.
  nodeName_ = node ? node->getName() : "";
  return true;
}

void TimelineTrack::addKeyFrame(KeyFrame* k) {
  if (!k) return;
  k->node_ = node_.get();
  // upper_bound puts a key frame behind those already at the same index, so apply() uses the one
  // added last.
  auto at = std::upper_bound(frames_.begin(), frames_.end(), k->getFrameIndex(),
                             [](int f, const Ptr<KeyFrame>& o) { return f < o->getFrameIndex(); });
  frames_.insert(at, Ptr<KeyFrame>(k));
}

void TimelineTrack::detach() {
  node_.reset();
  for (auto& k : frames_) k->node_ = nullptr;
}

void TimelineTrack::apply(float frame) const {
  Node* node = node_.get();
  // Once the first key frame is known to be at or before frame, the search below cannot return
  // begin(), so next - 1 is valid.
  if (!node || frames_.empty() || frame < frames_.front()->getFrameIndex()) return;
  // Last key frame at or before `frame`.
  auto next = std::upper_bound(frames_.begin(), frames_.end(), frame,
                               [](float f, const Ptr<KeyFrame>& o) { return f < float(o->getFrameIndex()); });
  const KeyFrame& a = **(next - 1);
  if (next == frames_.end() || a.getEase() == EaseKind::Step) {
    a.applyTo(node);
    return;
  }
  const KeyFrame& b = **next;
  float span = float(b.getFrameIndex() - a.getFrameIndex());
  // Between key frames 10 and 20, frame 12.5 gives t = 0.25.
  float t = span > 0 ? (frame - float(a.getFrameIndex())) / span : 1.f;
  applyBetween(node, a, b, applyEase(a.getEase(), std::clamp(t, 0.f, 1.f)));
}

// --- Timeline --------------------------------------------------------------------------

Timeline* Timeline::create(int duration, float fps) { return createAutoreleased<Timeline>(duration, fps); }

bool Timeline::init(int duration, float fps) {
  duration_ = std::max(0, duration);
  setFramesPerSecond(fps);
  start_ = 0, end_ = duration_;
  return true;
}

void Timeline::addAnimation(const Animation& a) {
  for (auto& existing : animations_) {
    if (existing.name == a.name) {
      existing = a;
      return;
    }
  }
  animations_.push_back(a);
}

bool Timeline::hasAnimation(const std::string& name) const { return findAnimation(name) != nullptr; }

// The pointer leads into animations_, so a later addAnimation() can invalidate it.
const Timeline::Animation* Timeline::findAnimation(const std::string& name) const {
  for (auto& a : animations_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

void Timeline::addTrack(TimelineTrack* track) {
  if (track) tracks_.emplace_back(track);
}

// Goes by the name a track has stored, so it also finds the key frames of detached tracks and of
// several nodes that share a name.
std::vector<Ptr<KeyFrame>> Timeline::keyFramesAt(const std::string& nodeName, int frame) const {
  std::vector<Ptr<KeyFrame>> out;
  for (auto& track : tracks_) {
    if (track->getNodeName() != nodeName) continue;
    for (auto& k : track->getKeyFrames()) {
      if (k->getFrameIndex() == frame) out.push_back(k);
    }
  }
  return out;
}

void Timeline::detachNode(const std::string& nodeName) {
  for (auto& track : tracks_) {
    if (track->getNodeName() == nodeName) track->detach();
  }
}

bool Timeline::play(const std::string& name, bool loop) {
  const Animation* a = findAnimation(name);
  if (!a) {
    ENG_LOGW("timeline: no animation named \"%s\"", name.c_str());
    return false;
  }
  playRange(a->start, a->end, loop);
  return true;
}

// start is clamped first, and end is then kept from falling before it: with a duration of 60, (50,
// 20) becomes 50..50. Raising generation_ tells a step() in progress that its callback has started
// something new.
void Timeline::playRange(int start, int end, bool loop) {
  start_ = std::clamp(start, 0, duration_);
  end_ = std::clamp(end, start_, duration_);
  loop_ = loop, playing_ = true, position_ = start_;
  ++generation_;
  applyFrame(float(start_));
}

// start_ and end_ stay as they were, so resume() plays on towards the old end of the range.
void Timeline::gotoFrameAndPause(int frame) {
  position_ = std::clamp(frame, 0, duration_);
  playing_ = false;
  ++generation_;
  applyFrame(float(position_));
}

void Timeline::gotoFrameAndPlay(int frame, bool loop) {
  // Makes the whole timeline the range, so a loop starts over at 0 and not at the given frame. It
  // also applies frame 0 before the wanted frame follows.
  playRange(0, duration_, loop);
  position_ = std::clamp(frame, 0, duration_);
  applyFrame(float(position_));
}

// The small addition keeps a sum such as 11.9999999 from being reported as 11.
int Timeline::getCurrentFrame() const { return int(std::floor(position_ + 1e-6)); }

void Timeline::applyFrame(float frame) const {
  for (auto& track : tracks_) track->apply(frame);
}

void Timeline::step(float dt) {
  if (!playing_) return;
  position_ += double(dt) * fps_;
  // A frame counts as reached within a hair, so 1/60 s steps at 60 fps land on whole frames.
  if (position_ + 1e-4 < end_) {
    applyFrame(float(position_));
    return;
  }
  // Time past the end is dropped, so the last frame is shown exactly even after a long dt, and a
  // loop does not carry the excess over.
  position_ = end_;
  applyFrame(float(end_));
  unsigned generation = generation_;
  // Cleared before the callback, so that a play() made inside it is not undone afterwards.
  if (!loop_) playing_ = false;
  if (lastFrame_) {
    auto callback = lastFrame_;  // the callback may replace or clear itself
    callback();
  }
  // Rewinds only if the callback left playback alone: a changed generation means it chose another
  // position, and playing_ is false if it paused. The start frame is not applied here; the next
  // step() moves on from it.
  if (generation == generation_ && loop_ && playing_) position_ = start_;
}

// Tracks are shared, not copied: the clone moves the same nodes, and detachNode() on either
// affects both. The callback is not taken over, and the clone begins stopped at frame 0 with the
// full range.
Action* Timeline::clone() const {
  auto* t = Timeline::create(duration_, fps_);
  t->animations_ = animations_;
  t->tracks_ = tracks_;
  return t;
}

}  // namespace eng
