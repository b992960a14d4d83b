/*
 * Serves the whole ingredients in fallPaths_ one by one. createFood loads a scene and show brings
 * in the bowl, then the container, which takes taps once it has landed. onTap reveals one share of
 * the bowl's pieces on timers and shareShown closes the share, either enabling the next tap or
 * going on to fallEnd and nextFood. The tap component stays disabled between a tap and the end of
 * its share, so shares do not overlap. Each createFood raises generation_, and the timers compare
 * it before they act. When the list is empty, the dressing screen opens.
 */
#include "Salad/SaladTouchFallLayer.h"

#include <algorithm>

#include "MainScene.h"
#include "RegistHelp.h"
#include "Salad/SaladFoodData.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/ComponentEvents.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/Numbered.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "core/engine.h"
#include "particleLayer.h"
#include "particles/particle_system.h"

DYN_IMPLEMENT_CLASS(SaladTouchFallLayer)
REGIST_SCREEN(SaladTouchFallLayer)

SaladTouchFallLayer* SaladTouchFallLayer::create() {
  return dynamic_cast<SaladTouchFallLayer*>(createObject());
}

// Null both when no ingredient scene is loaded and when the scene lacks the node, so callers test
// the result before use.
eng::Node* SaladTouchFallLayer::foodNode(const std::string& name) const {
  return food_ ? food_->getNodeByName(name) : nullptr;
}

bool SaladTouchFallLayer::init() {
  if (!BaseStepLayer::init()) return false;
  hint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (hint_) addChild(hint_.get());
  StudioLayer* main = StudioLayer::create(kSceneFile);
  if (!main || !main->getRoot()) {
    ENG_LOGW("SaladTouchFallLayer: %s could not be loaded", kSceneFile);
    // Still a success for the caller: the screen opens empty, and show finds no bowl and returns.
    return true;
  }
  studioLayer_ = main;
  addChild(main, 1);
  fallPaths_ = SaladFoodData::getFallPath();
  if (!fallPaths_.empty()) createFood(fallPaths_.front());
  return true;
}

void SaladTouchFallLayer::createFood(const std::string& sceneFile) {
  if (food_) {
    food_->removeFromParent();
    food_.reset();
  }
  // Raised before loading, so timers of the removed scene are outdated even if the new scene fails
  // to load.
  ++generation_;
  tap_.reset();
  taps_ = 0;
  portions_ = 0;
  eng::Node* parent = studioLayer_ ? studioLayer_->getNodeByName("optionLayer") : nullptr;
  StudioLayer* food = parent ? StudioLayer::create(sceneFile) : nullptr;
  if (!food || !food->getRoot()) {
    ENG_LOGW("SaladTouchFallLayer: no ingredient scene %s", sceneFile.c_str());
    return;
  }
  food_ = food;
  parent->addChild(food);
  StepEffects::takeFingerAsPrompt(this, prompt_, foodNode("finger"));
  if (eng::Node* container = foodNode("foodContainer")) container->setVisible(false);
  if (eng::Node* bowl = foodNode("bowl"))
    NodeTreeHelper::visitAllNode(bowl, [bowl](eng::Node* node) {
      // Everything inside the bowl except its front starts hidden; onTap later shows the direct
      // children by index. The bowl itself is left out because show makes it visible when it flies
      // in.
      if (node != bowl) node->setVisible(node->getName() == "bowlUp");
    });
  if (auto* particle = dynamic_cast<eng::ParticleSystem*>(foodNode("particle"))) particle->stop();
  // Cleared by opacity, since show brings the shadow back with a fade-in once the bowl has landed.
  if (eng::Node* shadow = foodNode("bowl_shadow")) shadow->setOpacity(0);
}

void SaladTouchFallLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  show();
}

// The bowl flies for 0.9 s and the container sets off after 0.3 s with the same flight time, so
// the two overlap and the container lands at about 1.2 s.
void SaladTouchFallLayer::show() {
  eng::Node* bowl = foodNode("bowl");
  eng::Node* container = foodNode("foodContainer");
  if (!bowl || !container) {
    if (food_) ENG_LOGW("SaladTouchFallLayer: no bowl or container in this scene");
    return;
  }
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  ActionHelper::showBezier(
      bowl, bowl->getPosition(), ActionHelper::Left,
      [this] {
        if (eng::Node* shadow = foodNode("bowl_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
      },
      kBowlIn);
  bowl->setVisible(true);

  const int g = generation_;
  ActionHelper::delayFunc(kContainerDelay, this, [this, g] {
    eng::Node* container = foodNode("foodContainer");
    // The container is looked up again when the timer fires, because the scene may have been
    // replaced or removed in the meantime.
    if (g != generation_ || !container) return;
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(
        container, container->getPosition(), ActionHelper::Right,
        [this, g] {
          eng::Node* container = foodNode("foodContainer");
          if (g != generation_ || !container) return;
          eng::Node* marker = foodNode("chick_2");
          if (marker && marker->getParent()) bobPromptAt(NodeTreeHelper::getWorldPosition(marker));
          ActionHelper::pulseMarker(marker);
          // Direct children with "food" in their name are the portions. The count decides how many
          // taps empty the container and how many pieces each tap reveals.
          portions_ = 0;
          for (eng::Node* child : container->getChildren())
            if (child->getName().find("food") != std::string::npos) ++portions_;
          // Created only after the landing, so a tap during the flight has nothing to start.
          tap_ = eng::createAutoreleased<TouchNodeComponent>();
          if (!tap_) return;
          tap_->addListners(ComponentEvents::kTouchEnd, [this](VexComponent*, OperateListner*) { onTap(); });
          container->addComponent(tap_.get());
        },
        kBowlIn);
    container->setVisible(true);
  });
}

void SaladTouchFallLayer::onTap() {
  eng::Node* bowl = foodNode("bowl");
  eng::Node* container = foodNode("foodContainer");
  // A disabled component means the previous share is still pouring; shareShown enables it again.
  if (!bowl || !container || !tap_ || !tap_->isEnabled()) return;
  SoundPlayer::getInstance()->playEffect(kTapSound);
  tap_->setEnabled(false);
  stopPrompt();
  if (hint_) hint_->stop();
  if (eng::Node* marker = foodNode("chick_2")) {
    marker->stopAllActions();
    marker->setVisible(false);
  }
  container->runAction(ActionHelper::createShakeAction(5, 0.05f));
  if (auto* particle = dynamic_cast<eng::ParticleSystem*>(foodNode("particle"))) {
    particle->setVisible(true);
    particle->reset();
    particle->start();
  }

  // The bowl's direct children are split evenly over the portions. With 12 children and 3 portions
  // e is 4, so the taps show 0 to 3, 4 to 7 and 8 to 11. A container without portions counts as
  // one, which also avoids dividing by zero. With 2 children and 3 portions e is 0 and the range
  // is empty.
  const int n = int(bowl->getChildren().size());
  const int c = std::max(portions_, 1);
  const int e = n / c;
  // Kept for the timers. taps_ itself goes up only when the share is finished.
  const int t = taps_;
  const int from = t * e, to = std::min(n, (t + 1) * e);
  const int g = generation_;
  if (to <= from) {  // fewer pieces than portions: this tap shows nothing but still counts
    ActionHelper::delayFunc(kPourStart, this, [this, g, t] {
      if (g == generation_) shareShown(t);
    });
    return;
  }
  // Pieces appear one after another: a share of four shows at 0.9, 1.1, 1.3 and 1.5 s, and the
  // last one closes the share.
  for (int k = 0; from + k < to; ++k) {
    const int index = from + k;
    const bool last = index == to - 1;
    ActionHelper::delayFunc(kPourStart + kPourStep * k, this, [this, g, index, last, t] {
      eng::Node* bowl = foodNode("bowl");
      // The index is checked against the present children, since it was worked out when the tap
      // came.
      if (g != generation_ || !bowl || index >= int(bowl->getChildren().size())) return;
      bowl->getChildren()[index]->setVisible(true);
      if (last) shareShown(t);
    });
  }
}

void SaladTouchFallLayer::shareShown(int tap) {
  eng::Node* container = foodNode("foodContainer");
  if (!container) return;
  if (eng::Node* portion = container->getChildByName(numbered("food%d", tap))) portion->setVisible(false);
  ++taps_;
  // With 3 portions the first two shares enable the tap again and the third ends the ingredient.
  // With none counted, the first share already ends it, and the tap component stays disabled.
  if (taps_ < portions_) {
    if (tap_) tap_->setEnabled(true);
    // The bobbing finger went with the first tap; the container waits for the next one.
    if (hint_) hint_->wait(NodeTreeHelper::getWorldCentre(container));
    return;
  }
  ActionHelper::hide(container, ActionHelper::Right, nullptr, false, kLeaveTime);
  fallEnd();
}

void SaladTouchFallLayer::fallEnd() {
  if (eng::Node* shadow = foodNode("bowl_shadow")) shadow->setOpacity(0);
  eng::Node* bowl = foodNode("bowl");
  if (!bowl) {
    nextFood();
    return;
  }
  const int g = generation_;
  // The growth and the jump to the middle of the parent both take 0.9 s and run together; the
  // celebration's callback then moves on to the next ingredient.
  particleLayer::celebrate(
      this, bowl, kBowlGrow, kBowlScale, kCelebrateTime,
      [this, g] {
        if (g == generation_) nextFood();
      },
      kCelebrateZOrder);
  if (eng::Node* parent = bowl->getParent())
    bowl->runAction(eng::jumpTo(kBowlGrow, parent->getContentSize().toVec2() * 0.5f, kJumpHeight, 1));
}

void SaladTouchFallLayer::nextFood() {
  // The finished path goes first, so the front is again the ingredient to load.
  if (!fallPaths_.empty()) fallPaths_.erase(fallPaths_.begin());
  if (fallPaths_.empty()) {
    openDressing();
    return;
  }
  eng::Node* bowl = foodNode("bowl");
  if (!bowl) {
    createFood(fallPaths_.front());
    show();
    return;
  }
  const int g = generation_;
  // The old bowl slides out before createFood removes its scene; loading earlier would cut the
  // slide short.
  ActionHelper::hide(
      bowl, ActionHelper::Right,
      [this, g] {
        if (g != generation_ || fallPaths_.empty()) return;
        createFood(fallPaths_.front());
        show();
      },
      false, kLeaveTime);
}

void SaladTouchFallLayer::openDressing() {
  // Keeps a second call from starting another page turn.
  if (leaving_) return;
  leaving_ = true;
  // The dressing pours its pieces under physics.
  MainScene::turnToPhysicsScreen(kDressScreen, MainScene::kPageTurnLong);
}

// Empty because taps on the container arrive through the listener set in show.
void SaladTouchFallLayer::touchEnd(eng::Widget*) {}
