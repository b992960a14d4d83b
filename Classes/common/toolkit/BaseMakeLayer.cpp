/*
 * Runs a pour-and-stir step through listeners hung on drag components, with scene nodes looked up
 * by name and a missing one skipping its part. Pours are counted twice: createDraOperate raises
 * fallTotal_, fallEnd raises fallCount_, and a match schedules the spoon. A screen therefore has
 * to create its pours before the first one ends, or the counts match too early. The spoon's drag
 * then works in two phases: onSpoonInBowl waits for it to reach the bowl, and armStirring swaps
 * that listener for ones that call stir and pauseStirring. The mix timer's end leads to mixEnd,
 * which clears the spoon away.
 */
#include "common/toolkit/BaseMakeLayer.h"

#include <algorithm>

#include "actions/action_manager.h"
#include "actions/actions.h"
#include "common/component/DragFall.h"
#include "common/component/FrameStatus.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TimerChangeComponent.h"
#include "common/component/TouchAccleRoteComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/toolkit/BezierCreator.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "particles/particle_system.h"
#include "render/clipping_node.h"
#include "render/grid_node.h"
#include "render/sprite.h"

using eng::FiniteAction;
using eng::Node;
using eng::Vec2;

const char* const BaseMakeLayer::kFlyInSound = "sound/general/ingredients_fly_in.mp3";

namespace {

eng::ActionManager& actions() { return eng::Engine::get().actionManager(); }

// The walk starts at the node itself, so a node counts as inside itself; a null node gives false.
bool isInside(Node* node, Node* ancestor) {
  for (Node* n = node; n; n = n->getParent()) {
    if (n == ancestor) return true;
  }
  return false;
}

}  // namespace

// Defined here because the header only forward-declares the types held by the Ptr members, and
// they are complete in this file.
BaseMakeLayer::~BaseMakeLayer() = default;

// Searches the same frames as runPose without moving anything. It lets a caller find out
// beforehand whether a follow-up action given to runPose would get to run.
bool BaseMakeLayer::hasPose(const std::string& nodeName, const std::string& pose) const {
  if (!studioLayer_ || !node(nodeName)) return false;
  eng::Ptr<FrameStatus> poses = FrameStatus::create(nodeName);
  poses->setSearchAction(studioLayer_->getAction());
  return !poses->searchFrame(pose).empty();
}

bool BaseMakeLayer::runPose(const std::string& nodeName, const std::string& pose, float duration) {
  return runPose(nodeName, pose, duration, nullptr);
}

// When this returns false, `then` is not run at all, so whoever relies on it for the next step has
// to check hasPose() first, as onSpoonInBowl does.
bool BaseMakeLayer::runPose(const std::string& nodeName, const std::string& pose, float duration,
                            FiniteAction* then) {
  Node* target = node(nodeName);
  if (!target || !studioLayer_) return false;
  eng::Ptr<FrameStatus> poses = FrameStatus::create(nodeName);
  poses->setSearchAction(studioLayer_->getAction());
  FiniteAction* move = poses->createAction(duration, pose);
  if (!move) return false;
  target->runAction(then ? eng::sequence({move, then}) : move);
  return true;
}

// --- entry -------------------------------------------------------------------------------------

void BaseMakeLayer::onEnter() {
  BaseStepLayer::onEnter();
  // Kept for the whole step, so showGravityPrompt starts its loop on the same node that startFall
  // later stops and hides.
  gravityPrompt_ = node("gravityPrompt");
  if (!studioLayer_) return;
  // Streams wait for their pour; what they emit stays where it fell.
  NodeTreeHelper::visitAllNode(studioLayer_.get(), [](Node* n) {
    if (auto* particles = dynamic_cast<eng::ParticleSystem*>(n)) {
      particles->stop();
      particles->setPositionType(eng::ParticleSystem::PositionType::Free);
    }
  });
}

void BaseMakeLayer::showBowl() {
  Node* bowl = node("bowl");
  if (!bowl) return;
  eng::Ptr<Node> shade = bowl->getChildByName("noshade");
  if (shade) {
    // Cascading has to be off before the opacity drops to 0, or "noshade" would vanish with the
    // bowl. During the flight only the child shows; the bowl's own picture returns on arrival.
    bowl->setCascadeOpacityEnabled(false);
    bowl->setOpacity(0);
  }
  auto arrived = [bowl, shade] {
    if (shade) bowl->setOpacity(255);
  };
  // With a rim, both halves fly the same kind of curve for the same 1.25 s, so they stay together.
  // Without one the bowl is free to spin on its way in.
  if (Node* bowlUp = node("bowlUp")) {
    if (Node* parent = bowlUp->getParent()) parent->reorderChild(bowlUp, kBowlUpZOrder);
    ActionHelper::showBezier(bowl, bowl->getPosition(), ActionHelper::Left, arrived, 1.25f);
    ActionHelper::showBezier(bowlUp, bowlUp->getPosition(), ActionHelper::Left, nullptr, 1.25f);
    bowlUp->setVisible(true);
  } else {
    ActionHelper::showBackInOut(bowl, bowl->getPosition(), ActionHelper::Left, arrived, 1.1f);
    // Turns 160 degrees, from 200 to 360, in the same 1.1 s as the slide, so the bowl lands
    // upright just as it stops.
    bowl->setRotation(200);
    bowl->runAction(eng::easeBackInOut(eng::rotateTo(1.1f, 360)));
  }
  bowl->setVisible(true);
}

void BaseMakeLayer::showNode(const std::string& name, int direction, float delay) {
  Node* target = node(name);
  if (!target) return;
  // The reference keeps the node alive until a delayed flight has started.
  eng::Ptr<Node> keep = target;
  auto fly = [keep, direction] {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(keep.get(), keep->getPosition(), direction, nullptr, 1.25f);
    keep->setVisible(true);
  };
  // A delay of 0 flies within this call, so the node is already visible on return; with 0.5 it
  // stays as it was for half a second, and its position is read only then.
  if (delay >= 0.0001f) {
    ActionHelper::delayFunc(delay, this, fly);
  } else {
    fly();
  }
}

void BaseMakeLayer::hideThing(Node* thing, float delay) {
  if (!thing) return;
  eng::Ptr<Node> keep = thing;
  ActionHelper::delayFunc(delay, this, [this, keep] {
    holdInput(false);  // a screen may have held input for the pour
    // The thing leaves on its own side of the bowl: at x 200 with the bowl at 480 it goes left. An
    // equal x, or no bowl, sends it right.
    Node* bowl = node("bowl");
    int direction =
        bowl && keep->getPositionX() < bowl->getPositionX() ? ActionHelper::Left : ActionHelper::Right;
    keep->runAction(eng::rotateTo(0.6f, 0));
    ActionHelper::hide(keep.get(), direction, nullptr, false, 0.8f);
    // A thing named "egg" takes "eggbowl" with it. The thing needs a name, since an empty one
    // would select "bowl" itself.
    if (Node* plate = node(keep->getName() + "bowl"))
      ActionHelper::hide(plate, direction, nullptr, false, 0.8f);
  });
}

// --- pours -------------------------------------------------------------------------------------

DragFall* BaseMakeLayer::createDraOperate(Node* thing) {
  DragFall* pour = eng::createAutoreleased<DragFall>();
  if (!pour) return nullptr;
  if (node("bowlUp")) {
    // The pour is drawn behind the bowl's rim.
    pour->addListners(ComponentEvents::kFallStart, [this](VexComponent* sender, OperateListner* l) {
      // Switches itself off, so the reordering happens on the first fall start only. With the rim
      // at 3, as showBowl leaves it, the poured thing goes to 2; this works between children of
      // one parent.
      l->setEnable(false);
      Node* poured = sender->getOwner();
      Node* bowlUp = node("bowlUp");
      if (poured && bowlUp && poured->getParent())
        poured->getParent()->reorderChild(poured, bowlUp->getLocalZOrder() - 1);
    });
  }
  // The lambdas call the virtual methods, so a screen's overrides of fallEnd and startFall are
  // what run.
  pour->addListners(ComponentEvents::kFallEnd, [this](VexComponent* s, OperateListner* l) { fallEnd(s, l); });
  pour->addListners(ComponentEvents::kFallStart,
                    [this](VexComponent* s, OperateListner* l) { startFall(s, l); });
  // The drop area is measured at this moment, so "limit" should already be in its final place.
  pour->setTargetRect(NodeTreeHelper::getWorldBox(node("limit")));
  if (VexComponent* drag = pour->getComponent("MoveHideShade")) {
    drag->addListners(ComponentEvents::kTouchMove,
                      [this, pour](VexComponent* s, OperateListner* l) { onDragInTarget(pour, s, l); });
  }
  // Counted before the null check: a pour made without a node is waited for as well. If the caller
  // never attaches it, fallCount_ stays below fallTotal_ and the spoon does not come.
  ++fallTotal_;
  if (thing) {
    thing->addComponent(pour);
    if (FrameStatus* poses = pour->getFrameStatus(); poses && studioLayer_)
      poses->setSearchAction(studioLayer_->getAction());
  }
  return pour;
}

// Runs on each move of the drag, so it can fire many times while the thing is inside the area. The
// tag check in showGravityPrompt and isFalling_ in moveToTarget keep the repeats from restarting
// anything.
void BaseMakeLayer::onDragInTarget(DragFall* pour, VexComponent* drag, OperateListner* listener) {
  auto* move = dynamic_cast<MoveHideShade*>(drag);
  if (!move || !move->checkInlimit()) return;
  stopPrompt();
  if (pour->getNeedGravity()) showGravityPrompt(pour);
  moveToTarget(pour, listener);
}

void BaseMakeLayer::showGravityPrompt(DragFall* pour) {
  // The tagged loop marks a hint that is already running; a second one would fight it over the
  // rotation.
  if (!gravityPrompt_ || gravityPrompt_->getActionByTag(kGravityPromptTag)) return;
  float endAngle = 0;
  if (auto* tilt = dynamic_cast<AccleRoteComponent*>(pour->getComponent("TouchAccleRoteComponent"))) {
    endAngle = tilt->getEndRote();
  }
  // The hint tips the same way the container pours.
  float hint = -30;
  gravityPrompt_->setScaleX(1);
  // An end angle of 90 mirrors the hint and tips it to 30; -90, or no tilt component (angle 0),
  // leaves it unmirrored and tips it to -30.
  if (endAngle > 0) {
    gravityPrompt_->setScaleX(-1);
    hint = 30;
  }
  // One round takes 3.7 s: two tips within 1.2 s while visible, then 2.5 s hidden.
  eng::Action* loop = eng::repeatForever(
      eng::sequence({eng::show(), eng::rotateTo(0, 0), eng::rotateTo(0.5f, hint), eng::delay(0.2f),
                     eng::rotateTo(0, 0), eng::rotateTo(0.5f, hint), eng::hide(), eng::delay(2.5f)}));
  loop->setTag(kGravityPromptTag);
  gravityPrompt_->runAction(loop);
}

void BaseMakeLayer::moveToTarget(VexComponent*, OperateListner*) {
  if (isFalling_) return;
  // Stays set until fallEnd, so the bowl's "pouring" pose starts once per pour, however often the
  // drag reports.
  isFalling_ = true;
  layerScale();
}

void BaseMakeLayer::layerScale() {
  runPose("bowl", "pouring", 0.3f);
  runPose("bowlUp", "pouring", 0.3f);
}

// fallEnd does not call this; the bowl keeps its "pouring" pose between pours unless a screen asks
// for the way back.
void BaseMakeLayer::layerScaleBack() {
  runPose("bowl", "start", 0.3f);
  runPose("bowlUp", "start", 0.3f);
}

void BaseMakeLayer::startFall(VexComponent* sender, OperateListner*) {
  auto* pour = dynamic_cast<DragFall*>(sender);
  if (!pour || !pour->getNeedGravity() || !gravityPrompt_) return;
  // Also removes the tagged loop, which lets showGravityPrompt start it again for the next pour.
  gravityPrompt_->stopAllActions();
  gravityPrompt_->setVisible(false);
}

void BaseMakeLayer::fallEnd(VexComponent*, OperateListner*) {
  isFalling_ = false;
  stopPrompt();
  ++fallCount_;
  if (studioLayer_) studioLayer_->playNodeSound("bowl");
  // The bounce takes 0.34 s and ends at an absolute scale of 1. It is over before the 0.4 s delay
  // below, so it does not mix with the "mixPos" pose.
  for (const char* name : {"bowl", "bowlUp"}) {
    if (Node* n = node(name))
      n->runAction(eng::sequence({eng::scaleTo(0.17f, 1.05f), eng::scaleTo(0.17f, 1)}));
  }
  // With three pours, the first two ends return here and the third goes on to the spoon.
  if (fallCount_ != fallTotal_) return;
  ActionHelper::delayFunc(0.4f, this, [this] {
    runPose("bowl", "mixPos", 0.8f);
    runPose("bowlUp", "mixPos", 0.8f);
    showSpoon();
  });
}

// --- prompts -----------------------------------------------------------------------------------

void BaseMakeLayer::showAddPrompt() {
  Node* finger = prompt_.get();
  if (!finger) return;
  Vec2 p = finger->getPosition();
  // Without a bowl the curve ends where it began.
  Vec2 target = p;
  if (Node* bowl = node("bowl")) {
    // The bowl and the finger may have different parents, so the bowl's anchor point goes through
    // world space into the finger's own space.
    Vec2 world = bowl->convertToWorldSpaceAR(Vec2());
    target = finger->getParent() ? finger->getParent()->convertToNodeSpace(world) : world;
  }
  // The middle points are offsets from the start: from (600, 200) the curve bends by (460, 330)
  // and (270, 290) towards the bowl.
  FiniteAction* path = BezierCreator::createAction({p, p + Vec2(-140, 130), p + Vec2(-330, 90), target}, 1);
  eng::Ptr<Node> down = node("down");
  auto showDown = [down](bool on) {
    return eng::call([down, on] {
      if (down) down->setVisible(on);
    });
  };
  // Calling this again replaces the running loop instead of stacking a second one.
  finger->stopAllActions();
  finger->setVisible(true);
  finger->runAction(eng::repeatForever(eng::sequence(
      {showDown(true), eng::fadeIn(0), path, showDown(false), eng::fadeOut(0), eng::delay(2.7f)})));
  if (down) down->setVisible(true);
}

void BaseMakeLayer::stopPrompt() {
  BaseStepLayer::stopPrompt();
  // The loop can be cut off while "down" is showing, so it is hidden explicitly.
  if (Node* down = node("down")) down->setVisible(false);
}

void BaseMakeLayer::changeNodeToClipping(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node(name));
    if (!sprite) continue;
    eng::SpriteFrame* picture = sprite->getSpriteFrame();
    if (!picture) continue;
    // The sprite stays as an invisible holder; with cascading on, its opacity of 0 would hide the
    // window inside it too.
    sprite->setCascadeOpacityEnabled(false);
    sprite->setName("");
    sprite->setOpacity(0);
    // Child positions count from the sprite's corner, so a 200 by 100 sprite puts both copies at
    // (100, 50), exactly over the original.
    Vec2 centre = sprite->getContentSize().toVec2() * 0.5f;
    eng::Sprite* stencil = eng::Sprite::createWithSpriteFrame(picture);
    eng::Sprite* inner = eng::Sprite::createWithSpriteFrame(picture);
    if (!stencil || !inner) continue;
    stencil->setPosition(centre);
    inner->setPosition(centre);
    inner->setName("inner");
    eng::ClippingNode* window = eng::ClippingNode::create(stencil);
    if (!window) continue;
    window->setAlphaThreshold(0.5f);
    window->addChild(inner);
    sprite->addChild(window);
  }
}

void BaseMakeLayer::touchEnd(eng::Widget* widget) {
  BaseStepLayer::touchEnd(widget);
  // Matches "rote" anywhere in the name.
  if (!widget || widget->getName().find("rote") == std::string::npos) return;
  widget->stopAllActions();
  // Straightened first, so quick repeated taps do not start the wobble from a tilted angle.
  widget->setRotation(0);
  widget->runAction(ActionHelper::createRoteAction(10, 0.22f));
}

// --- stirring ----------------------------------------------------------------------------------

void BaseMakeLayer::showSpoon() {
  Node* spoon = node("spoon");
  eng::Ptr<Node> mixLayer = node("mixLayer");
  if (!spoon || !mixLayer) return;
  // Made once, so bringing the spoon back keeps the same timer. mixFrames_ is handed over only
  // here and must be filled before the first showSpoon().
  if (!mixTimer_) {
    mixTimer_ = eng::createAutoreleased<TimerChangeComponent>();
    if (!mixTimer_) return;
    mixTimer_->setFrameFile(mixFrames_);
    mixTimer_->setDelayPerUnit(kMixDelayPerUnit);
    mixLayer->addComponent(mixTimer_.get());
    mixTimer_->addListners(ComponentEvents::kFrameChangeEnd,
                           [this](VexComponent* s, OperateListner* l) { mixEnd(s, l); });
  }
  SoundPlayer::getInstance()->playEffect(kFlyInSound);

  // The ripple needs the mix drawn through a grid; wrapped once, however often the spoon comes.
  if (!mixGrid_ && mixLayer->getParent()) {
    // The grid takes over the layer's position and order, and the layer moves to zero inside it,
    // so nothing shifts on screen. Both values are read before the layer is detached, and the Ptr
    // keeps it alive while it has no parent.
    Node* parent = mixLayer->getParent();
    mixGrid_ = eng::GridNode::create();
    mixGrid_->setPosition(mixLayer->getPosition());
    parent->addChild(mixGrid_.get(), mixLayer->getLocalZOrder());
    mixLayer->removeFromParent(false);
    mixLayer->setPosition(Vec2());
    mixGrid_->addChild(mixLayer.get());
  }

  // A returning spoon gets a fresh drag component; the old one goes together with the stirring
  // listeners armStirring added to it.
  if (spoonDrag_ && spoonDrag_->getOwner()) spoonDrag_->getOwner()->removeComponent(spoonDrag_.get());
  spoonDrag_ = eng::createAutoreleased<MoveHideShade>();
  if (!spoonDrag_) return;
  spoonDrag_->setTarget(VexRect::create(NodeTreeHelper::getWorldBox(node("spoonLImit"))));
  spoonDrag_->setCheckPoint(spoonCheckPoint_);
  spoonDrag_->setMoveType(TouchMoveComponent::kMoveBackToStart);
  // Remembered so that armStirring can switch this listener off once the stirring ones take over.
  spoonInBowl_ = spoonDrag_->addListners(ComponentEvents::kTouchMove,
                                         [this](VexComponent*, OperateListner* l) { onSpoonInBowl(l); });
  spoon->addComponent(spoonDrag_.get());
  // The spoon cannot be grabbed until its flight has ended; the arrival callback below turns the
  // drag on.
  spoonDrag_->setEnabled(false);

  ActionHelper::showBackInOut(
      spoon, spoon->getPosition(), ActionHelper::Right,
      [this] {
        if (Node* prompt = node("mixPrompt")) {
          prompt->stopAllActions();
          prompt->setVisible(true);
          prompt->runAction(eng::repeatForever(eng::rotateBy(1, 90)));
        }
        if (spoonDrag_) spoonDrag_->setEnabled(true);
      },
      1.1f);
  spoon->setVisible(true);
}

void BaseMakeLayer::onSpoonInBowl(OperateListner* listener) {
  if (!spoonDrag_ || !spoonDrag_->checkInlimit() || !listener->getEnable()) return;
  // Without that pose runPose would fail and its follow-up would never come, so stirring is armed
  // directly.
  if (!hasPose("spoon", "mixing")) {
    armStirring();
    return;
  }
  listener->setEnable(false);  // the spoon is on its way; armStirring switches this off for good
  // Keeps the finger from pulling against the 0.2 s move; armStirring gives the drag back.
  spoonDrag_->setEnabled(false);
  runPose("bowl", "mixing", 0.8f);
  runPose("bowlUp", "mixing", 0.8f);
  runPose("spoon", "mixing", 0.2f, eng::call([this] { armStirring(); }));
}

// Skips a "mixing" that belongs to the spoon, because armStirring shows that one separately.
// Without a spoon no match is excluded.
Node* BaseMakeLayer::sceneMixing() const {
  Node* spoon = node("spoon");
  if (!studioLayer_) return nullptr;
  return NodeTreeHelper::findNode_if(studioLayer_.get(), [spoon](Node* n) {
    return n->getName() == "mixing" && !(spoon && isInside(n, spoon));
  });
}

void BaseMakeLayer::armStirring() {
  Node* spoon = node("spoon");
  if (!spoonDrag_ || !spoon) return;
  spoonDrag_->setEnabled(true);
  // The child stands in for the spoon's own picture, so cascading goes off before the spoon turns
  // transparent.
  if (Node* inHand = spoon->getChildByName("mixing")) {
    spoon->setCascadeOpacityEnabled(false);
    spoon->setOpacity(0);
    inHand->setVisible(true);
  }
  if (Node* mixing = sceneMixing()) mixing->setVisible(true);
  if (Node* mixing0 = node("mixing0")) {
    // Stays invisible for 0.2 s, then fades in over another 0.2 s.
    mixing0->setOpacity(0);
    mixing0->setVisible(true);
    mixing0->runAction(eng::sequence({eng::delay(0.2f), eng::fadeTo(0.2f, 255)}));
  }
  if (Node* bowlUp = node("bowlUp"); bowlUp && bowlUp->getParent())
    bowlUp->getParent()->reorderChild(bowlUp, kBowlUpStirZOrder);
  // From here on reaching the bowl no longer triggers this step; running it twice on one drag
  // would add the stirring listeners twice.
  if (spoonInBowl_) spoonInBowl_->setEnable(false);
  spoonDrag_->setBrintTop(false);
  if (spoon->getParent()) spoon->getParent()->reorderChild(spoon, 0);
  // Measured again, since "spoonLImit" may have moved since showSpoon.
  spoonDrag_->setTarget(VexRect::create(NodeTreeHelper::getWorldBox(node("spoonLImit"))));
  spoonDrag_->setMoveType(TouchMoveComponent::kMoveRestricted);  // follows the finger inside the bowl only
  spoonDrag_->addListners(ComponentEvents::kTouchMove, [this](VexComponent*, OperateListner*) { stir(); });
  for (const char* key :
       {ComponentEvents::kTouchEnd, ComponentEvents::kTouchCancel, ComponentEvents::kTouchMoveStand}) {
    spoonDrag_->addListners(key, [this](VexComponent*, OperateListner*) { pauseStirring(); });
  }
}

// Called on each move of the spoon, so it starts things the first time and afterwards only resumes
// what pauseStirring held.
void BaseMakeLayer::stir() {
  if (mixGrid_) {
    if (!mixGrid_->getActionByTag(kRippleTag)) {
      eng::Action* ripple = eng::repeatForever(eng::liquidRipple(4, 4, 4, 8, 7));
      ripple->setTag(kRippleTag);
      mixGrid_->runAction(ripple);
    } else {
      actions().resumeTarget(mixGrid_.get());
    }
  }
  if (spoonDrag_) spoonDrag_->playSound();
  if (mixTimer_) mixTimer_->start();
  if (mixAction_) {
    if (Node* mixLayer = node("mixLayer")) {
      // A flag rather than a tag lookup: a mix action that has run to its end is not found by tag
      // and would otherwise start over.
      if (!mixActionStarted_) {
        mixActionStarted_ = true;
        mixAction_->setTag(kMixActionTag);
        mixLayer->runAction(mixAction_.get());
      } else {
        actions().resumeTarget(mixLayer);
      }
    }
  }
  scaleBowl();
  if (Node* prompt = node("mixPrompt")) {
    prompt->stopAllActions();
    prompt->setVisible(false);
  }
}

// The counterpart of stir(). pauseTarget holds all actions of the node, not just the tagged one,
// and keeps their progress for the next move.
void BaseMakeLayer::pauseStirring() {
  if (spoonDrag_) spoonDrag_->stopSound();
  if (mixTimer_) mixTimer_->stop();
  scaleBackBowl();
  if (mixAction_) {
    if (Node* mixLayer = node("mixLayer")) actions().pauseTarget(mixLayer);
  }
  if (mixGrid_) actions().pauseTarget(mixGrid_.get());
}

void BaseMakeLayer::mixEnd(VexComponent*, OperateListner*) {
  // Ends the stirring input, so a finger still on the spoon cannot set the ripple going again.
  if (spoonDrag_) spoonDrag_->setEnabled(false);
  if (mixGrid_) mixGrid_->stopAllActions();
  runPose("bowl", "addPos", 0.6f);
  runPose("bowlUp", "addPos", 0.6f);
  if (auto* sparkle = dynamic_cast<eng::ParticleSystem*>(node("mixEndPraticle"))) {
    // Restarts the stream that onEnter stopped.
    sparkle->reset();
    if (studioLayer_) studioLayer_->playNodeSound("mixEndPraticle");
  }
  if (Node* spoon = node("spoon")) ActionHelper::hide(spoon, ActionHelper::Right, nullptr, false, 0.8f);
}
