/*
 * Runs the drinking screen as a chain of timed steps. enterEating() slides the buttons in and then
 * starts the food; buildFood() copies the stored decorations into the scene, sends the glass in
 * and sets up touch and drink. Holding the glass resumes the drink sprites and letting go pauses
 * them. When the drink reports its end, touch is shut off and checkEnd() brings in Next. The
 * callbacks hold a plain pointer to this layer, so leaving the screen cuts the drink's callback
 * first.
 */
#include "Juice/JuiceEatLayer.h"

#include "Juice/JuiceFoodData.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "common/component/TouchNodeComponent.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/toolkit/EatSprite.h"
#include "render/sprite.h"

DYN_IMPLEMENT_CLASS(JuiceEatLayer)
REGIST_SCREEN(JuiceEatLayer)

namespace {
// The order matters: enterEating() pairs each name by index with an entry of sides[], and its loop
// expects three.
const char* const kSlideButtons[] = {"btn_home", "btn_camer", "btn_pre"};
}

JuiceEatLayer* JuiceEatLayer::create() { return dynamic_cast<JuiceEatLayer*>(createObject()); }

bool JuiceEatLayer::init() {
  if (!BaseStepLayer::init()) return false;
  entryButtons_.clear();  // this screen slides its own buttons in, each from its own side
  if (!loadEatScene(kSceneFile)) return true;  // an empty screen; nothing to drink
  // Hidden until buildFood() has moved it to the start of its jump; otherwise it would be seen
  // resting in place first.
  if (eng::Node* cup = node("cupDown")) cup->setVisible(false);
  // The title slides in when the glass lands; until then it is not there at all.
  if (eng::Node* title = node("title")) title->setVisible(false);
  for (const char* name : kSlideButtons)
    if (eng::Node* button = node(name)) button->setVisible(false);
  holdHint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (holdHint_) addChild(holdHint_.get());
  return true;
}

void JuiceEatLayer::enterEating() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  // By index "btn_home" comes from the left, "btn_camer" from the right and "btn_pre" from the
  // left. A missing button is skipped without shifting the others.
  const int sides[] = {ActionHelper::Left, ActionHelper::Right, ActionHelper::Left};
  for (int i = 0; i < 3; ++i) {
    eng::Node* button = node(kSlideButtons[i]);
    if (!button) continue;
    ActionHelper::showBackInOut(button, button->getPosition(), sides[i], nullptr, kButtonIn);
    button->setVisible(true);
  }
  SoundPlayer::getInstance()->playEffect(kFlyInSound2);
  ActionHelper::delayFunc(kFoodDelay, this, [this] { initFood(); });
}

void JuiceEatLayer::buildFood() {
  // Fruit is left to buildFruit(), because it must be bitable and not just a picture in its slot.
  for (const char* category : {"cup", "straw"}) {
    JuiceFoodData::NodeList chosen = JuiceFoodData::getDecoration(category);
    if (chosen.empty()) continue;
    auto* slot = dynamic_cast<eng::Sprite*>(node(std::string(category) + "Dec"));
    auto* picture = dynamic_cast<eng::Sprite*>(chosen.front().get());
    if (!slot || !picture) continue;
    // Without a frame the slot keeps the scene's picture, though scale and position are still
    // copied. The copied position only fits if the slot's parent uses the same coordinates as on
    // the decoration screen.
    if (eng::SpriteFrame* frame = picture->getSpriteFrame()) slot->setSpriteFrame(frame);
    slot->setScaleX(picture->getScaleX());
    slot->setScaleY(picture->getScaleY());
    slot->setPosition(picture->getPosition());
    slot->setVisible(true);
  }
  buildFruit();
  SoundPlayer::getInstance()->playEffect(kFlyInSound);

  if (eng::Node* cup = node("cupDown")) {
    // Scale and position are read before they are overwritten, because they are where the jump
    // ends. A cup at (400, 500) with scale 0.8 starts at (150, 100) with scale 1.0 and returns to
    // its own values in 1.4 seconds.
    const float sx = cup->getScaleX(), sy = cup->getScaleY();
    const eng::Vec2 p = cup->getPosition();
    cup->setScale(kCupScale * sx, kCupScale * sy);
    cup->runAction(eng::scaleTo(kCupIn, sx, sy));
    cup->setPosition(p - eng::Vec2(250, 400));
    cup->runAction(
        eng::sequence({eng::jumpTo(kCupIn, p, kCupJumpHeight, 1), eng::call([this] { onPlateArrived(); })}));
    cup->setVisible(true);
  } else {
    // With no cup there is no jump to wait for, so the arrival is reported at once.
    onPlateArrived();
  }

  // The callback walks drinks_ at the time of the touch, so it also reaches the drink that
  // buildDrink() adds afterwards.
  touch_ = addDrinkTouch(node("toucNode"), [this](bool drinking) {
    for (auto& drink : drinks_) drinking ? drink->resumAction() : drink->pasuAction();
  });
  buildDrink();
}

// The fruit is optional: with no choice, slot or frame, fruit_ stays null. The slice is a new
// sprite made from the stored frame, so the stored node is not moved into this scene.
void JuiceEatLayer::buildFruit() {
  JuiceFoodData::NodeList chosen = JuiceFoodData::getDecoration("fruit");
  eng::Node* slot = node("fruitDec");
  auto* picture = chosen.empty() ? nullptr : dynamic_cast<eng::Sprite*>(chosen.front().get());
  if (!slot || !picture || !picture->getSpriteFrame()) return;
  eng::Sprite* slice = eng::Sprite::createWithSpriteFrame(picture->getSpriteFrame());
  if (!slice) return;
  fruit_ = makeEatSprite(slot, slice, kBitePicture, kBiteSound);
}

void JuiceEatLayer::buildDrink() {
  std::vector<std::string> glass = JuiceFoodData::getInCupPath();
  eng::Node* container = node("eatContainer");
  if (glass.empty() || !container) return;
  Orla::ShadeSprite* drink =
      Orla::ShadeSprite::create(glass.front(), glass.front(), {0, 0}, {0, 0}, Orla::kStandOnBottom);
  if (!drink) return;  // no filled glass: nothing to drink, the screen stays as it is
  drink->setPosition(container->getContentSize().toVec2() * 0.5f);
  container->addChild(drink);
  drink->setDistance(kDrinkDistance);
  drink->setSpeed(kDrinkSpeed);
  // The glass can run empty while the finger is still down, so the sound is stopped and touch
  // disabled here without waiting for a release. The hint must stop before checkEnd(), which
  // starts the same hint again on Next.
  drink->endCallback = [this](Orla::ShadeSprite* shade) {
    if (holdHint_) holdHint_->stop();
    if (eng::Sprite* source = shade->getSrcSprite()) source->setVisible(false);
    if (touch_) {
      touch_->stopSound();
      touch_->setEnabled(false);
    }
    checkEnd();
  };
  drinks_.emplace_back(drink);
}

// The empty glass: Next comes in, and a quiet spell brings the finger tapping it.
void JuiceEatLayer::checkEnd() {
  eng::Node* next = node("btn_next");
  // Where Next lands: taken before it is moved out to slide in.
  const eng::Vec2 landing = next ? NodeTreeHelper::getWorldCentre(next) : eng::Vec2();
  BaseEatLayer::checkEnd();
  if (holdHint_ && next) holdHint_->wait(landing, IdleHint::Kind::Hold);
}

void JuiceEatLayer::onPlateArrived() {
  BaseEatLayer::onPlateArrived();
  eng::Node* area = node("toucNode");
  // The finger is shown only while there is something left to drink.
  if (holdHint_ && area && !drinks_.empty() && !drinks_.front()->isEnded())
    holdHint_->wait(NodeTreeHelper::getWorldCentre(area));
  if (eng::Node* shadow = node("cupDown_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
}

void JuiceEatLayer::onExitTransitionDidStart() {
  BaseEatLayer::onExitTransitionDidStart();
  for (auto& drink : drinks_) {
    // Cleared before the sprite is removed, so a drink that ends late cannot call into a screen
    // that is closing.
    drink->endCallback = nullptr;
    drink->removeFromParent();
  }
  drinks_.clear();
  if (fruit_) {
    fruit_->removeFromParent();
    fruit_.reset();
  }
}
