/*
 * Offers the fruits as a strip of icons, stores the tapped one as the flavour and moves on to the
 * screen that flavour needs. Loading builds an empty strip, and the icons go in once the entry
 * transition has ended. A tap locks the strip, then hides the tray and changes screen after fixed
 * delays; if the change fails, the strip is opened again. The strip's touch flag doubles as the
 * sign that no fruit is chosen yet, and the delayed nudge and hint test it before they act.
 */
#include "Juice/JuiceChooseLayer.h"

#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "particles/particle_system.h"
#include "render/sprite.h"

DYN_IMPLEMENT_CLASS(JuiceChooseLayer)
REGIST_SCREEN(JuiceChooseLayer)

JuiceChooseLayer* JuiceChooseLayer::create() { return dynamic_cast<JuiceChooseLayer*>(createObject()); }

eng::Scene* JuiceChooseLayer::createScene() { return MainScene::sceneWith(create()); }

bool JuiceChooseLayer::init() {
  if (!BaseStepLayer::init()) return false;
  // The icons follow the order of getAllFlavor, because freeClick looks the tapped index up in
  // that same list.
  for (const std::string& fruit : JuiceFoodData::getAllFlavor())
    fruitIcons_.push_back(kIconFolder + fruit + ".png");
  catagores_ = {"flavor"};
  if (eng::Sprite* ring = eng::Sprite::create(kHighlight)) setSelectMarker(ring);
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("JuiceChooseLayer: %s could not be loaded", kSceneFile);
    // The screen still opens, but without a strip or a hint, which is why the later methods test
    // both for null.
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, studioLayer_->getNodeByName("finger"));
  buildStrip();
  hint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (hint_) addChild(hint_.get());
  return true;
}

void JuiceChooseLayer::waitForChoice() {
  // Where the first fruit rests once the tray is up.
  if (!hint_ || !itemList_ || itemList_->getItems().empty()) return;
  Orla::EventSprite* first = itemList_->getItems().front().get();
  hint_->wait(NodeTreeHelper::getWorldCentre(first));
}

void JuiceChooseLayer::buildStrip() {
  eng::Node* iconBg = studioLayer_->getNodeByName("icon_bg");
  if (!iconBg) {
    ENG_LOGW("JuiceChooseLayer: no icon_bg in %s", kSceneFile);
    return;
  }
  // Centred on icon_bg, the strip leaves half the inset free at each end: a tray 600 wide gives a
  // strip of 530 with 35 on either side.
  Orla::MyScollView* strip =
      Orla::MyScollView::create(iconBg->getContentSize().width - kStripWidthInset, kStripHeight);
  if (!strip) return;
  strip->setDirection(eng::ScrollArea::Direction::Horizontal);
  strip->setAnchorPoint({0.5f, 0.5f});
  strip->setPosition(iconBg->getContentSize().toVec2() * 0.5f);
  strip->setMarginLeft(kStripMargin);
  strip->setSpace(kStripSpace);
  iconBg->addChild(strip);
  itemList_ = strip;
}

void JuiceChooseLayer::onEnterTransitionDidFinish() {
  BaseDecorationLayer::onEnterTransitionDidFinish();
  creatIcon(0);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  showCatagore();
  ActionHelper::delayFunc(kNudgeDelay, this, [this] { nudgeStrip(); });
  // The hint is aimed at the first fruit's world position, so it waits until the tray has finished
  // rising. A fruit tapped during the rise has switched touch off by then, and the hint stays
  // away.
  ActionHelper::delayFunc(kStripUp, this, [this] {
    if (itemList_ && itemList_->isTouchEnabled()) waitForChoice();
  });
}

void JuiceChooseLayer::nudgeStrip() {
  if (!itemList_ || !itemList_->isTouchEnabled()) return;  // a fruit is chosen already
  eng::Node* content = itemList_->getContainer();
  if (!content || content->getPositionX() != 0) return;  // the child has scrolled it already
  // Both moves are relative and cancel out, so the content ends at 0 again after 0.7 s. The tag
  // lets lockChoice stop the slide halfway.
  eng::Action* nudge = eng::sequence({eng::easeSineInOut(eng::moveBy(kNudgeTime, {-kNudge, 0})),
                                      eng::easeSineInOut(eng::moveBy(kNudgeTime, {kNudge, 0}))});
  nudge->setTag(kNudgeTag);
  content->runAction(nudge);
}

std::vector<std::string> JuiceChooseLayer::getIconPath(const std::string&) { return fruitIcons_; }

void JuiceChooseLayer::touchEnd(eng::Widget*) {}

void JuiceChooseLayer::freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) {
  const std::vector<std::string>& fruits = JuiceFoodData::getAllFlavor();
  if (index >= fruits.size()) {
    ENG_LOGW("JuiceChooseLayer: no fruit at %u", index);
    return;
  }
  // Locking comes before the flavour is set and the delays start, so a second tap can neither
  // change the fruit nor queue another screen change.
  lockChoice(item, list);
  if (hint_) hint_->stop();
  if (studioLayer_) studioLayer_->setIsChange(true);
  SoundPlayer::getInstance()->playEffect(kChooseSound);
  JuiceFoodData::setFlavor(fruits[index]);
  celebrate(item);
  ActionHelper::delayFunc(kHideDelay, this, [this] { hideCatagore(); });
  ActionHelper::delayFunc(kNextDelay, this, [this] { openNext(); });
}

// One fruit per juice: nothing in the strip answers a finger any more.
void JuiceChooseLayer::lockChoice(Orla::EventSprite* item, Orla::MyScollView* list) {
  if (item) item->setEnable(false);
  if (!list) return;
  // The chosen fruit stays under its sparkle.
  if (eng::Node* content = list->getContainer()) content->stopActionByTag(kNudgeTag);
  list->setTouchEnabled(false);
  for (auto& each : list->getItems()) each->setEnable(false);
}

void JuiceChooseLayer::celebrate(Orla::EventSprite* item) {
  eng::Node* iconBg = studioLayer_ ? studioLayer_->getNodeByName("icon_bg") : nullptr;
  if (!item || !iconBg) return;
  eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kChooseParticle);
  if (!sparkle) return;
  eng::Vec2 centre = NodeTreeHelper::getWorldCentre(item);
  // The sparkle is a child of icon_bg, not of the strip, so the strip's clipping does not cut it;
  // its place therefore has to be converted from world to icon_bg's space.
  sparkle->setPosition(iconBg->convertToNodeSpace(centre));
  sparkle->setAutoRemoveOnFinish(true);
  iconBg->addChild(sparkle);
}

void JuiceChooseLayer::openNext() {
  std::string next = JuiceFoodData::getChooseNext();
  if (MainScene::replaceScreenByName(next)) return;
  // Without the next screen the locked strip would leave nothing to do; offer the fruits again.
  ENG_LOGW("JuiceChooseLayer: no screen %s; the fruits are offered again", next.c_str());
  unlockChoice();
}

// Takes back the change mark and the touch lock, then fills and shows the tray with the same calls
// as on entry. The hint again waits for the rise before it measures the first fruit.
void JuiceChooseLayer::unlockChoice() {
  if (studioLayer_) studioLayer_->setIsChange(false);
  if (!itemList_) return;
  itemList_->setTouchEnabled(true);
  creatIcon(0);
  showCatagore();
  ActionHelper::delayFunc(kStripUp, this, [this] { waitForChoice(); });
}
