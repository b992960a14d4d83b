#include "common/component/FrameStatus.h"

#include <cmath>

#include "actions/actions.h"

FrameStatus* FrameStatus::create(const std::string& nodeName) {
  return eng::createAutoreleased<FrameStatus>(nodeName);
}

bool FrameStatus::init(const std::string& nodeName) {
  nodeName_ = nodeName;
  return true;
}

FrameStatus::Frames FrameStatus::searchFrame(const std::string& animationName) const {
  if (!searchAction_) return {};
  const eng::Timeline::Animation* animation = searchAction_->findAnimation(animationName);
  if (!animation) return {};
  return searchAction_->keyFramesAt(nodeName_, animation->start);
}

eng::Vec2 FrameStatus::searchPostion(const std::string& animationName) const {
  for (const auto& frame : searchFrame(animationName)) {
    if (frame->getProperty() == eng::TrackProperty::Position) return frame->vec;
  }
  // A caller cannot tell this fallback from a pose that really stands at the origin.
  return {0, 0};
}

void FrameStatus::applayAnimation(const std::string& animationName) const {
  for (const auto& frame : searchFrame(animationName)) frame->applyTo(frame->getNode());
}

eng::FiniteAction* FrameStatus::createAction(float duration, const std::string& animationName) const {
  std::vector<eng::FiniteAction*> actions;
  for (const auto& frame : searchFrame(animationName)) {
    const eng::Vec2 v = frame->vec;
    switch (frame->getProperty()) {
      case eng::TrackProperty::Position:
        actions.push_back(eng::moveTo(duration, v));
        break;
      case eng::TrackProperty::Rotation:
        actions.push_back(eng::rotateTo(duration, frame->number));
        break;
      case eng::TrackProperty::Scale:
        actions.push_back(eng::scaleTo(duration, v.x, v.y));
        break;
      case eng::TrackProperty::Skew:
        // Equal skews are how the editor writes a plain rotation.
        if (std::fabs(v.x - v.y) < 1.f) {
          // Skews of 30 and 30.4 give a rotation to 30; 30 and 31 differ by a full 1 and stay a
          // skew.
          actions.push_back(eng::rotateTo(duration, v.x));
        } else {
          actions.push_back(eng::skewTo(duration, v.x, v.y));
        }
        break;
      default:
        break;
    }
  }
  // Null covers both an empty lookup and a pose that holds only tracks of other kinds.
  if (actions.empty()) return nullptr;
  return eng::group(actions);
}

void FrameStatus::remove() {
  if (searchAction_) searchAction_->detachNode(nodeName_);
}
