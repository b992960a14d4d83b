#pragma once
// Key poses: the first frame of a named timeline animation read as the target pose of one node
// (where a jug stands while pouring, where a bowl goes for stirring). Reads the poses of every
// node carrying the name and turns them into a jump or into actions that move the node there.
#include <string>
#include <vector>

#include "base/math.h"
#include "base/ptr.h"
#include "base/ref.h"
#include "scenefile/timeline.h"

namespace eng {
class FiniteAction;
}

class FrameStatus : public eng::Ref {
 public:
  using Frames = std::vector<eng::Ptr<eng::KeyFrame>>;

  // A new autoreleased reader for that node name, without a timeline yet.
  static FrameStatus* create(const std::string& nodeName);
  bool init(const std::string& nodeName);
  ~FrameStatus() override = default;

  // The screen's timeline (StudioLayer::getAction()); retained.
  virtual eng::Timeline* getSearchAction() const { return searchAction_.get(); }
  virtual void setSearchAction(eng::Timeline* timeline) { searchAction_ = timeline; }

  const std::string& getNodeName() const { return nodeName_; }

  // The key frames of the node at the animation's start frame, in timeline order; empty without a
  // timeline or without that animation.
  Frames searchFrame(const std::string& animationName) const;
  // The first position of the pose; (0, 0) when the pose has none.
  eng::Vec2 searchPostion(const std::string& animationName) const;
  // Puts the node in the pose at once.
  void applayAnimation(const std::string& animationName) const;
  // Moves, rotations, scales and skews to the pose, all lasting `duration`, run together in one
  // parallel group; null when the pose gives no action.
  eng::FiniteAction* createAction(float duration, const std::string& animationName) const;
  // Detaches the node from every track of the timeline, so playing it no longer moves the node.
  void remove();

 protected:
  FrameStatus() = default;

 private:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);

  eng::Ptr<eng::Timeline> searchAction_;
  std::string nodeName_;
};
