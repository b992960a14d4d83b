/*
 * Runs the bread cutting as a chain of callbacks: the plate slides in with the bread scene as its
 * child, the knife follows, and startCut arms it with a drag component. From then on onKnifeMove
 * drives the step, moving the knife between start_ and end_ until the stroke is far enough to
 * finish alone. The bread then parts, the knife leaves, the plate celebrates and the next screen
 * opens. cut_ and left_ make the cut and the screen change happen once.
 */
#include "Sandwich/SandwichCutLayer.h"

#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/ComponentEvents.h"
#include "common/component/FrameStatus.h"
#include "common/component/TouchLineComonent.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/IdleHint.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "particleLayer.h"

DYN_IMPLEMENT_CLASS(SandwichCutLayer)
REGIST_SCREEN(SandwichCutLayer)

SandwichCutLayer* SandwichCutLayer::create() { return dynamic_cast<SandwichCutLayer*>(createObject()); }

eng::Scene* SandwichCutLayer::createScene() { return MainScene::sceneWith(create()); }

eng::Node* SandwichCutLayer::mainNode(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

eng::Node* SandwichCutLayer::breadNode(const std::string& name) const {
  return bread_ ? bread_->getNodeByName(name) : nullptr;
}

eng::Node* SandwichCutLayer::getKnife() const {
  // The knife leaves the bread layer at the end, so it is held once armed.
  return knife_ ? knife_.get() : breadNode("knife");
}

bool SandwichCutLayer::init() {
  if (!BaseStepLayer::init()) return false;
  StudioLayer* main = StudioLayer::create(kSceneFile);
  // The layer is kept in studioLayer_ only after its root is found, so after a failure mainNode
  // gives null and the entry stops at the missing plate.
  if (!main || !main->getRoot()) {
    ENG_LOGW("SandwichCutLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty screen; nothing to cut
  }
  studioLayer_ = main;
  addChild(main);
  finger_ = mainNode("finger");
  if (eng::Node* plate = mainNode("plate")) plate->setVisible(false);
  hint_ = IdleHint::create(IdleHint::Kind::Drag);
  if (hint_) addChild(hint_.get());
  return true;
}

void SandwichCutLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  eng::Node* plate = mainNode("plate");
  // bread_ doubles as the mark that the entry has run; a second entry must not put another bread
  // on the plate.
  if (!plate || bread_) return;
  bread_ = StudioLayer::createNoLayout(kBreadFile);
  if (!bread_ || !bread_->getRoot()) {
    ENG_LOGW("SandwichCutLayer: %s could not be loaded", kBreadFile);
    bread_.reset();
    return;
  }
  if (eng::Node* knife = breadNode("knife")) knife->setVisible(false);
  if (eng::Node* line = breadNode("line")) line->setVisible(false);
  // Half the plate's size puts the bread scene's origin in the middle of the plate.
  bread_->setPosition(plate->getContentSize().toVec2() * 0.5f);
  plate->addChild(bread_.get());
  if (eng::Node* half = breadNode("bread1")) half->setLocalZOrder(2);
  if (eng::Node* line = breadNode("line")) line->setLocalZOrder(2);

  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  ActionHelper::showBezier(
      plate, plate->getPosition(), ActionHelper::Left, [this] { knifeIn(); }, kPlateIn);
  plate->setVisible(true);
}

void SandwichCutLayer::knifeIn() {
  eng::Node* knife = breadNode("knife");
  if (!knife) {
    ENG_LOGW("SandwichCutLayer: no knife in %s", kBreadFile);
    return;
  }
  knife->setLocalZOrder(3);
  ActionHelper::showBackInOut(
      knife, knife->getPosition(), ActionHelper::Right, [this] { startCut(); }, kKnifeIn);
  knife->setVisible(true);
}

void SandwichCutLayer::startCut() {
  eng::Node* knife = breadNode("knife");
  if (!knife || !bread_) return;
  // It slid in above everything at 3; at 0 it now lies behind bread1 and the cutting line, which
  // are both at 2, so it seems to go into the bread.
  knife->setLocalZOrder(0);
  eng::Ptr<FrameStatus> poses = FrameStatus::create("knife");
  if (poses) {
    poses->setSearchAction(bread_->getAction());
    start_ = poses->searchPostion("star");
    end_ = poses->searchPostion("end");
  }
  if (end_ == start_) {
    // No stroke to follow: a zero direction would never report a move and the screen would hang.
    ENG_LOGW("SandwichCutLayer: the knife has no stroke in %s", kBreadFile);
    return;
  }
  line_ = eng::createAutoreleased<TouchLineComonent>();
  if (!line_) return;
  line_->setDirection(end_ - start_);
  line_->addListners(ComponentEvents::kTouchMove,
                     [this](VexComponent*, OperateListner* l) { onKnifeMove(l->data.value<eng::Vec2>()); });
  knife->addComponent(line_.get());
  // finish takes the knife out of the bread scene, where breadNode could no longer find it; this
  // reference lets getKnife still return it.
  knife_ = knife;
  if (hint_ && knife->getParent())
    hint_->waitToDrag(NodeTreeHelper::parentToWorld(knife, start_),
                      NodeTreeHelper::parentToWorld(knife, end_));
  if (eng::Node* line = breadNode("line")) {
    line->runAction(eng::repeatForever(
        eng::sequence({eng::show(), eng::delay(kBlink), eng::hide(), eng::delay(kBlink)})));
  }
}

void SandwichCutLayer::onKnifeMove(eng::Vec2 movement) {
  if (cut_ || !line_) return;  // no input before the knife is armed nor after the cut
  eng::Node* knife = getKnife();
  if (!knife) return;
  if (eng::Node* line = breadNode("line")) {
    line->stopAllActions();
    line->setVisible(false);
  }
  eng::Vec2 proposed = knife->getPosition() + movement;
  // The stroke runs downwards, so a greater y means pulling back past the start; the knife is then
  // put exactly on start_.
  if (proposed.y > start_.y) {
    knife->setPosition(start_);
    return;
  }
  // With start_.y 300 and end_.y 100 the threshold is 300 - 200 * 0.6 = 180: down to there the
  // knife follows the finger, and the first move below it completes the cut.
  const float threshold = start_.y + (end_.y - start_.y) * kCutShare;
  if (!(proposed.y < threshold)) {
    knife->setPosition(proposed);
    return;
  }
  cut_ = true;
  if (hint_) hint_->stop();
  SoundPlayer::getInstance()->playEffect(kCutSound);
  // Disabled before the closing move, so a finger still dragging does not pull against it. The
  // bread parts after 0.15 s, halfway through the knife's last 0.3 s.
  if (line_) line_->setEnabled(false);
  knife->runAction(eng::moveTo(kKnifeFinish, end_));
  ActionHelper::delayFunc(kPartDelay, this, [this] { partBread(); });
}

void SandwichCutLayer::partBread() {
  if (eng::Node* whole = breadNode("bread0")) whole->setVisible(false);
  eng::Node* half = breadNode("bread2");
  if (!half) {
    finish();
    return;
  }
  // Set back by 15 in both directions and then moved forward by the same amount, the half ends
  // exactly where the scene file placed it.
  half->setPosition(half->getPosition() - eng::Vec2(kPartOffset, kPartOffset));
  half->setVisible(true);
  half->runAction(eng::sequence({eng::easeExpoIn(eng::moveBy(kPartTime, {kPartOffset, kPartOffset})),
                                 eng::call([this] { finish(); })}));
}

void SandwichCutLayer::finish() {
  if (eng::Node* knife = getKnife()) {
    eng::Ptr<eng::Node> keep(knife);
    // As a child of this screen the knife no longer grows with the plate during the celebration.
    NodeTreeHelper::reAddNode(knife, this);
    ActionHelper::hide(knife, ActionHelper::Right, nullptr, true, kKnifeLeave);
  }
  eng::Node* plate = mainNode("plate");
  if (!plate) {
    leave();
    return;
  }
  particleLayer::celebrate(
      this, plate, kPlateGrow, kPlateScale, kCelebrateTime, [this] { leave(); }, 0);
}

void SandwichCutLayer::leave() {
  if (left_) return;
  left_ = true;
  MainScene::turnToScreen(kNextScreen, MainScene::kPageTurnLong);
}

void SandwichCutLayer::touchEnd(eng::Widget*) {}
