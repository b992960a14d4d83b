/*
 * Runs the frying step as a chain in which each arrival or drop starts the next stage. Stove, pan
 * and oil bottle come in; then the switch must be pressed and the oil poured, in either order, and
 * progress_ counts the two so that the second one brings the raw plate. Each slice is then dragged
 * into the pan, fries on a timer and is dragged onto the serving plate, one at a time. sliceDrags_
 * holds the drags of slices not yet served; when it is empty the plate is celebrated and the next
 * screen opens.
 */
#include "Sandwich/SandwichFryLayer.h"

#include <algorithm>

#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DragFall.h"
#include "common/component/FrameStatus.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/IdleHint.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/Numbered.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "core/engine.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "render/sprite.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(SandwichFryLayer)
REGIST_SCREEN(SandwichFryLayer)

namespace {

// A null node or one that is not a sprite is passed over silently, so callers hand in lookups by
// name without checking them.
void setPicture(eng::Node* node, const std::string& path) {
  if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
    if (!sprite->setTexture(path)) ENG_LOGW("SandwichFryLayer: no picture %s", path.c_str());
  }
}
}  // namespace

SandwichFryLayer* SandwichFryLayer::create() { return dynamic_cast<SandwichFryLayer*>(createObject()); }

eng::Scene* SandwichFryLayer::createScene() { return MainScene::sceneWith(create()); }

// The stage is the number at the end of the file name: flavor "ham" at stage 2 gives "ham2.png" in
// the filling folder. Stage 0 is raw and stage 2 is fully fried.
std::string SandwichFryLayer::fillingPicture(int stage) {
  return kFillingFolder + SandwichFoodData::getFlavor() + std::to_string(stage) + ".png";
}

SandwichFryLayer::~SandwichFryLayer() = default;

// The finger glides from one node to another and fades, again and again.
void SandwichFryLayer::hint(const std::string& from, const std::string& to) {
  if (!prompt_ || !prompt_->getParent() || !node(from) || !node(to)) return;
  eng::Node* parent = prompt_->getParent();
  // The two nodes can have different parents, so both places go through world space into the space
  // of the finger's parent.
  ActionHelper::runBezierMoveHideAction(
      prompt_.get(), parent->convertToNodeSpace(NodeTreeHelper::getWorldPosition(node(from))),
      parent->convertToNodeSpace(NodeTreeHelper::getWorldPosition(node(to))), kHintTime);
}

bool SandwichFryLayer::init() {
  if (!BaseStepLayer::init()) return false;
  progress_ = 0;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("SandwichFryLayer: %s could not be loaded", kSceneFile);
    // A scene that fails to load still counts as a successful init, so the screen exists without
    // its props.
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));
  // These stay hidden until their stage shows them: the props as they come in, the fire with the
  // switch, the oil with the pour, and the plate1_bacon places as slices are served.
  for (const char* name : {"plate", "plate1", "oil", "plate1_bacon0", "plate1_bacon1", "plate1_bacon2",
                           "fire", "pot", "oilInPot", "oven_1"})
    if (eng::Node* n = node(name)) n->setVisible(false);
  NodeTreeHelper::visitAllNode(studioLayer_.get(), [](eng::Node* n) {
    if (auto* particles = dynamic_cast<eng::ParticleSystem*>(n)) {
      particles->setPositionType(eng::ParticleSystem::PositionType::Free);
      particles->stop();
    }
  });
  // The switch stays off until armSwitch, which runs when the pan has landed.
  if (auto* button = dynamic_cast<eng::Widget*>(node("btn"))) button->setEnabled(false);
  idleHint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (idleHint_) addChild(idleHint_.get());
  return true;
}

void SandwichFryLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  eng::Engine::get().eventDispatcher().setAccelerometerEnabled(true);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Node* stove = node("oven_1");
  if (!stove) {
    // Without a stove its arrival would never be reported, so the chain goes straight on to the
    // pan.
    bringPan();
    return;
  }
  ActionHelper::showBezier(
      stove, stove->getPosition(), ActionHelper::Left, [this] { bringPan(); }, kFlyInTime);
  stove->setVisible(true);
}

void SandwichFryLayer::bringPan() {
  // The bottle's timer runs beside the pan's flight and does not depend on it, so the oil still
  // comes when there is no pan.
  ActionHelper::delayFunc(kBottleDelay, this, [this] { bringBottle(); });
  eng::Node* pot = node("pot");
  if (!pot || !pot->getParent()) {
    armSwitch();
    return;
  }
  // The resting place must be read before the pan is moved to its starting point, 40 units beyond
  // the lower right corner of the screen.
  eng::Vec2 home = pot->getPosition();
  eng::Vec2 corner = convertToWorldSpace(eng::Vec2(getContentSize().width + 40, -40));
  pot->setRotation(180);
  pot->setPosition(pot->getParent()->convertToNodeSpace(corner));
  pot->runAction(
      eng::sequence({eng::easeExpoOut(eng::moveTo(kPanTime, home)), eng::call([this] { armSwitch(); })}));
  // Starting at 180 and turning by -180 over the same time as the move, the pan lands upright.
  pot->runAction(eng::easeExpoOut(eng::rotateBy(kPanTime, -180)));
  pot->setVisible(true);
}

void SandwichFryLayer::armSwitch() {
  if (auto* button = dynamic_cast<eng::Widget*>(node("btn"))) button->setEnabled(true);
  if (idleHint_ && node("btn") && !switchOn_)
    idleHint_->wait(NodeTreeHelper::getWorldPosition(node("btn")), IdleHint::Kind::Hold);
  eng::Node* arrow = node("down");
  if (!arrow) return;
  bobPromptAt(NodeTreeHelper::getWorldPosition(arrow) - eng::Vec2(0, kFingerBelowArrow));
  ActionHelper::pulseMarker(arrow);
}

void SandwichFryLayer::bringBottle() {
  eng::Node* oil = node("oil");
  if (!oil) return;
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  ActionHelper::showBezier(
      oil, oil->getPosition(), ActionHelper::Right,
      [this] {
        eng::Node* bottle = node("oil");
        // A bottle that already has its DragFall keeps it, so the listeners are not added twice.
        if (!bottle || oilFall_) return;
        oilFall_ = eng::createAutoreleased<DragFall>();
        if (!oilFall_) return;
        oilFall_->setNeedGravity(true);
        // The area the bottle must be brought to is the flame's box, taken in world space.
        oilFall_->setTargetRect(NodeTreeHelper::getParentBoxInWorld(node("fire")));
        eng::Ptr<FrameStatus> poses = FrameStatus::create(bottle->getName());
        poses->setSearchAction(studioLayer_->getAction());
        oilFall_->setFrameStatus(poses.get());
        if (MoveHideShade* drag = oilFall_->getDragComponent())
          drag->addListners(ComponentEvents::kTouchMove,
                            [this](VexComponent*, OperateListner*) { onBottleReach(); });
        oilFall_->addListners(ComponentEvents::kFallStart,
                              [this](VexComponent*, OperateListner*) { onPourStart(); });
        bottle->addComponent(oilFall_.get());
        // If the switch was pressed before the bottle arrived, touchEnd had no oilFall_ and
        // started no wait, so it is started here. Otherwise the hint stays on the switch.
        if (switchOn_) waitForOil();
      },
      kFlyInTime);
  oil->setVisible(true);
}

void SandwichFryLayer::touchEnd(eng::Widget* widget) {
  if (!widget || widget->getName() != "btn") return;
  // One press only: a second one would raise progress_ again and upset the count that brings the
  // plate.
  widget->setTouchEnabled(false);
  if (eng::Node* arrow = node("down")) {
    arrow->stopAllActions();
    arrow->setVisible(false);
  }
  stopPrompt();
  if (eng::Node* fire = node("fire")) {
    fire->setVisible(true);
    fire->runAction(eng::repeatForever(eng::sequence({eng::scaleTo(1, 0.97f), eng::scaleTo(1, 1)})));
    fire->runAction(eng::repeatForever(eng::sequence({eng::fadeTo(1, 190), eng::fadeTo(1, 255)})));
  }
  switchOn_ = true;
  // Compares the value before the increase. Oil first: pourEnd has made it 1, so this press makes
  // it 2 and brings the plate. Switch first: it goes from 0 to 1, and pourEnd brings the plate
  // later.
  if (progress_++ == 1) {
    if (idleHint_) idleHint_->stop();
    showPlate();
    return;
  }
  stopPrompt();
  hint("oil", "fire");
  if (idleHint_) idleHint_->stop();  // until the bottle is there
  if (oilFall_) waitForOil();
}

void SandwichFryLayer::onBottleReach() {
  MoveHideShade* drag = oilFall_ ? oilFall_->getDragComponent() : nullptr;
  // This runs on every move of the bottle; nothing happens until the bottle is inside its target
  // area.
  if (!drag || !drag->checkInlimit()) return;
  // At 0 the finger is still pointing at the switch, which has not been pressed, so it is left
  // there.
  if (progress_ == 1) stopPrompt();
  // A wait for tilting that is already running is left alone, because starting it anew on each
  // move would keep putting it off.
  if (idleHint_ && !oilIn_ && !pouring_ &&
      !(idleHint_->isWaiting() && idleHint_->getKind() == IdleHint::Kind::Tilt))
    idleHint_->waitToTip(oilFall_.get());
  eng::Node* tiltHint = node("gravityPrompt");
  if (!tiltHint) return;
  // One round shows two swings to -30 degrees and then hides the picture: 0.5 + 0.2 + 0.5 + 2.5 =
  // 3.7 seconds before it repeats.
  eng::Action* swing = eng::repeatForever(eng::sequence(
      {eng::show(), eng::call([tiltHint] { tiltHint->setRotation(0); }), eng::rotateTo(0.5f, -30),
       eng::delay(0.2f), eng::call([tiltHint] { tiltHint->setRotation(0); }), eng::rotateTo(0.5f, -30),
       eng::hide(), eng::delay(2.5f)}));
  swing->setTag(kGravityPromptTag);
  tiltHint->stopActionByTag(kGravityPromptTag);  // one swing, however often the drag reports
  tiltHint->runAction(swing);
}

void SandwichFryLayer::onPourStart() {
  // Further start reports during a pour are dropped, or pourEnd would run more than once for it
  // and raise progress_ too far.
  if (pouring_) return;
  if (eng::Node* tiltHint = node("gravityPrompt")) tiltHint->removeFromParent();
  eng::Node* oilInPot = node("oilInPot");
  if (!oilInPot) {
    pourEnd();  // nothing to watch: the pour is over at once, and touch never goes off
    return;
  }
  pouring_ = true;
  if (idleHint_) idleHint_->stop();
  // Touch is held for the whole pour, 0.8 + 1.6 = 2.4 seconds, and pourEnd gives it back as the
  // last step of the sequence. Any change to the sequence must still end in pourEnd.
  holdInput(true);
  oilInPot->runAction(eng::sequence({eng::call([oilInPot] {
                                       oilInPot->setScale(0.2f);
                                       oilInPot->setOpacity(0);
                                     }),
                                     eng::delay(0.8f),
                                     eng::group({eng::show(), eng::fadeTo(1.6f, 255), eng::scaleTo(1.6f, 1)}),
                                     eng::call([this] { pourEnd(); })}));
}

void SandwichFryLayer::pourEnd() {
  // The length of the pour is set by the oil's sequence in this layer, so the DragFall has to be
  // told that it is over.
  if (oilFall_) oilFall_->dispatcherEvent(ComponentEvents::kFallEnd);
  ++progress_;
  pouring_ = false;
  oilIn_ = true;
  if (idleHint_) {
    idleHint_->stop();
    // With the oil in first, the switch is all that is left to do, so the hint goes back to it.
    if (!switchOn_ && node("btn"))
      idleHint_->wait(NodeTreeHelper::getWorldPosition(node("btn")), IdleHint::Kind::Hold);
  }
  holdInput(false);
  if (eng::Node* oil = node("oil")) {
    // The bottle waits 0.9 seconds, takes 0.6 to turn upright and leaves to the right after 1.5 in
    // all.
    oil->runAction(eng::sequence({eng::delay(0.9f), eng::rotateTo(0.6f, 0), eng::call([oil] {
                                    ActionHelper::hide(oil, ActionHelper::Right, nullptr, true, 0.8f);
                                  })}));
  }
  // Reaches 2 here only if the switch was pressed first; if not, the coming press calls showPlate.
  if (progress_ == 2) showPlate();
}

// The bottle waits to be taken over the flame.
void SandwichFryLayer::waitForOil() {
  if (idleHint_ && !oilIn_ && !pouring_ && node("oil") && node("fire"))
    idleHint_->waitToDrag(NodeTreeHelper::getWorldPosition(node("oil")),
                          NodeTreeHelper::getWorldPosition(node("fire")), IdleHint::Kind::Drag);
}

// A raw slice still on its plate waits to go into the pan.
void SandwichFryLayer::waitForRawSlice() {
  eng::Node* plate = node("plate");
  if (!idleHint_ || !plate || !node("oilInPot")) return;
  // The parent tells raw slices from the others, since a slice is moved under oilInPot when it
  // fries and under plate1 when it is served. The first raw one found is pointed at.
  for (const auto& drag : sliceDrags_)
    if (eng::Node* slice = drag->getOwner(); slice && slice->getParent() == plate) {
      idleHint_->waitToDrag(plate->convertToWorldSpace(slice->getPosition()),
                            NodeTreeHelper::getWorldPosition(node("oilInPot")), IdleHint::Kind::Drag);
      return;
    }
  idleHint_->stop();
}

void SandwichFryLayer::showPlate() {
  if (auto* particles = dynamic_cast<eng::ParticleSystem*>(node("Particle_1"))) {
    particles->reset();
    particles->start();
  }
  ActionHelper::delayFunc(kPlateDelay, this, [this] {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    // The raw pictures of the chosen flavor are set while the plate is still hidden, so no other
    // filling is seen as it comes in.
    for (int i = 0; i < kSliceCount; ++i) setPicture(node(numbered("plate_bacon%d", i)), fillingPicture(0));
    eng::Node* plate = node("plate");
    if (!plate) return;
    ActionHelper::showBackInOut(
        plate, plate->getPosition(), ActionHelper::Left, [this] { prepared(); }, kPlateIn);
    // From 200 to 360 the plate turns 160 degrees and ends upright while it slides in.
    plate->setRotation(200);
    plate->runAction(eng::easeBackInOut(eng::rotateTo(0.75f, 360)));
    plate->setVisible(true);
  });
}

// The raw plate has arrived: every slice can be dragged into the pan.
void SandwichFryLayer::prepared() {
  stopPrompt();
  hint("plate", "oilInPot");
  for (int i = 0; i < kSliceCount; ++i) {
    eng::Node* slice = node(numbered("plate_bacon%d", i));
    if (!slice) continue;
    setPicture(slice, fillingPicture(0));
    eng::Ptr<TouchMoveComponent> drag = eng::createAutoreleased<TouchMoveComponent>();
    if (!drag) continue;
    drag->setTarget(VexRect::create(NodeTreeHelper::getParentBoxInWorld(node("oilInPot"))));
    drag->setMoveType(TouchMoveComponent::kMoveBackToStart);
    // The listener gets a plain pointer: it is stored in the drag itself, and a counted reference
    // there would keep the drag alive for ever.
    TouchMoveComponent* raw = drag.get();
    drag->addListners(ComponentEvents::kTouchEnd,
                      [this, raw](VexComponent*, OperateListner* l) { sliceIntoPan(raw, l); });
    slice->addComponent(drag.get());
    sliceDrags_.push_back(drag);
  }
  waitForRawSlice();
}

void SandwichFryLayer::sliceIntoPan(TouchMoveComponent* drag, OperateListner* listener) {
  eng::Node* slice = drag ? drag->getOwner() : nullptr;
  if (!slice) return;
  // Served slices have left the list, so a size of 1 means this is the last one and the raw plate
  // can go.
  if (sliceDrags_.size() == 1) {
    ActionHelper::delayFunc(0.4f, this, [this] {
      if (eng::Node* plate = node("plate"))
        ActionHelper::hide(plate, ActionHelper::Left, nullptr, true, 0.8f);
    });
  }
  // -1 stands for no frying sound playing. The sound starts with each slice and is stopped when
  // that slice is served.
  if (loopSoundId_ == -1) loopSoundId_ = SoundPlayer::getInstance()->playEffectLoop(kFrySound);
  stopPrompt();
  if (idleHint_) idleHint_->stop();  // it fries by itself
  // The next release of this slice has another meaning, so this listener makes way for the one
  // sliceFried adds.
  drag->removeListner(listener);
  for (auto& each : sliceDrags_) each->setEnabled(false);  // one slice in the pan at a time

  slice->runAction(eng::scaleTo(kSliceMoveTime, 1));
  slice->runAction(eng::rotateTo(kSliceMoveTime, 1));
  // Without a pan the slice stays where it was dropped, and the frying steps still run.
  eng::Vec2 target = slice->getPosition();
  if (node("oilInPot") && slice->getParent())
    target = slice->getParent()->convertToNodeSpace(NodeTreeHelper::getWorldPosition(node("oilInPot")));
  // The whole frying runs as one sequence on the slice: move, sliceInPan, pictures 0, 1 and 2 each
  // held for kFryStepTime, then sliceFried. From release to done takes kSliceMoveTime plus three
  // times kFryStepTime.
  std::vector<eng::FiniteAction*> steps = {eng::moveTo(kSliceMoveTime, target),
                                           eng::call([this, drag] { sliceInPan(drag); })};
  for (int stage = 0; stage < 3; ++stage) {
    std::string picture = fillingPicture(stage);
    steps.push_back(eng::call([slice, picture] { setPicture(slice, picture); }));
    steps.push_back(eng::delay(kFryStepTime));
  }
  steps.push_back(eng::call([this, drag] { sliceFried(drag); }));
  slice->runAction(eng::sequence(steps));
}

void SandwichFryLayer::sliceInPan(TouchMoveComponent* drag) {
  eng::Node* slice = drag->getOwner();
  eng::Node* oilInPot = node("oilInPot");
  if (!slice) return;
  if (oilInPot) {
    // Beneath the oil's own picture, so the slice sits in the oil.
    slice->setLocalZOrder(-1);
    NodeTreeHelper::reAddNode(slice, oilInPot);
  }
  // The slice now has a position in a new parent's space, so the drag must be given this one in
  // place of that on the raw plate.
  drag->setOrnagnalPos(slice->getPosition());
  // The frying sequence that made this call lives on the slice and has to go on after the change
  // of parent.
  slice->resume();
  // Shaking and turning have no end of their own; stopAllActions in sliceFried ends them.
  slice->runAction(eng::repeatForever(ActionHelper::createShakeAction(5, 0.1f)));
  slice->runAction(eng::repeatForever(eng::rotateBy(1, 15)));
}

void SandwichFryLayer::sliceFried(TouchMoveComponent* drag) {
  eng::Node* slice = drag->getOwner();
  if (!slice) return;
  SoundPlayer::getInstance()->playEffect(kDingSound);
  slice->stopAllActions();
  // Only the fried slice can be dragged now; the raw ones stay off until slicePlaced, which keeps
  // the pan to one slice.
  drag->setEnabled(true);
  // The serving plate's box has to be read before showBezier below moves the plate, while it is
  // still at its resting place.
  drag->setTarget(VexRect::create(NodeTreeHelper::getParentBoxInWorld(node("plate1"))));
  stopPrompt();
  hint("oilInPot", "plate1");
  eng::Node* plate1 = node("plate1");
  if (idleHint_ && plate1 && slice->getParent())  // where the serving plate comes to rest
    idleHint_->waitToDrag(NodeTreeHelper::getWorldPosition(slice),
                          NodeTreeHelper::getWorldPosition(node("plate1")), IdleHint::Kind::Drag);
  // The serving plate comes in with the first fried slice and is already there for the later ones.
  if (plate1 && !plate1->isVisible()) {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(plate1, plate1->getPosition(), ActionHelper::Right, nullptr, kFlyInTime);
    plate1->setVisible(true);
  }
  drag->addListners(ComponentEvents::kTouchEnd,
                    [this, drag](VexComponent*, OperateListner* l) { sliceOntoPlate(drag, l); });
}

void SandwichFryLayer::sliceOntoPlate(TouchMoveComponent* drag, OperateListner* listener) {
  // The drag is dropped from sliceDrags_ at the end of this method but is needed again in
  // slicePlaced, so a reference is kept and passed on with the move.
  eng::Ptr<TouchMoveComponent> keep(drag);
  eng::Ptr<eng::Node> slice(drag->getOwner());
  if (!slice) return;
  drag->setEnabled(false);
  drag->removeListner(listener);
  if (loopSoundId_ != -1) {
    SoundPlayer::getInstance()->stopEffectLoop(loopSoundId_);
    loopSoundId_ = -1;
  }
  // The places fill in order, whichever raw slice this was.
  const long k = kSliceCount - long(sliceDrags_.size());
  // With three slices the list holds 3, 2 and 1 drags in turn, giving places 0, 1 and 2. This
  // counts on the current drag being erased further down, after k is worked out.
  eng::Node* place = node("plate1_bacon" + std::to_string(k));
  // The place is still hidden and gets the fully fried picture now; slicePlaced then shows it and
  // removes the dragged slice.
  if (place) setPicture(place, fillingPicture(2));
  if (eng::Node* plate1 = node("plate1")) NodeTreeHelper::reAddNode(slice.get(), plate1);
  stopPrompt();

  // Read after the change of parent, so it is in the new parent's space and serves as the target
  // if the place is missing.
  eng::Vec2 target = slice->getPosition();
  if (place && place->getParent() && slice->getParent())
    target = slice->getParent()->convertToNodeSpace(NodeTreeHelper::getWorldPosition(place));
  eng::Ptr<eng::Node> placeKeep(place);
  slice->runAction(eng::sequence({eng::moveTo(kSliceMoveTime, target), eng::call([this, keep, placeKeep] {
                                    slicePlaced(keep.get(), placeKeep.get());
                                  })}));
  if (place) {
    // Turning and scaling take as long as the move, so the slice matches the place when the two
    // are swapped.
    slice->runAction(eng::rotateTo(kSliceMoveTime, place->getRotation()));
    slice->runAction(eng::scaleTo(kSliceMoveTime, place->getScaleX(), place->getScaleY()));
  }
  sliceDrags_.erase(std::remove(sliceDrags_.begin(), sliceDrags_.end(), keep), sliceDrags_.end());
}

void SandwichFryLayer::slicePlaced(TouchMoveComponent* drag, eng::Node* place) {
  // The served drag has already left the list, so this frees just the slices still to be fried.
  for (auto& each : sliceDrags_) each->setEnabled(true);
  if (eng::Node* slice = drag ? drag->getOwner() : nullptr) slice->removeFromParent();
  if (place) place->setVisible(true);
  // Slices are left, so the round starts again with the next raw one; an empty list means the meal
  // is fried and the closing part follows.
  if (!sliceDrags_.empty()) {
    waitForRawSlice();
    return;
  }
  if (idleHint_) idleHint_->stop();
  eng::Node* plate1 = node("plate1");
  if (!plate1 || !plate1->getParent()) {
    // With no plate to celebrate, the step still has to end, so the screen is left at once.
    leave();
    return;
  }
  plate1->setLocalZOrder(1);
  particleLayer::celebrate(
      this, plate1, kEndTime, kEndScale, kCelebrateTime, [this] { leave(); }, kCelebrateZOrder);
  // One hop, 200 high, takes the plate to the middle of its parent while the celebration runs; the
  // celebration is what calls leave.
  plate1->runAction(eng::jumpTo(kEndTime, plate1->getParent()->getContentSize().toVec2() * 0.5f, 200, 1));
}

void SandwichFryLayer::leave() {
  if (left_) return;
  // left_ takes the result of the page turn, so a turn reported as failed does not block a later
  // call.
  left_ = MainScene::turnToScreen(kNextScreen, MainScene::kPageTurnLong);
}
