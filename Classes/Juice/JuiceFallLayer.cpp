/*
 * Plays the step in which the big cup is tipped into the bowl. The cup flies in, cupArrived()
 * gives it a pouring component, and that component's events come back as moveToTarget(),
 * startFall() and fallEnd(). startFall() runs the pour on a timer and sends the end event itself;
 * fallEnd() then clears the cup and stream away, presentGlass() shows the filled glass and
 * showNext() offers the way on. poured_ and ended_ let the pour and its ending run only once.
 */
#include "Juice/JuiceFallLayer.h"

#include <vector>

#include "CMVisibleRect.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DragFall.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TimerChangeComponent.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "render/clipping_node.h"
#include "render/grid_node.h"
#include "render/sprite.h"
#include "ui/button.h"

using eng::Node;
using eng::Vec2;

DYN_IMPLEMENT_CLASS(JuiceFallLayer)
REGIST_SCREEN(JuiceFallLayer)

namespace {

// The centre in the node's own space, as needed to place its children: a node of 300 by 200 gives
// (150, 100). The node must not be null.
Vec2 centreOf(const Node* n) { return n->getContentSize().toVec2() * 0.5f; }

// A clipping node (alpha threshold 0.01) showing `picture` only inside that picture's outline.
eng::ClippingNode* clippedPicture(const std::string& picture, Vec2 at, eng::Sprite** inside) {
  eng::Sprite* stencil = eng::Sprite::create(picture);
  if (!stencil) {
    ENG_LOGW("JuiceFallLayer: no picture %s", picture.c_str());
    return nullptr;
  }
  stencil->setPosition(at);
  eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
  if (!clip) return nullptr;
  clip->setAlphaThreshold(0.01f);
  // The sprite is left at the origin for the caller to place. Callers later move it while the
  // stencil stays fixed, which makes the juice slide within a still outline. On the null returns
  // above, the caller's pointer is not written, so it has to start as null.
  eng::Sprite* sprite = eng::Sprite::create(picture);
  if (sprite) clip->addChild(sprite);
  *inside = sprite;
  return clip;
}

}  // namespace

JuiceFallLayer::~JuiceFallLayer() = default;

JuiceFallLayer* JuiceFallLayer::create() { return dynamic_cast<JuiceFallLayer*>(createObject()); }

eng::Scene* JuiceFallLayer::createScene() { return MainScene::sceneWith(create()); }

// A missing scene is only logged. The button and the hints are still made, and later methods check
// each node they look up.
bool JuiceFallLayer::init() {
  if (!BaseMakeLayer::init()) return false;
  if (loadStudioLayer(kSceneFile)) {
    StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));
  } else {
    ENG_LOGW("JuiceFallLayer: %s could not be loaded", kSceneFile);
  }
  for (const char* name : {"bigcup", "bowl", "bowlUp", "fallSprite"})
    if (Node* n = node(name)) n->setVisible(false);
  // Remembered before anything moves the cup, as bringCup() needs it for the entrance.
  if (Node* cup = node("bigcup")) cupPos_ = cup->getPosition();

  next_ = eng::Button::create(kNextPicture);
  if (next_) {
    next_->setName("btn_next");  // scripts find it by name
    next_->setVisible(false);
    addChild(next_.get(), kNextZOrder);
    CMVisibleRect::setPosition(next_.get(), 10, 10, BorderType::Right, BorderType::Top);
    next_->setTouchHandler([this](eng::Widget*, eng::TouchPhase phase) {
      if (phase == eng::TouchPhase::Ended) openDecoration();
    });
  }
  tipHint_ = IdleHint::create(IdleHint::Kind::Tilt);
  if (tipHint_) addChild(tipHint_.get());
  nextHint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (nextHint_) addChild(nextHint_.get());
  return true;
}

// --- entry -------------------------------------------------------------------------------------

void JuiceFallLayer::onEnterTransitionDidFinish() {
  BaseMakeLayer::onEnterTransitionDidFinish();
  // The pouring component is told in cupArrived() to use gravity, so tilt readings have to be on
  // before then.
  eng::Engine::get().eventDispatcher().setAccelerometerEnabled(true);
  showBowl();
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  ActionHelper::delayFunc(kCupDelay, this, [this] { bringCup(); });
}

void JuiceFallLayer::bringCup() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  Node* cup = node("bigcup");
  if (!cup) return;
  cup->setVisible(true);
  // The juice is optional: if this node or the picture is missing, the cup still comes in and
  // startFall() times the pour without it.
  if (Node* front = node("bigcupUp")) {
    eng::Sprite* juice = nullptr;
    const Vec2 centre = centreOf(front);
    if (eng::ClippingNode* clip =
            clippedPicture("PNG/juice/3/mix_" + JuiceFoodData::getFlavor() + "1.png", centre, &juice)) {
      clip->setName("juiceInBigCup");  // scripts check it stays inside the cup
      // At z -1 the juice is drawn behind the front of the cup.
      front->addChild(clip, -1);
      if (juice) {
        // startFall() finds the juice again by this name.
        juice->setName(kJuiceName);
        juice->setPosition(centre);
      }
    }
  }
  ActionHelper::showBezier(
      cup, cupPos_, ActionHelper::Right, [this] { cupArrived(); }, kCupIn);
}

void JuiceFallLayer::cupArrived() {
  Node* cup = node("bigcup");
  // A second arrival must not attach a second pouring component to the cup.
  if (!cup || pour_) return;
  pour_ = createDraOperate(cup);
  if (pour_) pour_->setNeedGravity(true);
  // From here on only the prompt is prepared. The component already exists, so a missing finger or
  // "limit" costs the demonstration but not the pour.
  Node* limit = node("limit");
  Node* finger = prompt_.get();
  if (!finger || !limit || !finger->getParent() || !cup->getParent() || !limit->getParent()) return;
  Node* space = finger->getParent();
  // Cup, limit and finger may have different parents, so both ends of the path are converted to
  // the space the finger moves in. This is why each parent is checked above.
  Vec2 from = space->convertToNodeSpace(NodeTreeHelper::getWorldPosition(cup));
  Vec2 to = space->convertToNodeSpace(NodeTreeHelper::getWorldPosition(limit));
  ActionHelper::runBezierMoveHideAction(finger, from, to, kPromptTime);
}

// --- the pour ----------------------------------------------------------------------------------

void JuiceFallLayer::moveToTarget(VexComponent* sender, OperateListner* listener) {
  BaseMakeLayer::moveToTarget(sender, listener);
  // The tilt hint starts once the cup has reached its target, and startFall() stops it as soon as
  // the cup is tipped.
  if (tipHint_) tipHint_->waitToTip(dynamic_cast<DragFall*>(sender));
}

void JuiceFallLayer::startFall(VexComponent* sender, OperateListner* listener) {
  BaseMakeLayer::startFall(sender, listener);
  if (tipHint_) tipHint_->stop();
  // The pour happens once: a component that reports a second start must not pour a second glass.
  if (poured_ || !sender) return;
  poured_ = true;
  pouring_ = true;
  const std::string flavour = JuiceFoodData::getFlavor();

  Node* front = node("bigcupUp");
  Node* juice = node(kJuiceName);
  // The level picture ending in "1" gives way to the tipped one ending in "2". Sprite and stencil
  // change together, otherwise the tipped juice would be cut to the upright outline.
  if (front && juice) {
    const std::string tipped = "PNG/juice/3/mix_" + flavour + "2.png";
    const Vec2 centre = centreOf(front);
    if (auto* sprite = dynamic_cast<eng::Sprite*>(juice)) sprite->setTexture(tipped);
    juice->setScale(1);
    juice->setPosition(centre);
    if (auto* clip = dynamic_cast<eng::ClippingNode*>(juice->getParent())) {
      if (eng::Sprite* stencil = eng::Sprite::create(tipped)) {
        stencil->setPosition(centre);
        clip->setStencil(stencil);
      }
    }
  }

  if (Node* cup = sender->getOwner())
    cup->runAction(eng::sequence({eng::delay(kLiftDelay), eng::moveBy(kLiftTime, {0, 40})}));

  if (auto* stream = dynamic_cast<eng::Sprite*>(node("fallSprite"))) {
    std::vector<std::string> fall = JuiceFoodData::getFallPath();
    if (!fall.empty()) stream->setTexture(fall.front());
    // The stream opens sideways from nothing. scaleTo() with one value drives both axes, so the
    // target is the present height scale: with 0.8, the width goes from 0 to 0.8 while the height
    // stays at 0.8.
    const float s = stream->getScaleY();
    stream->setScaleX(0);
    stream->setScaleY(s);
    stream->setVisible(true);
    stream->runAction(eng::scaleTo(kStreamWiden, s));
  }

  // The reference keeps the component alive until the end event is sent, kPourTime later.
  eng::Ptr<VexComponent> pour = sender;
  auto done = [pour] { pour->dispatcherEvent(ComponentEvents::kFallEnd); };
  // The event is sent after the juice has sunk by kJuiceDrop. Both branches take kPourTime, so the
  // step ends at the same moment with or without juice.
  if (juice) {
    juice->runAction(eng::sequence({eng::moveBy(kPourTime, {0, -kJuiceDrop}), eng::call(done)}));
  } else {
    ActionHelper::delayFunc(kPourTime, this, done);  // no juice to watch, but the pour still ends
  }

  const std::vector<std::string> inCup = JuiceFoodData::getInCupPath();
  const char* const targets[] = {"bowl", "bowlUp"};
  // At most two pictures are used: the first goes into "bowl" at z 0, the second into "bowlUp" at
  // z -1, behind that node's own picture.
  for (size_t i = 0; i < inCup.size() && i < 2; ++i) {
    Node* target = node(targets[i]);
    if (!target) continue;
    eng::Sprite* fill = nullptr;
    eng::ClippingNode* clip = clippedPicture(inCup[i], centreOf(target), &fill);
    if (!clip) continue;
    target->addChild(clip, -int(i));
    if (fill) {
      // The fill slides to the centre in the time the cup takes to empty. In a target of 200 by
      // 300 it goes from (100, kFillStart) to (100, 150), while its clip stays still.
      fill->setPosition({0.5f * target->getContentSize().width, kFillStart});
      fill->runAction(eng::moveTo(kPourTime, centreOf(target)));
    }
  }
}

void JuiceFallLayer::fallEnd(VexComponent* sender, OperateListner* listener) {
  // A repeated end event would present the glass twice.
  if (ended_) return;
  ended_ = true;
  pouring_ = false;
  BaseMakeLayer::fallEnd(sender, listener);
  // This stops the two nodes themselves. The fills are nodes below them, with moves of their own
  // that last as long as the pour.
  for (const char* name : {"bowl", "bowlUp"})
    if (Node* n = node(name)) n->stopAllActions();
  if (Node* stream = node("fallSprite")) {
    stream->stopAllActions();
    stream->runAction(eng::scaleTo(kStreamNarrow, 0, 1));
  }
  if (sender) hideThing(sender->getOwner(), kCupLeave);
  ActionHelper::delayFunc(kPresentDelay, this, [this] { presentGlass(); });
}

void JuiceFallLayer::presentGlass() {
  Node* bowl = node("bowl");
  if (!bowl) {
    showNext();  // nothing to present; the way on stays open
    return;
  }
  // The children are gathered first because removing them while walking the bowl's own list would
  // change that list. This must also come before "bowlUp" is added below, or the front would be
  // swept out with them.
  std::vector<eng::Ptr<Node>> old;
  for (Node* child : bowl->getChildren())
    if (child->getName() != "noshade") old.emplace_back(child);
  for (auto& child : old) child->removeFromParent();

  if (Node* front = node("bowlUp")) {
    // The clipped fill is no longer needed once the level stands still, so whole pictures take its
    // place.
    front->removeAllChildren();
    for (const std::string& picture : JuiceFoodData::getInCupPath()) {
      if (eng::Sprite* sprite = eng::Sprite::create(picture)) {
        sprite->setPosition(centreOf(front));
        front->addChild(sprite, -1);
      }
    }
    front->setScale(1);
    // Holds the front while it has no parent. Its world position is read before the removal and
    // converted to the bowl's space, so it keeps its place on screen and then travels with the
    // bowl.
    eng::Ptr<Node> keep = front;
    Vec2 world = NodeTreeHelper::getWorldPosition(front);
    front->removeFromParent();
    front->setPosition(bowl->convertToNodeSpace(world));
    bowl->addChild(front);
    front->setName("");
    front->stopAllActions();
  }

  // Next appears only when the celebration reports back, not when the jump ends.
  particleLayer::celebrate(
      this, bowl, kJumpTime, kGlassScale, kCelebrateTime, [this] { showNext(); }, kCelebrateZOrder);
  if (Node* parent = bowl->getParent()) {
    // jumpTo() works in the parent's space, so the centre of the screen is converted to it first.
    Vec2 centre = parent->convertToNodeSpace(NodeTreeHelper::getWorldCentre(this));
    bowl->runAction(eng::jumpTo(kJumpTime, centre, kJumpHeight, 1));
  }
}

void JuiceFallLayer::showNext() {
  if (!next_) return;
  next_->setVisible(true);
  if (nextHint_) nextHint_->wait(NodeTreeHelper::getWorldCentre(next_.get()));
}

// --- on to decorating --------------------------------------------------------------------------

void JuiceFallLayer::openDecoration() {
  // The button is disabled further down, so a second tap returns here and cannot turn the page
  // twice.
  if (next_ && !next_->isEnabled()) return;
  // Captures nothing from this layer, so it can still run after the layer has gone.
  auto next = [] { MainScene::turnToScreen(kNextScreen, MainScene::kPageTurnLong); };
  Vex_adLoadingLayer::moveOnThroughGate(next, Vex_adLoadingLayer::WhenNoGate::Keep);
  if (next_) next_->setEnabled(false);
  if (nextHint_) nextHint_->stop();
}

// Does nothing, so the base class's handling is not run. Next is served by the handler set in
// init().
void JuiceFallLayer::touchEnd(eng::Widget*) {}
