/*
 * Runs the ice step as a chain of callbacks in which the end of one animation or gesture starts
 * the next stage, from the jug's arrival to the change of screen. Pouring is one long action
 * sequence on the jug, which the tilt callbacks pause and resume together with the rising water.
 * End poses come from the scene's own animations, and where a pose is missing a plain delay
 * usually stands in so that the chain goes on. Scene nodes are looked up by name at the moment of
 * use, so the names given out while the scene is set up matter later.
 */
#include "Juice/JuiceMakeIce.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/action_manager.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/FrameStatus.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TouchAccleRoteComponent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/LoadingTo.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/Numbered.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "core/engine.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "render/clipping_node.h"
#include "render/frame_animation.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "ui/loading_bar.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(JuiceMakeIce)
REGIST_SCREEN(JuiceMakeIce)

using eng::Node;
using eng::Vec2;

namespace {

// A world point in the coordinates of the node's parent (the node's own space without a parent).
Vec2 toParent(Node* node, Vec2 world) {
  Node* parent = node->getParent();
  return parent ? parent->convertToNodeSpace(world) : world;
}

}  // namespace

// --- creation ----------------------------------------------------------------------------------

JuiceMakeIce* JuiceMakeIce::create() { return dynamic_cast<JuiceMakeIce*>(createObject()); }

// Collects the first position, scale and rotation found among the animation's frames for that
// node; later frames do not overwrite them. The flags tell a value that was found from a default,
// so callers check them before building an action. Without a loaded scene all flags stay false.
JuiceMakeIce::Pose JuiceMakeIce::readPose(const std::string& nodeName, const std::string& animation) const {
  Pose pose;
  if (!studioLayer_) return pose;
  eng::Ptr<FrameStatus> status = FrameStatus::create(nodeName);
  status->setSearchAction(studioLayer_->getAction());
  for (auto& frame : status->searchFrame(animation)) {
    switch (frame->getProperty()) {
      case eng::TrackProperty::Position:
        if (!pose.hasPosition) pose.position = frame->vec, pose.hasPosition = true;
        break;
      case eng::TrackProperty::Scale:
        if (!pose.hasScale) pose.scale = frame->vec, pose.hasScale = true;
        break;
      case eng::TrackProperty::Rotation:
        if (!pose.hasRotation) pose.rotation = frame->number, pose.hasRotation = true;
        break;
      // Skews of 30 and 30.4 count as a rotation of 30, while 30 and 0 are a real slant and are
      // ignored. Whichever of a rotation or an equal skew comes first wins.
      case eng::TrackProperty::Skew:
        // A rotation is written as two equal skews.
        if (!pose.hasRotation && std::fabs(frame->vec.x - frame->vec.y) < 1)
          pose.rotation = frame->vec.x, pose.hasRotation = true;
        break;
      default:
        break;
    }
  }
  return pose;
}

bool JuiceMakeIce::init() {
  if (!BaseStepLayer::init()) return false;
  eng::SpriteFrameCache::get().addSheet(kMouldFrames);
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("JuiceMakeIce: %s could not be loaded", kSceneFile);
    // Still a success: the screen opens without its scene, and the later stages stop at their null
    // checks.
    return true;
  }
  jug_ = node("water");
  // The rotation of the first pouring pose is the angle the tilt has to reach; it stays 0 if the
  // animation has none.
  pourAngle_ = readPose("water", "pouring0").rotation;
  StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));
  // Hidden here because a later stage brings each of these in with its own animation.
  for (const char* name : {"mould", "water", "oven", "oven_open", "bar_bg"})
    if (Node* n = node(name)) n->setVisible(false);
  makeCavities();
  if (auto* particle = dynamic_cast<eng::ParticleSystem*>(node("particle"))) particle->stop();
  // Stays off until closeUp() has brought the progress bar in, so freezing cannot start before the
  // mould is inside.
  if (auto* btn = dynamic_cast<eng::Widget*>(node("btn"))) btn->setEnabled(false);
  frostDoor();
  return true;
}

// Each cavity becomes an invisible frame around a clipping node, so that its water can rise into
// view from below.
void JuiceMakeIce::makeCavities() {
  for (int i = 0; i < kCavities; ++i) {
    std::string name = numbered("water%d", i);
    auto* cavity = dynamic_cast<eng::Sprite*>(node(name));
    if (!cavity) {
      ENG_LOGW("JuiceMakeIce: no cavity %s in %s", name.c_str(), kSceneFile);
      continue;
    }
    // Cascading must be off before the opacity drops to 0, or the water inside the cavity would be
    // invisible too.
    cavity->setCascadeOpacityEnabled(false);
    // The name passes from the cavity to the fill below, so that a later lookup of "water0" finds
    // the water that moves and not its frame.
    cavity->setName("");
    cavity->setOpacity(0);
    Vec2 centre = cavity->getContentSize().toVec2() * 0.5f;
    eng::Sprite* stencil = eng::Sprite::createWithSpriteFrame(cavity->getSpriteFrame());
    eng::Sprite* fill = eng::Sprite::createWithSpriteFrame(cavity->getSpriteFrame());
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    if (!stencil || !fill || !clip) continue;
    stencil->setPosition(centre);
    // The stencil is cut by the picture's alpha, so the water shows in the shape of the cavity and
    // not in its whole rectangle.
    clip->setAlphaThreshold(0.01f);
    cavity->addChild(clip);
    fill->setPosition(centre);
    fill->setName(name);
    clip->addChild(fill);
    // Starts 15% of its height too low: with a height of 100 the centre is at 50 and the water
    // begins at 35. fillCavity() raises it back to the centre while fading it in.
    fill->setPositionY(fill->getPositionY() - 0.15f * fill->getContentSize().height);
    fill->setOpacity(0);
  }
}

void JuiceMakeIce::frostDoor() {
  Node* frost = node("iceDoor");
  Node* door = node("oven_close");
  if (!frost) return;
  // Under the door the frost follows it when openDoor() squashes and hides it.
  if (door) NodeTreeHelper::reAddNode(frost, door);
  if (Node* parent = frost->getParent())
    parent->reorderChild(frost, -1);
  else
    frost->setLocalZOrder(-1);
  // Angles run from 0 to 89 and the scale is 0.9 or 1.0, so the crystals look less alike. They
  // stay transparent until startFreezer() fades them in one after another.
  for (Node* crystal : frost->getChildren()) {
    crystal->setRotation(float(std::rand() % 90));
    crystal->setOpacity(0);
    crystal->setScale(0.9f + 0.1f * float(std::rand() % 2));
  }
}

// --- the jug -------------------------------------------------------------------------------------

void JuiceMakeIce::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  // The pour is driven by tilting the device, so the sensor is switched on before setUpTilt() adds
  // the tilt component.
  eng::Engine::get().eventDispatcher().setAccelerometerEnabled(true);
  SoundPlayer* sound = SoundPlayer::getInstance();
  if (Node* mould = node("mould")) {
    ActionHelper::showBezier(mould, mould->getPosition(), ActionHelper::Left, nullptr, 1.25f);
    mould->setVisible(true);
    mould->setScale(1.15f);
    mould->runAction(eng::scaleTo(1.25f, 1));
  }
  sound->playEffect(kFlyInSound);
  // The jug sets off 0.6 s after the mould and both fly for 1.25 s, so the mould is already at
  // rest when jugArrived() measures it.
  ActionHelper::delayFunc(0.6f, this, [this] {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    Node* jug = jug_.get();
    if (!jug) return;
    // The scene's own scale is kept as the end value: a jug at 0.8 starts 0.96 wide and shrinks
    // back to 0.8.
    Vec2 scale(jug->getScaleX(), jug->getScaleY());
    jug->setScale(1.2f * scale.x, scale.y);
    jug->runAction(eng::scaleTo(1.25f, scale.x, scale.y));
    ActionHelper::showBezier(
        jug, jug->getPosition(), ActionHelper::Right, [this] { jugArrived(); }, 1.25f);
    jug->setVisible(true);
  });
}

// Makes the jug draggable. The target is the mould's world box as it is now, so this must run
// after the mould has landed.
void JuiceMakeIce::jugArrived() {
  Node* jug = jug_.get();
  Node* mould = node("mould");
  if (!jug || !mould) return;
  auto* drag = eng::createAutoreleased<MoveHideShade>();
  if (!drag) return;
  drag->setMoveType(TouchMoveComponent::kMoveBackToStart);
  drag->setTarget(VexRect::create(NodeTreeHelper::getWorldBox(mould)));
  // Checked on each move, so the jug is taken over as soon as it is in range, with the finger
  // still down. The mould's drag later waits for the release instead.
  drag->addListners(ComponentEvents::kTouchMove, [this](VexComponent* sender, OperateListner*) {
    auto* move = dynamic_cast<TouchMoveComponent*>(sender);
    if (move && move->checkInlimit()) jugOverMould(sender);
  });
  jug->addComponent(drag);
  // The prompt may have another parent than the jug and the mould, so both ends go through world
  // coordinates.
  if (prompt_)
    ActionHelper::runBezierMoveHideAction(
        prompt_.get(), toParent(prompt_.get(), NodeTreeHelper::getWorldCentre(jug)),
        toParent(prompt_.get(), NodeTreeHelper::getWorldCentre(mould)), 1.3f);
}

void JuiceMakeIce::jugOverMould(VexComponent* component) {
  Node* jug = jug_.get();
  if (!jug) return;
  // removeComponent() below may drop the last other reference, so this one keeps the sender alive
  // until the method returns.
  eng::Ptr<VexComponent> keep(component);  // we are inside its own event
  stopPrompt();
  component->setEnabled(false);
  jug->removeComponent(component);
  jug->stopAllActions();
  Pose pose = readPose("water", "pouring0");
  std::vector<eng::FiniteAction*> parts;
  if (pose.hasScale) parts.push_back(eng::scaleTo(0.3f, pose.scale.x, pose.scale.y));
  if (pose.hasPosition) parts.push_back(eng::moveTo(0.3f, pose.position));
  // A group needs something to run: the delay keeps the same 0.3 s, and setUpTilt() still follows.
  if (parts.empty()) parts.push_back(eng::delay(0.3f));
  jug->runAction(eng::sequence({eng::group(parts), eng::call([this] { setUpTilt(); })}));
}

// Shows the tipping movement twice, then fades out and waits. One round takes 0.5 + 0.2 + 0.5 +
// 2.5 = 3.7 s, as the steps of length 0 just set the state.
void JuiceMakeIce::runInclineHint() {
  Node* incline = node("incline");
  if (!incline) return;
  incline->runAction(eng::repeatForever(
      eng::sequence({eng::fadeIn(0), eng::rotateTo(0, 0), eng::rotateTo(0.5f, -30), eng::delay(0.2f),
                     eng::rotateTo(0, 0), eng::rotateTo(0.5f, -30), eng::fadeOut(0), eng::delay(2.5f)})));
  incline->setVisible(true);
}

// Adds the tilt control and lines up the whole pour as a single sequence on the jug. Keeping it in
// one sequence lets roteBack() freeze it at any point and roteEnd() carry on from there.
void JuiceMakeIce::setUpTilt() {
  Node* jug = jug_.get();
  if (!jug) return;
  runInclineHint();
  auto* tilt = eng::createAutoreleased<TouchAccleRoteComponent>();
  if (tilt) {
    tilt->setEndRote(pourAngle_);
    tilt->setBackThreshold(20);
    tilt->setMagnification(120);
    tilt->addListners(ComponentEvents::kAccleRoteEnd,
                      [this](VexComponent* c, OperateListner* l) { roteEnd(c, l); });
    tilt->addListners(ComponentEvents::kAccleRoteBack,
                      [this](VexComponent* c, OperateListner* l) { roteBack(c, l); });
    jug->addComponent(tilt);
    // Kept so that pourDone() can silence and disable it.
    tilt_ = tilt;
  }
  // For each cavity: a short wait, the start of the filling, 2.2 s for the water to rise, then a
  // 0.3 s move to the next cavity's pose. With all poses present the pour takes 0.75 + 3 x 0.65 +
  // 4 x 2.2 + 3 x 0.3 = 12.4 s of tipped time.
  std::vector<eng::FiniteAction*> steps;
  for (int j = 1; j <= kCavities; ++j) {
    steps.push_back(eng::delay(j == 1 ? 0.75f : 0.65f));
    steps.push_back(eng::call([this, j] { fillCavity(j - 1); }));
    steps.push_back(eng::delay(2.2f));
    if (j < kCavities) {
      // j is already one ahead of the cavity just filled: after water0 the jug goes to "pouring1".
      // Without that pose it stays where it is and the sequence goes on.
      Pose pose = readPose("water", numbered("pouring%d", j));
      std::vector<eng::FiniteAction*> move;
      if (pose.hasPosition) move.push_back(eng::moveTo(0.3f, pose.position));
      if (pose.hasScale) move.push_back(eng::scaleTo(0.3f, pose.scale.x, pose.scale.y));
      if (!move.empty()) steps.push_back(eng::group(move));
    }
  }
  steps.push_back(eng::call([this] { pourDone(); }));
  jug->runAction(eng::sequence(steps));
  eng::Engine::get().actionManager().pauseTarget(jug);  // runs only while the jug is tipped
}

// Starts the water of one cavity rising and remembers it, so that the tilt callbacks can pause and
// resume it with the jug. If the cavity is missing the jug's sequence still runs on to the next.
void JuiceMakeIce::fillCavity(int index) {
  currentCavity_ = node(numbered("water%d", index));
  Node* cavity = currentCavity_.get();
  if (!cavity) {
    ENG_LOGW("JuiceMakeIce: no cavity water%d to fill", index);
    return;
  }
  // The 2.2 s rise must match the delay after this call in setUpTilt(), or the jug would move on
  // too early or too late.
  cavity->runAction(
      eng::group({eng::fadeIn(0.7f), eng::moveTo(2.2f, cavity->getContentSize().toVec2() * 0.5f)}));
}

// Begins or continues the pour: the hint goes, the stream shows, and the paused actions resume
// where they stopped.
void JuiceMakeIce::roteEnd(VexComponent* component, OperateListner*) {
  if (component) component->playSound();
  if (Node* incline = node("incline")) {
    incline->stopAllActions();  // also drops a hint waiting to come back
    incline->setVisible(false);
  }
  if (Node* pouring = node("pouring")) pouring->setVisible(true);
  Node* jug = jug_.get();
  // Sets the exact angle, so the stream leaves the jug in the same pose each time.
  if (jug) jug->setRotation(pourAngle_);
  if (auto* particle = dynamic_cast<eng::ParticleSystem*>(node("particle"))) {
    // Started on the first tip; after a tip back it is merely hidden, so showing it again is
    // enough.
    if (!particle->isActive()) {
      particle->reset();
      particle->start();
    }
    particle->setVisible(true);
  }
  eng::ActionManager& actions = eng::Engine::get().actionManager();
  if (jug) actions.resumeTarget(jug);
  if (Node* inner = node("bowlInner")) actions.resumeTarget(inner);
  if (currentCavity_) actions.resumeTarget(currentCavity_.get());
}

// Undoes roteEnd() without losing progress: a cavity that was half full stays half full until the
// next tip.
void JuiceMakeIce::roteBack(VexComponent* component, OperateListner*) {
  if (component) component->stopSound();
  if (Node* particle = node("particle")) particle->setVisible(false);
  if (Node* pouring = node("pouring")) pouring->setVisible(false);
  if (Node* incline = node("incline")) {
    incline->stopAllActions();
    incline->setRotation(0);
    // Waits on the hint itself, so that tipping again within the 2 s keeps it away.
    ActionHelper::delayFunc(2, incline, [this] { runInclineHint(); });
  }
  eng::ActionManager& actions = eng::Engine::get().actionManager();
  if (jug_) actions.pauseTarget(jug_.get());
  if (currentCavity_) actions.pauseTarget(currentCavity_.get());
}

// Last step of the jug's sequence, reached when the fourth cavity has had its time.
void JuiceMakeIce::pourDone() {
  if (tilt_) {
    tilt_->stopSound();
    tilt_->setEnabled(false);
  }
  currentCavity_ = nullptr;
  if (auto* particle = dynamic_cast<eng::ParticleSystem*>(node("particle"))) particle->stop();
  // The wait runs on the layer, whose actions roteBack() does not pause, as it does the jug's.
  ActionHelper::delayFunc(kJugLeaveDelay, this, [this] {
    if (Node* pouring = node("pouring")) pouring->setVisible(false);
    if (Node* jug = jug_.get()) {
      jug->runAction(eng::rotateTo(0.4f, 0));
      ActionHelper::hide(jug, ActionHelper::Right, nullptr, true, 0.8f);
    }
    // Letting go of both ends the jug's part: the tilt callbacks skip a null jug.
    jug_ = nullptr;
    tilt_ = nullptr;
    showOven();
  });
}

// --- the freezer ---------------------------------------------------------------------------------

void JuiceMakeIce::showOven() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  Node* oven = node("oven");
  if (!oven) return;
  ActionHelper::showBezier(
      oven, oven->getPosition(), ActionHelper::Right,
      [this] {
        openDoor();
        // 0.5 s is the length of openDoor(), 0.4 s of folding and 0.1 s of unfolding, so the mould
        // can be dragged once the door is fully open.
        ActionHelper::delayFunc(0.5f, this, [this] { mouldDraggable(); });
      },
      kFreezerIn);
  oven->setVisible(true);
}

// Fakes a swinging door with two pictures: the closed one is squashed to 0.23 of its height and
// hidden after 0.4 s, then the open one appears and stretches in 0.1 s. A frost layer hung on the
// closed door disappears with it.
void JuiceMakeIce::openDoor() {
  if (Node* closed = node("oven_close"))
    closed->runAction(eng::sequence({eng::easeExpoIn(eng::scaleTo(0.4f, 1, 0.23f)), eng::hide()}));
  if (Node* open = node("oven_open")) {
    // The negative height starts the open picture upside down, so it flips over as it grows to 1.
    open->setScale(1, -0.61f);
    open->runAction(eng::sequence({eng::delay(0.4f), eng::show(), eng::scaleTo(0.1f, 1)}));
  }
  SoundPlayer::getInstance()->playEffect(kDoorOpenSound);
}

// Lets the player carry the mould to the "limit" area. Its box is measured here, after the freezer
// has stopped moving.
void JuiceMakeIce::mouldDraggable() {
  Node* mould = node("mould");
  Node* limit = node("limit");
  if (!mould || !limit) return;
  auto* drag = eng::createAutoreleased<TouchMoveComponent>();
  if (!drag) return;
  drag->setMoveType(TouchMoveComponent::kMoveBackToStart);
  drag->setTarget(VexRect::create(NodeTreeHelper::getWorldBox(limit)));
  // Judged on release: a mould let go outside the area keeps its drag component and can be tried
  // again.
  drag->addListners(ComponentEvents::kTouchEnd, [this](VexComponent* sender, OperateListner*) {
    auto* move = dynamic_cast<TouchMoveComponent*>(sender);
    if (move && move->checkInlimit()) mouldDropped(sender);
  });
  mould->addComponent(drag);
  if (prompt_)
    ActionHelper::runBezierMoveHideAction(
        prompt_.get(), toParent(prompt_.get(), NodeTreeHelper::getWorldCentre(mould)),
        toParent(prompt_.get(), NodeTreeHelper::getWorldCentre(limit)), 1.3f);
}

void JuiceMakeIce::mouldDropped(VexComponent* component) {
  Node* mould = node("mould");
  if (!mould) return;
  // Disabled first, so the mould cannot be grabbed during its jump; the component stays on it
  // until closeUp() removes the mould.
  component->setEnabled(false);
  stopPrompt();
  Pose pose = readPose("mould", "moveEnd");
  std::vector<eng::FiniteAction*> parts;
  if (pose.hasScale) parts.push_back(eng::scaleTo(kMouldInTime, pose.scale.x, pose.scale.y));
  if (pose.hasPosition) parts.push_back(eng::jumpTo(kMouldInTime, pose.position, 150, 1));
  // Same length as the jump, so the door closes on time even without a pose.
  if (parts.empty()) parts.push_back(eng::delay(kMouldInTime));
  mould->runAction(eng::sequence({eng::group(parts), eng::call([this] { closeDoor(); })}));
}

void JuiceMakeIce::closeDoor() {
  SoundPlayer::getInstance()->playEffect(kDoorCloseSound);
  Node* closed = node("oven_close");
  if (closed) {
    closed->setScale(1, 0.23f);
    closed->runAction(eng::sequence(
        {eng::delay(0.4f), eng::show(), eng::scaleTo(0.1f, 1), eng::call([this] { closeUp(); })}));
  }
  if (Node* open = node("oven_open"))
    open->runAction(eng::sequence({eng::easeExpoIn(eng::scaleTo(0.4f, 1, -0.61f)), eng::hide()}));
  // With no closed door there is no action to carry the callback, so the next stage is called
  // directly.
  if (!closed) closeUp();
}

// Swaps the dragged mould for the one drawn inside the freezer, which goes unseen because the door
// is shut. The background and the oven then move for the same 1.2 s, and the bar and button come
// last.
void JuiceMakeIce::closeUp() {
  if (Node* mould = node("mould")) mould->removeFromParent();
  if (Node* inOven = node("mouldInOven")) inOven->setVisible(true);
  if (Node* bg = node("bg")) {
    eng::Ptr<FrameStatus> status = FrameStatus::create("bg");
    status->setSearchAction(studioLayer_->getAction());
    if (eng::FiniteAction* move = status->createAction(1.2f, "oven")) bg->runAction(move);
  }
  // Captures just the layer, so it can be run by the oven's sequence after this method has
  // returned.
  auto barIn = [this] {
    if (Node* bar = node("bar_bg")) {
      ActionHelper::showBackInOut(bar, bar->getPosition(), ActionHelper::Top, nullptr, 1.1f);
      bar->setVisible(true);
    }
    if (Node* finger = node("finger2")) {
      finger->runAction(ActionHelper::createUpDownPrompt());
      finger->setVisible(true);
    }
    if (auto* btn = dynamic_cast<eng::Widget*>(node("btn"))) btn->setEnabled(true);
  };
  Node* oven = node("oven");
  if (!oven) return barIn();
  Pose pose = readPose("oven", "oven");
  std::vector<eng::FiniteAction*> parts;
  if (pose.hasPosition) parts.push_back(eng::jumpTo(1.2f, pose.position, 150, 1));
  if (pose.hasScale) parts.push_back(eng::scaleTo(1.2f, pose.scale.x, pose.scale.y));
  if (parts.empty()) parts.push_back(eng::delay(1.2f));
  oven->runAction(eng::sequence({eng::group(parts), eng::call(barIn)}));
}

void JuiceMakeIce::touchEnd(eng::Widget* widget) {
  // freezing_ is not set back, so one press counts and later ones are ignored.
  if (!widget || widget->getName() != "btn" || freezing_) return;
  freezing_ = true;
  widget->setTouchEnabled(false);
  startFreezer();
}

// Starts the sound, the frost, the bar and the mould pictures together, all timed by kFreezeTime.
// The mould's sequence ends the stage.
void JuiceMakeIce::startFreezer() {
  if (Node* finger = node("finger2")) {
    finger->stopAllActions();
    finger->setVisible(false);
  }
  loopSoundId_ = SoundPlayer::getInstance()->playEffectLoop(kFreezerSound);
  stopPrompt();
  if (Node* frost = node("iceDoor")) {
    const std::vector<Node*>& crystals = frost->getChildren();
    if (!crystals.empty()) {
      // Spreads the crystals over the freeze: with 10 of them f is 1.35 s, the last starts at
      // 12.15 s and is done at about 13.9 s. The empty check above keeps the division from having
      // a zero divisor.
      float f = kFreezeTime / float(crystals.size());
      for (size_t k = 0; k < crystals.size(); ++k)
        crystals[k]->runAction(eng::sequence({eng::delay(float(k) * f), eng::fadeIn(1.3f * f)}));
    }
  }
  if (Node* bar = node("LoadingBar")) bar->runAction(LoadingTo::create(kFreezeTime, 100));
  Node* inOven = node("mouldInOven");
  eng::Animation* frames = eng::Animation::create();
  for (int i = 0; i < kMouldFrameCount; ++i) {
    std::string name = numbered(kMouldFrame, i);
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::get().find(name))
      frames->addFrame(frame);
    else
      ENG_LOGW("JuiceMakeIce: no sprite frame %s", name.c_str());
  }
  // Three pictures of 4.5 s make the 13.5 s of kFreezeTime, so these constants have to change
  // together to keep the bar and the ice in step.
  frames->setDelayPerFrame(kFramePerPicture);
  // Without the frames the freezer still runs its time, so the ice is never left waiting.
  eng::FiniteAction* freeze = frames->getFrames().empty() ? eng::delay(kFreezeTime) : eng::animate(frames);
  eng::FiniteAction* done = eng::call([this] { iceDone(); });
  // Without the mould's node the layer runs the same sequence, and iceDone() is still reached.
  if (inOven)
    inOven->runAction(eng::sequence({freeze, done}));
  else
    runAction(eng::sequence({freeze, done}));
}

void JuiceMakeIce::iceDone() {
  openDoor();
  SoundPlayer::getInstance()->stopEffectLoop(loopSoundId_);
  // -1 marks that no loop is playing, so the old id is not used again.
  loopSoundId_ = -1;
  // Waits for the door to finish opening before the mould comes out.
  ActionHelper::delayFunc(0.5f, this, [this] {
    if (Node* bar = node("bar_bg")) ActionHelper::hide(bar, ActionHelper::Top, nullptr, false, 0.8f);
    Node* inOven = node("mouldInOven");
    auto celebrate = [this] {
      if (particleLayer* party = particleLayer::create()) addChild(party, particleLayer::kZOrder);
    };
    // Nothing to lift out: celebrate at once and keep the same 1.8 s before leaving.
    if (!inOven) {
      celebrate();
      ActionHelper::delayFunc(1.8f, this, [this] { openFruitChoice(); });
      return;
    }
    // Raised above siblings of order 0 so that the mould passes in front of them.
    if (Node* parent = inOven->getParent())
      parent->reorderChild(inOven, 1);
    else
      inOven->setLocalZOrder(1);
    // Growth and the jump below run side by side for 1.2 s; the party then starts, and the fruit
    // choice opens 3 s after the mould set off.
    inOven->runAction(eng::sequence({eng::scaleTo(1.2f, 1.5f, 1.7f), eng::call(celebrate), eng::delay(1.8f),
                                     eng::call([this] { openFruitChoice(); })}));
    // The jump works in the parent's coordinates, so the goal is the middle of the parent's own
    // area.
    Vec2 centre = inOven->getParent() ? inOven->getParent()->getContentSize().toVec2() * 0.5f : Vec2();
    inOven->runAction(eng::jumpTo(1.2f, centre, 200, 1));
  });
}

void JuiceMakeIce::openFruitChoice() { MainScene::turnToScreen(kNextScreen, MainScene::kPageTurnLong); }
