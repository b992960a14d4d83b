#include "Tray/DecorationLayer.h"

#include <cstdlib>

#include "ActionHelper.h"
#include "AddSprinkle.h"
#include "AdLoadingLayerBase.h"
#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "Tray/DishPicture.h"
#include "SoundPlayer.h"
#include "StudioLayer.h"
#include "Vex_adLoadingLayer.h"
#include "actions/actions.h"
#include "base/log.h"
#include "component/ComponentEvents.h"
#include "component/OperateListner.h"
#include "component/TouchNodeComponent.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "particles/particle_system.h"
#include "platform/file_utils.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "ui/check_box.h"
#include "ui/scroll_panel.h"

DYN_IMPLEMENT_CLASS(DecorationLayer)
REGIST_SCREEN(DecorationLayer)

namespace {

const char* const kTapComponent = "TouchNodeComponent";

eng::Vec2 worldCentre(eng::Node* node) { return node->convertToWorldSpace(node->getContentSize().toVec2() * 0.5f); }
eng::Vec2 centreOf(eng::Node* node) { return node->getContentSize().toVec2() * 0.5f; }

// A picture of the writable directory, or null (logged) when the dish left none.

}  // namespace

DecorationLayer* DecorationLayer::create() { return dynamic_cast<DecorationLayer*>(createObject()); }

eng::Scene* DecorationLayer::createScene() { return MainScene::sceneWith(create()); }

eng::Node* DecorationLayer::node(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

void DecorationLayer::setInput(bool on) {
  eng::Engine::get().eventDispatcher().setEnabled(on);
  inputOff_ = !on;
}

bool DecorationLayer::init() {
  if (!BaseStepLayer::init()) return false;
  if (eng::Sprite* ring = eng::Sprite::create(kHighlight)) setSelectMarker(ring);
  // A new tray starts undecorated.
  FoodData::clearDecoration();
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("DecorationLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  if (eng::Node* finger = node("finger")) {
    if (prompt_ && prompt_->getParent() == this) prompt_->removeFromParent();  // the hand made by the base
    prompt_ = finger;
  }
  if (eng::Node* iconBg = node("icon_bg")) {
    Orla::MyScollView* strip = Orla::MyScollView::create(iconBg->getContentSize().width - kStripWidthInset, kStripHeight);
    if (strip) {
      strip->setDirection(eng::ScrollArea::Direction::Horizontal);
      strip->setAnchorPoint({0.5f, 0.5f});
      strip->setPosition(centreOf(iconBg));
      strip->setMarginLeft(kStripMargin);
      strip->setSpace(kStripSpace);
      iconBg->addChild(strip);
      itemList_ = strip;
    }
  } else {
    ENG_LOGW("DecorationLayer: no icon_bg in %s", kSceneFile);
  }
  eng::Node* categories = node("ScrollView");
  if (auto* panel = dynamic_cast<eng::ScrollPanel*>(categories)) panel->setScrollBarOpacity(0);
  for (const char* name : {"btn_next", "btn_reset", "fruitPos", "icon_bg", "plateDec", "box", "decBg"})
    if (eng::Node* n = node(name)) n->setVisible(false);
  if (categories) {
    auto* panel = dynamic_cast<eng::ScrollPanel*>(categories);
    eng::Node* inner = panel ? panel->getInner() : categories;
    for (eng::Node* child : inner->getChildren()) {
      catagores_.push_back(child->getName());
      child->setScale(0);
    }
  }
  boxes_.selectCallback = [this](eng::CheckBox* box, int index) { select(box, index); };
  boxes_.unselectCallback = [this](eng::CheckBox* box, int index) { unSelect(box, index); };
  return true;
}

void DecorationLayer::onEnterTransitionDidFinish() {
  BaseDecorationLayer::onEnterTransitionDidFinish();
  SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
  if (!studioLayer_) return;
  if (eng::Node* categories = node("ScrollView")) boxes_.setContainer(categories);
  if (!firstEntry_) {
    if (eng::Node* next = node("btn_next")) next->setVisible(true);
    return;
  }
  setInput(false);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  if (eng::Node* plate = node("plateDec")) {
    ActionHelper::showBezier(plate, plate->getPosition(), ActionHelper::Left, nullptr, kPlateIn);
    plate->setVisible(true);
  }
  placeDishes();
  ActionHelper::delayFunc(kButtonsDelay, this, [this] {
    if (eng::Node* next = node("btn_next")) {
      ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::Right, nullptr, kButtonsIn);
      next->setVisible(true);
    }
    if (eng::Node* reset = node("btn_reset")) {
      ActionHelper::showBackInOut(reset, reset->getPosition(), ActionHelper::Left, nullptr, kButtonsIn);
      reset->setVisible(true);
    }
    if (eng::Node* categories = node("ScrollView")) categories->setVisible(true);
    eng::Node* bar = node("decBg");
    if (!bar) {
      popCategories();
      return;
    }
    ActionHelper::showBackInOut(bar, bar->getPosition(), ActionHelper::Bottom, [this] { popCategories(); }, kButtonsIn);
    bar->setVisible(true);
  });
}

void DecorationLayer::placeDishes() {
  if (eng::Node* holder = node("saladeatContainer")) {
    if (eng::Sprite* salad = loadDishPicture(kSaladPicture, holder->getContentSize())) {
      salad->setPosition(centreOf(holder));
      holder->addChild(salad);
    }
  }
  if (eng::Node* stick = SandwichFoodData::getDecoration(SandwichFoodData::kStickCategory)) {
    if (eng::Node* plate = node("sandwichplate")) {
      eng::Ptr<eng::Node> keep(stick);
      stick->removeFromParent();
      stick->setVisible(true);
      plate->addChild(stick);
    }
  }
  if (eng::Node* holder = node("sandwicheatContainer")) {
    if (eng::Sprite* sandwich = loadDishPicture(kSandwichPicture)) {
      sandwich->setPosition(centreOf(holder));
      holder->addChild(sandwich);
    }
  }
  JuiceFoodData::NodeList straws = JuiceFoodData::getDecoration("straw");
  auto* straw = straws.empty() ? nullptr : dynamic_cast<eng::Sprite*>(straws.front().get());
  if (straw && straw->getSpriteFrame()) {
    if (eng::Node* slot = node("strawDec")) {
      studioLayer_->changeNode("strawDec", straw->getSpriteFrame());
      slot->setScaleX(straw->getScaleX());
      slot->setScaleY(straw->getScaleY());
      slot->setPosition(straw->getPosition());
      slot->setVisible(true);
    }
  }
  JuiceFoodData::NodeList fruits = JuiceFoodData::getDecoration("fruit");
  auto* fruit = fruits.empty() ? nullptr : dynamic_cast<eng::Sprite*>(fruits.front().get());
  eng::Node* fruitSlot = node("fruitDec");
  if (fruit && fruit->getSpriteFrame() && fruitSlot) {
    if (eng::Sprite* piece = eng::Sprite::createWithSpriteFrame(fruit->getSpriteFrame())) {
      piece->setPosition(centreOf(fruitSlot));
      fruitSlot->addChild(piece);
    }
  }
  std::vector<std::string> inCup = JuiceFoodData::getInCupPath();
  eng::Node* glassHolder = node("JuiceeatContainer");
  if (!inCup.empty() && glassHolder) {
    if (eng::Sprite* glass = eng::Sprite::create(inCup.front())) {
      glass->setPosition(centreOf(glassHolder));
      glassHolder->addChild(glass);
    }
  }
}

void DecorationLayer::popCategories() {
  eng::Node* categories = node("ScrollView");
  auto* panel = dynamic_cast<eng::ScrollPanel*>(categories);
  eng::Node* inner = panel ? panel->getInner() : categories;
  const int n = inner ? int(inner->getChildren().size()) : 0;
  // Without categories there is nothing to wait for; the player must not be left without input.
  if (n == 0) {
    setInput(true);
    return;
  }
  std::vector<eng::Node*> boxes(inner->getChildren().begin(), inner->getChildren().end());
  for (int i = n - 1; i >= 0; --i) {
    std::vector<eng::FiniteAction*> steps = {eng::delay((n - 1 - i) * kPopGap), eng::easeExpoOut(eng::scaleTo(kPopTime, 1))};
    if (i == 0) {
      steps.push_back(eng::call([this] {
        if (eng::Node* iconBg = node("icon_bg")) iconBg->setVisible(true);
        setInput(true);
      }));
    }
    steps.push_back(ActionHelper::getScaleBtnAction());
    boxes[i]->runAction(eng::sequence(steps));
  }
}

void DecorationLayer::onExit() {
  // The input is global: a screen leaving in the middle of a flight must not take it along.
  if (inputOff_) setInput(true);
  BaseDecorationLayer::onExit();
}

void DecorationLayer::select(eng::CheckBox*, int index) {
  SoundPlayer::getInstance()->playEffect(kSelectSound);
  if (eng::Node* iconBg = node("icon_bg")) iconBg->setVisible(true);
  creatIcon(index);
  showCatagore();
  disarmTray();
  if (currentCatagore_ != "sprinkle" && sprinkle_) {
    sprinkle_->setEnable(false);
    sprinkle_.reset();  // what it drew stays on the tray
  }
}

void DecorationLayer::unSelect(eng::CheckBox*, int) {
  hideCatagore();
  disarmTray();
  if (sprinkle_) sprinkle_->setEnable(false);
  stopPrompt();
}

void DecorationLayer::disarmTray() {
  if (eng::Node* container = node("eatContainer")) container->removeComponent(kTapComponent);
}

Orla::MyBaseAdapter* DecorationLayer::createAdapter(const std::string& category) {
  return Orla::MyBaseAdapter::create(FoodData::getIconPath(category));
}

void DecorationLayer::removeNamed(const std::string& name) {
  eng::Node* container = node("eatContainer");
  if (!container) return;
  std::vector<eng::Ptr<eng::Node>> found;
  std::vector<eng::Node*> open = {container};
  while (!open.empty()) {
    eng::Node* at = open.back();
    open.pop_back();
    for (eng::Node* child : at->getChildren()) {
      if (child->getName() == name) found.emplace_back(child);
      else open.push_back(child);
    }
  }
  for (auto& each : found) each->removeFromParent();
}

void DecorationLayer::freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView*) {
  const std::string category = currentCatagore_;
  if (index == 0) {
    if (category == "plate") {
      std::vector<std::string> first = FoodData::getDecorationPath("plate", 0);
      if (studioLayer_ && !first.empty()) studioLayer_->changeNode("plateDec", first.front());
      FoodData::eraseDecoration("plate");
      FoodData::eraseDecoration("plateUp");
      if (eng::Node* up = node("plateUp")) up->setVisible(false);
    } else if (category == "extras") {
      if (eng::Node* box = node("box")) box->setVisible(false);
      FoodData::eraseDecoration("extras");
    } else if (category == "sprinkle") {
      sprinkle_.reset();
    }
    stopPrompt();
    removeNamed(category + "dec");
    SoundPlayer::getInstance()->playEffect(kResetSound);
    return;
  }
  std::vector<std::string> pictures = FoodData::getDecorationPath(category, int(index) - 1);
  SoundPlayer::getInstance()->playEffect(kChooseSound);
  stopPrompt();
  if (pictures.empty()) {
    ENG_LOGW("DecorationLayer: no pictures for %s %u", category.c_str(), index);
    return;
  }
  if (category == "candy") armCandy(pictures.front());
  else if (category == "sprinkle") chooseSprinkle(pictures);
  else if (category == "extras") flyExtra(item, pictures.front());
  else if (category == "plate") flyPlate(item, pictures);
  else if (category == "fruit") flyFruit(item, pictures.front());
}

void DecorationLayer::armCandy(const std::string& picture) {
  eng::Node* container = node("eatContainer");
  if (!container) return;
  showTouchPrompt();
  container->removeComponent(kTapComponent);
  TouchNodeComponent* tap = dynCreate<TouchNodeComponent>();
  if (!tap) return;
  tap->setSwallowTouches(true);
  tap->addListners(ComponentEvents::kTouchEnd, [this, picture](VexComponent*, OperateListner* l) {
    placeCandy(picture, l->data.value<eng::Vec2>());
  });
  container->addComponent(tap);
}

void DecorationLayer::placeCandy(const std::string& picture, eng::Vec2 world) {
  eng::Node* container = node("eatContainer");
  if (!container) return;
  stopPrompt();
  playVoice();
  eng::Sprite* candy = eng::Sprite::create(picture);
  if (!candy) {
    ENG_LOGW("DecorationLayer: no candy picture %s", picture.c_str());
    return;
  }
  candy->setPosition(container->convertToNodeSpace(world));
  SoundPlayer::getInstance()->playEffect(kTapSound);
  candy->setRotation(float(std::rand() % 360));
  candy->setName("candydec");
  container->addChild(candy);
  const float f = 0.6f + 0.1f * float(std::rand() % 3);
  const float containerScale = container->getScale() == 0 ? 1.f : container->getScale();
  candy->setScale(0);
  candy->runAction(eng::scaleTo(kCandyGrow, f * 0.8f / containerScale));
}

void DecorationLayer::chooseSprinkle(const std::vector<std::string>& pictures) {
  if (!sprinkle_) {
    eng::Node* container = node("eatContainer");
    if (!container) return;
    showTouchPrompt();
    AddSprinkle* tool = AddSprinkle::create();
    if (!tool) return;
    tool->tapCallback = [this](eng::Touch*) {
      stopPrompt();
      SoundPlayer::getInstance()->playEffect(kSprinkleSound);
    };
    tool->setSwallowTouches(true);
    tool->setName("sprinkledec");
    container->addChild(tool);
    eng::Node* area = node("spinkleTemp");
    const bool wasVisible = area && area->isVisible();
    if (area) area->setVisible(true);
    tool->caculatePos();
    if (area) area->setVisible(wasVisible);
    sprinkle_ = tool;
  }
  sprinkle_->setSprinklePath(pictures);
  sprinkle_->setEnable(true);
}

void DecorationLayer::flyExtra(Orla::EventSprite* item, const std::string& picture) {
  eng::Node* slot = node("extrasDec");
  eng::Sprite* flyer = eng::Sprite::create(picture);
  if (!item || !slot || !flyer) {
    ENG_LOGW("DecorationLayer: the extra cannot fly (%s)", picture.c_str());
    return;
  }
  setInput(false);
  // The item flies inside its box.
  int z = -1;
  for (const char* name : {"box", "boxUp"}) {
    auto* source = dynamic_cast<eng::Sprite*>(node(name));
    eng::Sprite* part = source && source->getSpriteFrame() ? eng::Sprite::createWithSpriteFrame(source->getSpriteFrame()) : nullptr;
    if (part) {
      part->setPosition(centreOf(flyer));
      flyer->addChild(part, z);
    }
    z += 2;
  }
  flyer->setPosition(convertToNodeSpace(worldCentre(item)));
  addChild(flyer);
  flyer->setScale(kFlyStartScale);
  flyer->runAction(eng::scaleTo(kFlyTime, 1));
  eng::Ptr<eng::Sprite> keep(flyer);
  flyer->runAction(eng::sequence({eng::jumpTo(kFlyTime, convertToNodeSpace(worldCentre(slot)), kSlotHeight, 1), eng::call([this, keep] {
    if (keep->getParent()) addParicle(keep->getParent()->convertToWorldSpace(keep->getPosition()));
    if (eng::Node* extras = node("extrasDec")) {
      extras->setVisible(true);
      FoodData::eraseDecoration("extras");
      FoodData::addDecoration("extras", extras);
      if (studioLayer_) studioLayer_->changeNode("extrasDec", keep->getSpriteFrame());
    }
    keep->removeFromParent();
    if (eng::Node* box = node("box")) box->setVisible(true);
    setInput(true);
  })}));
}

void DecorationLayer::flyPlate(Orla::EventSprite* item, const std::vector<std::string>& pictures) {
  eng::Node* slot = node("plateDec");
  eng::Node* temp = node("plateDecTemp");
  eng::Sprite* flyer = eng::Sprite::create(pictures.front());
  if (!item || !slot || !temp || !flyer) {
    ENG_LOGW("DecorationLayer: the plate cannot fly (%s)", pictures.front().c_str());
    return;
  }
  setInput(false);
  flyer->setPosition(temp->convertToNodeSpace(worldCentre(item)));
  temp->addChild(flyer);
  flyer->setScale(kFlyStartScale);
  flyer->runAction(eng::scaleTo(kFlyTime, 1));
  eng::Ptr<eng::Sprite> keep(flyer);
  flyer->runAction(eng::sequence({eng::jumpTo(kFlyTime, temp->convertToNodeSpace(worldCentre(slot)), kSlotHeight, 1), eng::call([this, keep] {
    if (keep->getParent()) addParicle(keep->getParent()->convertToWorldSpace(keep->getPosition()));
    if (eng::Node* plate = node("plateDec")) {
      plate->setVisible(true);
      FoodData::eraseDecoration("plate");
      FoodData::addDecoration("plate", plate);
      if (studioLayer_) studioLayer_->changeNode("plateDec", keep->getSpriteFrame());
    }
    keep->removeFromParent();
    setInput(true);
  })}));
  // The plate's front part changes at once; a plate without one leaves none.
  eng::Node* up = node("plateUp");
  if (up) up->setVisible(false);
  FoodData::eraseDecoration("plateUp");
  if (up && pictures.size() > 1 && studioLayer_) {
    studioLayer_->changeNode("plateUp", pictures[1]);
    up->setVisible(true);
    FoodData::addDecoration("plateUp", up);
  }
}

void DecorationLayer::flyFruit(Orla::EventSprite* item, const std::string& picture) {
  eng::Sprite* piece = eng::Sprite::create(picture);
  if (!item || !piece || !studioLayer_ || !node("fruitPos")) {
    ENG_LOGW("DecorationLayer: the fruit cannot fly (%s)", picture.c_str());
    return;
  }
  setInput(false);
  piece->setName("fruitdec");
  piece->setPosition(convertToNodeSpace(worldCentre(item)));
  addChild(piece);
  piece->setScale(kFlyStartScale);
  piece->runAction(eng::scaleTo(kFlyTime, 1));
  // Each piece lands a little apart from the others; x is drawn first.
  const float dx = float(-50 + std::rand() % 50);
  const float dy = float(-15 + std::rand() % 50);
  const eng::Vec2 target = studioLayer_->getPosinWord("fruitPos") + eng::Vec2(dx, dy);
  eng::Ptr<eng::Sprite> keep(piece);
  piece->runAction(eng::sequence({eng::jumpTo(kFlyTime, convertToNodeSpace(target), kFruitHeight, 1), eng::call([this, keep] {
    setInput(true);
    eng::Vec2 world = keep->getParent() ? keep->getParent()->convertToWorldSpace(keep->getPosition()) : keep->getPosition();
    addParicle(world);
    eng::Node* container = node("eatContainer");
    if (!container) return;
    keep->removeFromParent(false);
    container->addChild(keep.get());
    keep->setPosition(container->convertToNodeSpace(world));
  })}));
}

void DecorationLayer::showTouchPrompt() {
  eng::Node* down = node("down");
  if (prompt_ && down && prompt_->getParent() && studioLayer_) {
    prompt_->setPosition(prompt_->getParent()->convertToNodeSpace(studioLayer_->getPosinWord("down")));
    prompt_->stopAllActions();
    prompt_->runAction(ActionHelper::createUpDownPrompt());
    prompt_->setVisible(true);
  }
  if (!down) return;
  down->stopAllActions();
  down->setScale(0);
  down->setVisible(true);
  down->runAction(eng::repeatForever(eng::sequence(
      {eng::delay(0.3f), eng::scaleTo(0.5f, 1), eng::delay(0.1f), eng::call([d = down] { d->setScale(0.3f); })})));
}

void DecorationLayer::stopPrompt() {
  BaseDecorationLayer::stopPrompt();
  if (eng::Node* down = node("down")) {
    down->stopAllActions();
    down->setVisible(false);
  }
}

void DecorationLayer::playVoice() {
  if (voiceCount_ % kVoiceEvery == 0) {
    voiceCount_ = 0;
    SoundPlayer::getInstance()->playEffect(std::rand() % 2 ? kYummyVoice : kTastyVoice);
  }
  ++voiceCount_;
}

void DecorationLayer::addParicle(eng::Vec2 position) {
  SoundPlayer::getInstance()->playEffect(kSparkleSound);
  eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkle);
  if (!sparkle) return;
  sparkle->setBlendFunc({eng::BlendFactor::OneMinusSrcAlpha, eng::BlendFactor::OneMinusSrcAlpha});
  sparkle->setPosition(convertToNodeSpace(position));
  sparkle->setAutoRemoveOnFinish(true);
  addChild(sparkle, kSparkleZOrder);
}

bool DecorationLayer::saveTrayPicture() {
  eng::Node* tray = node("eatContainer");
  if (!tray) {
    ENG_LOGW("DecorationLayer: no eatContainer; no tray picture");
    return false;
  }
  eng::TextureCache::get().removeByKey(eng::FileUtils::get().getWritablePath() + kTrayPicture);
  const eng::Size size = tray->getContentSize();
  eng::Ptr<eng::RenderTarget> target(eng::RenderTarget::create(int(size.width + 2 * kPictureMargin), int(size.height + 2 * kPictureMargin)));
  if (!target) return false;
  const eng::Vec2 position = tray->getPosition();
  const eng::Vec2 anchor = tray->getAnchorPoint();
  tray->setAnchorPoint({0, 0});
  tray->setPosition({kPictureMargin, kPictureMargin});
  target->beginWithClear(0, 0, 0, 0);
  target->drawNode(tray);
  target->end();
  tray->setAnchorPoint(anchor);
  tray->setPosition(position);
  const bool saved = target->saveToFile(kTrayPicture);
  if (!saved) ENG_LOGW("DecorationLayer: %s could not be saved", kTrayPicture);
  return saved;
}

void DecorationLayer::touchEnd(eng::Widget* widget) {
  BaseDecorationLayer::touchEnd(widget);
  if (!widget || widget->getName() != "btn_next") return;
  if (studioLayer_) studioLayer_->setIsChange(true);
  saveTrayPicture();
  eng::Ptr<DecorationLayer> self(this);
  AdLoadingLayerBase::loadingDoneCallback = [self] { self->openEating(); };
  if (!Vex_adLoadingLayer::openGate()) {
    // A full-screen advert is showing already; nothing opens, so no continuation is left behind.
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
  }
  firstEntry_ = false;
}

void DecorationLayer::openEating() {
  eng::Engine::get().popToRootScene();
  AdLoadingLayerBase::loadingDoneCallback = nullptr;
  auto* eat = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kEatScreen));
  if (!eat) {
    ENG_LOGW("DecorationLayer: no screen %s", kEatScreen);
    return;
  }
  MainScene::pushScreen(eat, kFadeSeconds);
}

void DecorationLayer::reset() {
  SoundPlayer::getInstance()->playEffect(kResetSound);
  MainScene::replaceScreen(DecorationLayer::create(), MainScene::Transition::None, 0);
}
