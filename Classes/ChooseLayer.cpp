/*
 * Lets the player pick one of three dishes and moves on to that dish's screen. init finds the dish
 * buttons and hides them; once the transition is over they fly in one after another with input
 * held, and each landing changes the photo just as a page turn does. A press runs chooseDish,
 * afterCelebration and openDish in turn, with salad passing the advert gate before openDish. When
 * the gate or the next screen refuses, stayHere puts the button back so the player can choose
 * again.
 */
#include "ChooseLayer.h"

#include <cmath>

#include "FoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "ui/page_panel.h"

DYN_IMPLEMENT_CLASS(ChooseLayer)
REGIST_SCREEN(ChooseLayer)

const std::array<const char*, 3> ChooseLayer::kPhotos = {"PNG/choose/sandwich0.png", "PNG/choose/salad0.png",
                                                         "PNG/choose/juice0.png"};
const std::array<const char*, 3> ChooseLayer::kMusic = {"sound/bg/music2.mp3", "sound/bg/salad.mp3",
                                                        "sound/bg/music3 2.mp3"};
// Entry i belongs to the i-th name of FoodData::getAllModuleNames, as in kPhotos and kMusic. Names
// and arrays must keep the same order and length, because the index of the pressed button is used
// in them directly.
const std::array<const char*, 3> ChooseLayer::kDishScreens = {"SandwichChooseLayer", "SaladChooseLayer",
                                                              "JuiceChooseLayer"};

namespace {
const char* const kHomeMusic = "sound/bg/music5.mp3";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
constexpr int kSaladIndex = 1;
constexpr float kButtonGap = 0.6f;         // seconds between two dish buttons entering
constexpr float kSlidePerPoint = 0.0007f;  // seconds per point of the slide to the button's page

// The centre of the visible area in the node's parent's coordinates.
eng::Vec2 screenCentreFor(eng::Node* node) {
  eng::Engine& engine = eng::Engine::get();
  eng::Vec2 centre = engine.getVisibleOrigin() + engine.getVisibleSize().toVec2() * 0.5f;
  eng::Node* parent = node->getParent();
  return parent ? parent->convertToNodeSpace(centre) : centre;
}
}  // namespace

ChooseLayer* ChooseLayer::create() { return dynamic_cast<ChooseLayer*>(createObject()); }

bool ChooseLayer::init() {
  if (!BaseStepLayer::init()) return false;
  // A scene that fails to load still gives a usable layer without buttons, so the methods below
  // test studioLayer_ before using it.
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("ChooseLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, studioLayer_->getNodeByName("finger"));
  photos_.assign(kPhotos.begin(), kPhotos.end());
  if (auto* pages = studioLayer_->getNodeByName<eng::PagePanel>("PageView")) {
    pages->setUsingCustomScrollThreshold(true);
    pages->setCustomScrollThreshold(kPageThreshold);
    pages->setPageTurnHandler([this](eng::PagePanel* view) { showPhoto(view->getCurrentPageIndex()); });
  }
  if (eng::Node* photo = studioLayer_->getNodeByName(kPhotoNode)) photo->setVisible(false);
  for (int i = 0; i < 3; ++i) {
    if (eng::Node* button = dishButton(i)) {
      // Remembered before anything moves the button: stayHere sends it back to this place.
      buttonPlaces_[i] = button->getPosition();
      button->setVisible(false);
    }
  }
  return true;
}

eng::Node* ChooseLayer::dishButton(int index) const {
  const auto& names = FoodData::getAllModuleNames();
  if (!studioLayer_ || index < 0 || index >= int(names.size())) return nullptr;
  return studioLayer_->getNodeByName(names[index]);
}

void ChooseLayer::showPhoto(int index) {
  if (studioLayer_ && index >= 0 && index < int(photos_.size()))
    studioLayer_->changeNode(kPhotoNode, photos_[index]);
}

void ChooseLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  SoundPlayer::getInstance()->playBackGroundMusic(kHomeMusic);
  if (!studioLayer_) return;
  holdInput(true);
  if (eng::Node* photo = studioLayer_->getNodeByName(kPhotoNode)) {
    ActionHelper::show(photo, photo->getPosition(), ActionHelper::Top, nullptr, 1.3f, 0.8f);
    photo->setVisible(true);
  }
  bool sandwichThere = dishButton(0) != nullptr;
  for (int k = 0; k < 3; ++k) {
    // Index 2 starts after 0.6 s, index 1 after 1.2 s and index 0 after 1.8 s. Index 0 lands last,
    // so its photo is the one left showing, and the end of its flight gives input back.
    ActionHelper::delayFunc((3 - k) * kButtonGap, this, [this, k] { enterButton(k); });
  }
  // Without the sandwich button nothing would switch input back on.
  if (!sandwichThere) ActionHelper::delayFunc(3 * kButtonGap, this, [this] { holdInput(false); });
}

void ChooseLayer::enterButton(int index) {
  eng::Node* button = dishButton(index);
  if (!button) return;
  eng::Vec2 p = button->getPosition();
  eng::Vec2 target = index == 0 ? p : eng::Vec2(screenCentreFor(button).x, p.y);
  eng::Node* parent = button->getParent();
  // World point (0, 0) in the parent's coordinates, so the buttons start from the same spot on
  // screen whichever parent they have.
  eng::Vec2 start = parent ? parent->convertToNodeSpace(eng::Vec2()) : eng::Vec2();
  button->setPosition(start);
  button->setScale(0.8f);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  button->setVisible(true);
  // The horizontal distance from the start sets the time: 1000 points give 0.7 s. Index 0 has
  // already landed on p, so for it the slide is just a wait before input returns.
  float slide = std::fabs(p.x - start.x) * kSlidePerPoint;
  button->runAction(eng::group({
      eng::scaleTo(0.65f, 1.0f),
      eng::sequence({eng::jumpTo(0.65f, target, 300, 1), eng::call([this, index] { showPhoto(index); }),
                     eng::moveTo(slide, p), index == 0 ? eng::call([this] { holdInput(false); }) : nullptr}),
  }));
}

void ChooseLayer::touchEnd(eng::Widget* widget) {
  if (!widget) return;
  // The arrows beside a dish card turn the page like a swipe.
  const std::string& name = widget->getName();
  // rfind from position 0 matches only a prefix. A left arrow gives -1, a right arrow 1, and other
  // names 0, which fall through to the dish buttons.
  int turn = name.rfind("arrow_left_", 0) == 0 ? -1 : name.rfind("arrow_right_", 0) == 0 ? 1 : 0;
  if (turn != 0) {
    if (auto* pages = studioLayer_ ? studioLayer_->getNodeByName<eng::PagePanel>("PageView") : nullptr)
      pages->scrollToPage(pages->getCurrentPageIndex() + turn);
    return;
  }
  const auto& names = FoodData::getAllModuleNames();
  for (int i = 0; i < int(names.size()); ++i) {
    if (widget->getName() == names[i]) {
      chooseDish(i);
      return;
    }
  }
}

void ChooseLayer::chooseDish(int index) {
  eng::Node* button = dishButton(index);
  if (!button || !studioLayer_) return;
  studioLayer_->setIsChange(true);
  holdInput(true);
  FoodData::setModuleName(FoodData::getAllModuleNames()[index]);
  // A quick second press can find stayHere's 0.3 s return still running; left alone it would pull
  // against the jump.
  button->stopAllActions();
  // Jump and growth both take 0.9 s and the celebration gets 1.5 s more, so afterCelebration comes
  // 2.4 s after the press.
  button->runAction(eng::group({
      eng::jumpTo(0.9f, screenCentreFor(button), 200, 1),
      eng::sequence({eng::scaleTo(0.9f, 1.25f), eng::call([this] {
                       celebration_ = particleLayer::create();
                       if (celebration_) addChild(celebration_.get(), particleLayer::kZOrder);
                     }),
                     eng::delay(1.5f), eng::call([this, index] { afterCelebration(index); })}),
  }));
}

void ChooseLayer::afterCelebration(int index) {
  // Released before moving on, because the ways from here may end in stayHere, which does not
  // release input itself.
  holdInput(false);
  SoundPlayer::getInstance()->playBackGroundMusic(kMusic[index]);
  if (index != kSaladIndex) {
    openDish(index);
    return;
  }
  // While a full-screen advert is on screen already nothing opens, and the chooser stays usable.
  if (!Vex_adLoadingLayer::moveOnThroughGate([this, index] { openDish(index); })) stayHere(index);
}

void ChooseLayer::openDish(int index) {
  // The dishes' first screens come with the dishes; until a dish's is registered the player
  // stays here and may choose again.
  if (!MainScene::turnToScreen(kDishScreens[index], MainScene::kPageTurnShort)) stayHere(index);
}

void ChooseLayer::stayHere(int index) {
  if (celebration_) {
    celebration_->removeFromParent();
    celebration_ = nullptr;
  }
  if (eng::Node* button = dishButton(index)) {
    // Clears what chooseDish left on the button, so that only the return to its remembered place
    // and normal size runs.
    button->stopAllActions();
    button->runAction(eng::group({eng::moveTo(0.3f, buttonPlaces_[index]), eng::scaleTo(0.3f, 1.0f)}));
  }
  if (studioLayer_) studioLayer_->setIsChange(false);
}
