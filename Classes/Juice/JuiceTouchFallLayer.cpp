/*
 * Drives a step in which taps move portions from a container into a bowl. init loads the scene of
 * the current flavour and hides the moving pieces; once the enter transition is over, flyIn brings
 * them in and the container's arrival arms the tap. From then on onTap and portionPoured hand
 * control back and forth through pouring_ and tapCount_. When the count reaches portionCount_,
 * fallEnd plays the celebration, and its callback opens the blender.
 */
#include "Juice/JuiceTouchFallLayer.h"

#include <algorithm>
#include <cstdio>

#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/ComponentEvents.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "core/engine.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "platform/file_utils.h"

DYN_IMPLEMENT_CLASS(JuiceTouchFallLayer)
static RegistHelp registScreen_JuiceTouchFallLayer("JuiceTouchFallLayer", &JuiceTouchFallLayer::createByName);

JuiceTouchFallLayer* JuiceTouchFallLayer::create() {
  return dynamic_cast<JuiceTouchFallLayer*>(createObject());
}

JuiceTouchFallLayer* JuiceTouchFallLayer::createByName() {
  const std::string self = "JuiceTouchFallLayer";
  if (JuiceFoodData::getChooseNext() == self) return create();
  // The chosen fruit is cut, not poured (its file here holds only the cut pieces' bowl): the first
  // fruit that is poured stands in.
  const std::string chosen = JuiceFoodData::getFlavor();
  // The flavour is really switched on each pass, because getChooseNext takes no argument to ask
  // about another fruit. On a match it stays switched, since scenePath builds the file name from
  // it.
  for (const std::string& fruit : JuiceFoodData::getAllFlavor()) {
    JuiceFoodData::setFlavor(fruit);
    if (JuiceFoodData::getChooseNext() == self) return create();
  }
  // No fruit leads to this screen, so the earlier choice is put back before create() tries with
  // it.
  JuiceFoodData::setFlavor(chosen);
  return create();
}

eng::Scene* JuiceTouchFallLayer::createScene() { return MainScene::sceneWith(create()); }

std::string JuiceTouchFallLayer::scenePath() { return kSceneFolder + JuiceFoodData::getFlavor() + ".csb"; }

bool JuiceTouchFallLayer::init() {
  std::string path = scenePath();
  if (!BaseStepLayer::init()) return false;
  eng::FileUtils& files = eng::FileUtils::get();
  if (!files.isFileExist(files.fullPathForFilename(path))) {
    // The fruit-choice screen then stays where it is.
    ENG_LOGW("JuiceTouchFallLayer: no scene %s", path.c_str());
    return false;
  }
  if (!loadStudioLayer(path)) return false;
  StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));

  if (eng::Node* container = node("foodContainer")) {
    // The designed place is kept as the landing point that flyIn passes to showBezier.
    containerPos_ = container->getPosition();
    container->setVisible(false);
  }
  if (eng::Node* bowl = node("bowl")) {
    bowlPos_ = bowl->getPosition();
    bowl->setVisible(false);  // it becomes visible as it flies in
    // The walk starts at the children, so the bowl's own visibility stays in flyIn's hands. What
    // is hidden here as a berry is shown again one by one in onTap.
    for (eng::Node* child : bowl->getChildren())
      NodeTreeHelper::visitAllNode(child, [](eng::Node* n) { n->setVisible(n->getName() == "bowlUp"); });
  }
  tapCount_ = 0;
  if (auto* particles = dynamic_cast<eng::ParticleSystem*>(node("particle"))) particles->stop();
  // The shadow is hidden by opacity rather than visibility because flyIn brings it back with a
  // fade, which works on opacity.
  if (eng::Node* shadow = node("bowl_shadow")) shadow->setOpacity(0);
  // The hint stays idle until portionPoured calls wait() on it; before the first tap the bobbing
  // prompt does its job.
  hint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (hint_) addChild(hint_.get());
  return true;
}

void JuiceTouchFallLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  flyIn();
}

void JuiceTouchFallLayer::flyIn() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  if (eng::Node* bowl = node("bowl")) {
    ActionHelper::showBezier(
        bowl, bowlPos_, ActionHelper::Left,
        [this] {
          if (eng::Node* shadow = node("bowl_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
        },
        kFlyInTime);
    bowl->setVisible(true);
  }
  // The two flights overlap: the bowl lands at 0.9 s, the container at 0.3 + 0.9 = 1.2 s. The tap
  // prompt therefore hangs on the container's arrival, when both pieces are in place.
  ActionHelper::delayFunc(kContainerDelay, this, [this] {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    eng::Node* container = node("foodContainer");
    if (!container) return;
    ActionHelper::showBezier(
        container, containerPos_, ActionHelper::Right, [this] { startTapPrompt(); }, kFlyInTime);
    container->setVisible(true);
  });
}

void JuiceTouchFallLayer::startTapPrompt() {
  eng::Node* marker = node("chick_2");
  if (marker && marker->getParent()) bobPromptAt(NodeTreeHelper::getWorldPosition(marker));
  ActionHelper::pulseMarker(marker);

  eng::Node* container = node("foodContainer");
  if (!container) return;
  // The count starts from zero so that a repeated call does not double it. Each direct child with
  // "food" anywhere in its name adds one.
  portionCount_ = 0;
  for (eng::Node* child : container->getChildren())
    portionCount_ += child->getName().find("food") != std::string::npos;
  // On a repeated call the existing component is switched on again, so the container does not get
  // a second listener.
  if (tap_) {
    tap_->setEnabled(true);
    return;
  }
  tap_ = eng::createAutoreleased<TouchNodeComponent>();
  if (!tap_) return;
  tap_->addListners(ComponentEvents::kTouchEnd, [this](VexComponent*, OperateListner*) { onTap(); });
  container->addComponent(tap_.get());
}

void JuiceTouchFallLayer::onTap() {
  // One portion at a time: a tap while berries are still falling changes nothing.
  if (pouring_ || ended_) return;
  // From here input stays off until portionPoured clears the flag and turns the component back on.
  // Each branch below must therefore end in portionPoured, or the step would stall.
  pouring_ = true;
  SoundPlayer::getInstance()->playEffect(kTapSound);
  if (tap_) tap_->setEnabled(false);
  stopPrompt();
  if (hint_) hint_->stop();
  if (eng::Node* marker = node("chick_2")) {
    marker->stopAllActions();
    marker->setVisible(false);
  }
  if (eng::Node* container = node("foodContainer"))
    container->runAction(ActionHelper::createShakeAction(5, 0.05f));
  if (auto* particles = dynamic_cast<eng::ParticleSystem*>(node("particle"))) {
    particles->setVisible(true);
    particles->reset();
    particles->start();
  }

  // The index is copied because the delayed callbacks run later and must still name this portion
  // after tapCount_ has moved on.
  const int portion = tapCount_;
  std::vector<eng::Ptr<eng::Node>> berries;
  if (eng::Node* bowl = node("bowl"))
    for (eng::Node* child : bowl->getChildren()) berries.emplace_back(child);
  const int n = int(berries.size());
  // The bowl's direct children are shared out evenly by whole division. With 16 children and 3
  // portions each is 5, so portion 1 covers indices 5 to 9. With 2 children and 3 portions each is
  // 0, first equals end, and the branch below takes over.
  const int each = portionCount_ > 0 ? n / portionCount_ : 0;
  const int first = portion * each;
  const int end = std::min(n, (portion + 1) * each);
  if (first >= end) {
    // Too few berries for this portion: the portion still leaves the container, so the player
    // never waits for a pour that cannot happen.
    ActionHelper::delayFunc(kFirstBerryDelay, this, [this, portion] { portionPoured(portion); });
    return;
  }
  for (int j = first; j < end; ++j) {
    eng::Node* berry = berries[j].get();
    const int i = j - first;
    const bool last = j == end - 1;
    // Five berries appear 0.9, 1.1, 1.3, 1.5 and 1.7 s after the tap, and the one at 1.7 s also
    // closes the portion.
    ActionHelper::delayFunc(kFirstBerryDelay + kBerryGap * i, berry, [this, berry, last, portion] {
      berry->setVisible(true);
      if (last) portionPoured(portion);
    });
  }
}

void JuiceTouchFallLayer::portionPoured(int portion) {
  char name[32];
  std::snprintf(name, sizeof name, "food%d", portion);
  if (eng::Node* heap = node(name)) heap->setVisible(false);
  // Counting comes before the test: with 3 portions the third call raises the count to 3 and falls
  // through to the ending. If no portion was counted, the first tap already ends the step.
  ++tapCount_;
  pouring_ = false;
  if (tapCount_ < portionCount_) {
    if (tap_) tap_->setEnabled(true);
    eng::Node* marker = node("chick_2");
    if (hint_ && marker && marker->getParent()) hint_->wait(NodeTreeHelper::getWorldPosition(marker));
    return;
  }
  if (tap_) tap_->setEnabled(false);
  if (eng::Node* container = node("foodContainer"))
    ActionHelper::hide(container, ActionHelper::Right, nullptr, false, kLeaveTime);
  fallEnd();
}

void JuiceTouchFallLayer::fallEnd() {
  // ended_ lets the ending run once and also makes onTap ignore later touches.
  if (ended_) return;
  ended_ = true;
  if (eng::Node* shadow = node("bowl_shadow")) shadow->setOpacity(0);
  eng::Node* bowl = node("bowl");
  // Without a bowl there is nothing to celebrate around, so the game moves straight on instead of
  // stopping here.
  if (!bowl) {
    openBlender();
    return;
  }
  particleLayer::celebrate(
      this, bowl, kFlyInTime, kBowlScale, kCelebrateTime, [this] { openBlender(); }, kCelebrateZOrder);
  if (eng::Node* parent = bowl->getParent()) {
    // A node's position is given in its parent's space, so half the parent's size is the middle:
    // (500, 300) for a parent of 1000 by 600.
    eng::Vec2 centre = parent->getContentSize().toVec2() * 0.5f;
    bowl->runAction(eng::jumpTo(kFlyInTime, centre, kBowlJumpHeight, 1));
  }
}

// The blender pours its ice and fruit under physics.
void JuiceTouchFallLayer::openBlender() {
  MainScene::turnToPhysicsScreen(kNextScreen, MainScene::kPageTurnLong);
}

// Widget touches do nothing on this screen; the taps come through the component on the container.
void JuiceTouchFallLayer::touchEnd(eng::Widget*) {}
