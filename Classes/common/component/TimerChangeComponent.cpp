#include "common/component/TimerChangeComponent.h"

#include "actions/action_manager.h"
#include "actions/actions.h"
#include "base/log.h"
#include "core/engine.h"
#include "core/node.h"
#include "render/sprite.h"

DYN_IMPLEMENT_CLASS(TimerChangeComponent)

// The frames stay with their parent: the owner may be the one being destroyed right now.
TimerChangeComponent::~TimerChangeComponent() = default;

void TimerChangeComponent::onAdd() {
  VexComponent::onAdd();
  addFramesToOwner();
}

void TimerChangeComponent::setFrameFile(const std::vector<std::string>& paths) {
  removeFrames();
  index_ = -1;
  for (const std::string& path : paths) {
    eng::Sprite* frame = eng::Sprite::create(path);
    if (!frame) {
      eng::log(eng::LogLevel::Warning, "TimerChangeComponent: no picture " + path);
      continue;
    }
    frame->setName(kFrameName);
    frame->setOpacity(0);
    frames_.emplace_back(frame);
  }
  addFramesToOwner();
}

void TimerChangeComponent::addFramesToOwner() {
  eng::Node* owner = getOwner();
  if (!owner) return;
  eng::Vec2 centre = owner->getContentSize().toVec2() * 0.5f;
  for (auto& frame : frames_) {
    // Both onAdd() and setFrameFile() come through here, so frames already placed must be skipped.
    if (frame->getParent()) continue;
    frame->setPosition(centre);
    owner->addChild(frame.get(), 1);
  }
}

void TimerChangeComponent::removeFrames() {
  for (auto& frame : frames_) {
    if (frame->getParent()) frame->removeFromParent();
  }
  frames_.clear();
}

void TimerChangeComponent::start() {
  // The cast keeps the sum signed: with no pictures 0 - 1 is -1, and index_ -1 ends the call; with
  // three, index_ 2 does.
  if (!isEnabled() || index_ >= int(frames_.size()) - 1) return;
  playSound();
  if (!isSchedule(kUpdateKey)) {
    schedule([this](float dt) { changeUpdate(dt); }, delayPerUnit_, kUpdateKey);
  } else {
    resumeTimers();
  }
  if (eng::Node* owner = getOwner()) eng::Engine::get().actionManager().resumeTarget(owner);
}

void TimerChangeComponent::stop() {
  pauseSound();
  if (isSchedule(kUpdateKey)) pauseTimers();
  if (eng::Node* owner = getOwner()) eng::Engine::get().actionManager().pauseTarget(owner);
}

void TimerChangeComponent::changeUpdate(float) {
  eng::Node* owner = getOwner();
  if (!owner || frames_.empty()) return;
  // The pictures are children of the owner, so its fade to 0 must not cascade to them.
  owner->setCascadeOpacityEnabled(false);
  ++index_;
  if (index_ >= int(frames_.size())) return;
  eng::Ptr<eng::Ref> self(this);
  eng::Sprite* frame = frames_[index_].get();
  if (index_ == 0) {
    // The first picture replaces the owner and everything on it.
    for (eng::Node* child : owner->getChildren()) {
      if (child->getName() != kFrameName) child->runAction(eng::fadeTo(kFadeTime, 0));
    }
    owner->runAction(eng::fadeTo(kFadeTime, 0));
  } else {
    frames_[index_ - 1]->runAction(eng::fadeTo(kFadeTime, 0));
  }
  frame->setOpacity(kFadeFromOpacity);
  frame->runAction(
      eng::sequence({eng::fadeTo(kFadeTime, 255),
                     eng::call([keep = eng::Ptr<TimerChangeComponent>(this)] { keep->checkEnd(); })}));
  dispatcherEventWithData(ComponentEvents::kFrameChange, index_);
}

void TimerChangeComponent::checkEnd() {
  // With three pictures the calls at index_ 0 and 1 leave here, and only 2 goes on.
  if (index_ != int(frames_.size()) - 1) return;
  eng::Node* owner = getOwner();
  if (!owner) return;
  eng::Ptr<eng::Ref> self(this);
  owner->stopAllActions();
  unSchedule(kUpdateKey);
  if (auto* sprite = dynamic_cast<eng::Sprite*>(owner)) {
    // Read the image before removeFrames() lets go of the sprite that supplies it.
    eng::Sprite* last = frames_.back().get();
    if (eng::SpriteFrame* picture = last->getSpriteFrame()) sprite->setSpriteFrame(picture);
  }
  removeFrames();
  owner->setOpacity(255);
  stopSound();
  dispatcherEvent(ComponentEvents::kFrameChangeEnd);
}
