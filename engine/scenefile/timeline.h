#pragma once
// The animation of a scene file: named ranges of frames over per-node key frames.
// Run it on the scene's root (root->runAction(timeline)); it steps by the engine's frame time.
#include <functional>
#include <string>
#include <vector>

#include "actions/action.h"
#include "base/math.h"
#include "base/ptr.h"
#include "core/node.h"

namespace eng {

enum class TrackProperty { Position, Scale, Rotation, Skew, Opacity, Visible, Picture, Z, Color, Anchor };

enum class EaseKind {
  Linear,
  Step,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  SineIn,
  SineOut,
  SineInOut,
  ExpoIn,
  ExpoOut,
  ExpoInOut,
  BackIn,
  BackOut,
  BackInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut
};
// Name as written in scene files ("backOut"); false when unknown.
bool easeKindFromName(const std::string& name, EaseKind& out);
float applyEase(EaseKind kind, float t);

// One key frame: a value of one property at one frame index.
class KeyFrame : public Ref {
 public:
  static KeyFrame* create(TrackProperty property, int frame);  // autoreleased
  bool init(TrackProperty property, int frame);

  TrackProperty getProperty() const { return property_; }
  int getFrameIndex() const { return frame_; }
  EaseKind getEase() const { return ease_; }
  void setEase(EaseKind e) { ease_ = e; }

  // Values; which one is meaningful depends on the property.
  Vec2 vec;             // position, scale (x, y), skew (x, y), anchor
  float number = 0;     // rotation
  int integer = 0;      // opacity (0..255), z
  bool flag = true;     // visible
  Color3B color;        // color
  std::string picture;  // picture

  // Sets the node to exactly this key frame's value.
  void applyTo(Node* node) const;
  // The node the key frame's track moves (null when detached).
  Node* getNode() const { return node_; }

 private:
  friend class TimelineTrack;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  KeyFrame() = default;
  TrackProperty property_ = TrackProperty::Position;
  int frame_ = 0;
  EaseKind ease_ = EaseKind::Linear;
  Node* node_ = nullptr;  // mirrors the track's node
};

// The key frames of one property of one node, in frame order.
class TimelineTrack : public Ref {
 public:
  static TimelineTrack* create(Node* node, TrackProperty property);
  bool init(Node* node, TrackProperty property);

  Node* getNode() const { return node_.get(); }
  const std::string& getNodeName() const { return nodeName_; }
  TrackProperty getProperty() const { return property_; }
  void addKeyFrame(KeyFrame* k);  // kept sorted by frame
  const std::vector<Ptr<KeyFrame>>& getKeyFrames() const { return frames_; }
  // Stops moving the node (the node keeps its name here for lookups).
  void detach();
  // Puts the node in its state at a (fractional) frame; before the first key frame nothing happens.
  void apply(float frame) const;

 private:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  TimelineTrack() = default;
  Ptr<Node> node_;
  std::string nodeName_;
  TrackProperty property_ = TrackProperty::Position;
  std::vector<Ptr<KeyFrame>> frames_;
};

class Timeline : public Action {
 public:
  struct Animation {
    std::string name;
    int start = 0, end = 0;
  };

  static Timeline* create(int duration, float fps);  // autoreleased
  bool init(int duration, float fps);

  // --- content ---------------------------------------------------------------
  void addAnimation(const Animation& a);  // a later one of the same name replaces it
  bool hasAnimation(const std::string& name) const;
  const Animation* findAnimation(const std::string& name) const;
  const std::vector<Animation>& getAnimations() const { return animations_; }
  void addTrack(TimelineTrack* track);
  const std::vector<Ptr<TimelineTrack>>& getTracks() const { return tracks_; }
  int getDuration() const { return duration_; }

  // Key frames at a frame index of every track whose node carries that name, in track order.
  std::vector<Ptr<KeyFrame>> keyFramesAt(const std::string& nodeName, int frame) const;
  // Detaches every track of nodes with that name: playing no longer moves them.
  void detachNode(const std::string& nodeName);

  // --- playing ---------------------------------------------------------------
  // Plays a named animation from its first frame (applied at once). False if there is none.
  bool play(const std::string& name, bool loop);
  void playRange(int start, int end, bool loop);
  void gotoFrameAndPause(int frame);
  void gotoFrameAndPlay(int frame, bool loop);  // to the end of the whole timeline
  void pause() { playing_ = false; }
  void resume() { playing_ = true; }
  bool isPlaying() const { return playing_; }
  int getCurrentFrame() const;
  int getStartFrame() const { return start_; }
  int getEndFrame() const { return end_; }
  void setFramesPerSecond(float fps) { fps_ = fps > 0 ? fps : 60; }
  float getFramesPerSecond() const { return fps_; }
  // Called each time the playing range reaches its last frame (every pass when looping).
  // The callback may call play(), setLastFrameCallback() or clearLastFrameCallback().
  void setLastFrameCallback(std::function<void()> f) { lastFrame_ = std::move(f); }
  void clearLastFrameCallback() { lastFrame_ = nullptr; }
  bool hasLastFrameCallback() const { return bool(lastFrame_); }

  // Every node to its state at a frame, without changing what is playing.
  void applyFrame(float frame) const;

  // --- action ------------------------------------------------------------------
  bool isDone() const override { return false; }
  void step(float dt) override;
  Action* clone() const override;

 private:
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  Timeline() = default;
  int duration_ = 0;
  float fps_ = 60;
  std::vector<Animation> animations_;
  std::vector<Ptr<TimelineTrack>> tracks_;
  int start_ = 0, end_ = 0;
  double position_ = 0;  // current frame, fractional
  bool playing_ = false, loop_ = false;
  unsigned generation_ = 0;  // bumped by every play/goto so a callback's restart is noticed
  std::function<void()> lastFrame_;
};

}  // namespace eng
