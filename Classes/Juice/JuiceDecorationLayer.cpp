#include "JuiceDecorationLayer.h"

#include <cstdlib>

#include "ActionHelper.h"
#include "AddSprinkle.h"
#include "AdLoadingLayerBase.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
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
#include "render/clipping_node.h"
#include "render/sprite.h"
#include "ui/check_box.h"
#include "ui/scroll_panel.h"

DYN_IMPLEMENT_CLASS(JuiceDecorationLayer)
REGIST_SCREEN(JuiceDecorationLayer)

namespace {

const char* const kTapComponent = "TouchNodeComponent";

eng::Vec2 worldCentre(eng::Node* node) { return node->convertToWorldSpace(node->getContentSize().toVec2() * 0.5f); }

bool isSlot(const std::string& category) { return category == "cup" || category == "straw" || category == "fruit"; }

}  // namespace

JuiceDecorationLayer* JuiceDecorationLayer::create() { return dynamic_cast<JuiceDecorationLayer*>(createObject()); }

eng::Scene* JuiceDecorationLayer::createScene() { return MainScene::sceneWith(create()); }

eng::Node* JuiceDecorationLayer::node(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

void JuiceDecorationLayer::setInput(bool on) {
  eng::Engine::get().eventDispatcher().setEnabled(on);
  inputOff_ = !on;
}

bool JuiceDecorationLayer::init() {
  if (!BaseStepLayer::init()) return false;
  if (eng::Sprite* ring = eng::Sprite::create(kHighlight)) {
    ring->setName("select_marker");
    setSelectMarker(ring);
  }
  // A new decoration screen always starts with an undecorated glass.
  JuiceFoodData::clearDecoration();
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("JuiceDecorationLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  eng::Node* container = node("eatContainer");
  if (eng::Node* finger = node("finger")) {
    if (prompt_ && prompt_->getParent() == this) prompt_->removeFromParent();  // the hand made by the base
    prompt_ = finger;
  }

  if (eng::Node* iconBg = node("icon_bg")) {
    Orla::MyScollView* strip = Orla::MyScollView::create(iconBg->getContentSize().width - kStripWidthInset, kStripHeight);
    if (strip) {
      strip->setDirection(eng::ScrollArea::Direction::Horizontal);
      strip->setAnchorPoint({0.5f, 0.5f});
      strip->setPosition(iconBg->getContentSize().toVec2() * 0.5f);
      strip->setMarginLeft(kStripMargin);
      strip->setSpace(kStripSpace);
      iconBg->addChild(strip);
      itemList_ = strip;
    }
  } else {
    ENG_LOGW("JuiceDecorationLayer: no icon_bg in %s", kSceneFile);
  }

  // The shadow fades in under the holder once it has arrived.
  if (eng::Node* shadow = node("cupDown_shadow")) shadow->setOpacity(0);
  eng::Node* categories = node("ScrollView");
  if (auto* panel = dynamic_cast<eng::ScrollPanel*>(categories)) panel->setScrollBarOpacity(0);
  for (const char* name : {"btn_next", "btn_reset", "fruitDec", "icon_bg", "cupDown", "strawDec", "cupDec", "decBg"})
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

  std::vector<std::string> inCup = JuiceFoodData::getInCupPath();
  const std::string glassPicture = inCup.empty() ? std::string() : inCup.front();
  if (!glassPicture.empty()) studioLayer_->changeNode("ice0", glassPicture);
  eng::Sprite* stencil = glassPicture.empty() ? nullptr : eng::Sprite::create(glassPicture);
  if (container && stencil) {
    eng::Vec2 centre = container->getContentSize().toVec2() * 0.5f;
    stencil->setPosition(centre);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    eng::Sprite* glass = eng::Sprite::create(glassPicture);
    eng::Sprite* area = eng::Sprite::create(glassPicture);
    if (clip && glass && area) {
      clip->setAlphaThreshold(0.01f);
      container->addChild(clip);
      glass->setPosition(centre);
      clip->addChild(glass);
      glass_ = glass;
      area->setName("spinkleTemp");
      area->setPosition(centre);
      area->setVisible(false);
      glass->addChild(area);
    }
  } else {
    ENG_LOGW("JuiceDecorationLayer: no glass (%s) or no eatContainer", glassPicture.c_str());
  }
  return true;
}

void JuiceDecorationLayer::onEnterTransitionDidFinish() {
  BaseDecorationLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  if (eng::Node* categories = node("ScrollView")) boxes_.setContainer(categories);
  if (!firstEntry_) {
    if (eng::Node* next = node("btn_next")) next->setVisible(true);
    return;
  }
  setInput(false);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  if (eng::Node* holder = node("cupDown")) {
    ActionHelper::showBezier(holder, holder->getPosition(), ActionHelper::Left, [this] {
      if (eng::Node* shadow = node("cupDown_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
    }, kHolderIn);
    holder->setVisible(true);
  }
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

void JuiceDecorationLayer::popCategories() {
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

void JuiceDecorationLayer::onExit() {
  // The input is global: a screen leaving in the middle of a flight must not take it along.
  if (inputOff_) setInput(true);
  BaseDecorationLayer::onExit();
}

void JuiceDecorationLayer::select(eng::CheckBox*, int index) {
  SoundPlayer::getInstance()->playEffect(kSelectSound);
  if (eng::Node* iconBg = node("icon_bg")) iconBg->setVisible(true);
  creatIcon(index);
  showCatagore();
  disarmGlass();
  if (currentCatagore_ != "sprinkle" && sprinkle_) {
    sprinkle_->setEnable(false);
    sprinkle_.reset();  // what it drew stays on the glass
  }
}

void JuiceDecorationLayer::unSelect(eng::CheckBox*, int) {
  hideCatagore();
  disarmGlass();
  if (sprinkle_) sprinkle_->setEnable(false);
  stopPrompt();
}

void JuiceDecorationLayer::disarmGlass() {
  if (eng::Node* container = node("eatContainer")) container->removeComponent(kTapComponent);
}

Orla::MyBaseAdapter* JuiceDecorationLayer::createAdapter(const std::string& category) {
  return Orla::MyBaseAdapter::create(JuiceFoodData::getIconPath(category));
}

void JuiceDecorationLayer::removeNamed(const std::string& name) {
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

void JuiceDecorationLayer::freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView*) {
  const std::string category = currentCatagore_;
  if (index == 0) {
    if (isSlot(category)) {
      if (eng::Node* slot = node(category + "Dec")) slot->setVisible(false);
      JuiceFoodData::eraseDecoration(category);
    } else if (category == "sprinkle") {
      sprinkle_.reset();
    }
    stopPrompt();
    removeNamed(category + "dec");
    SoundPlayer::getInstance()->playEffect(kResetSound);
    return;
  }
  std::vector<std::string> pictures = JuiceFoodData::getDecorationPath(category, int(index) - 1);
  SoundPlayer::getInstance()->playEffect(kChooseSound);
  stopPrompt();
  if (pictures.empty()) {
    ENG_LOGW("JuiceDecorationLayer: no pictures for %s %u", category.c_str(), index);
    return;
  }
  if (category == "candy") armCandy(pictures);
  else if (category == "sprinkle") chooseSprinkle(pictures);
  else if (category == "straw") flyStraw(item, pictures.front());
  else if (category == "cup") flyToSlot(item, pictures.front(), category, kCupHeight);
  else if (category == "fruit") flyToSlot(item, pictures.front(), category, kFruitHeight);
}

void JuiceDecorationLayer::armCandy(const std::vector<std::string>& pictures) {
  eng::Node* container = node("eatContainer");
  if (!container || !glass_) return;
  showTouchPrompt();
  container->removeComponent(kTapComponent);
  TouchNodeComponent* tap = dynCreate<TouchNodeComponent>();
  if (!tap) return;
  tap->setSwallowTouches(true);
  const std::string picture = pictures.front();
  tap->addListners(ComponentEvents::kTouchEnd, [this, picture](VexComponent*, OperateListner* l) {
    placeCandy(picture, l->data.value<eng::Vec2>());
  });
  container->addComponent(tap);
}

void JuiceDecorationLayer::placeCandy(const std::string& picture, eng::Vec2 world) {
  eng::Node* container = node("eatContainer");
  if (!container || !glass_) return;
  stopPrompt();
  playVoice();
  eng::Sprite* candy = eng::Sprite::create(picture);
  if (!candy) {
    ENG_LOGW("JuiceDecorationLayer: no candy picture %s", picture.c_str());
    return;
  }
  candy->setPosition(container->convertToNodeSpace(world));
  SoundPlayer::getInstance()->playEffect(kTapSound);
  candy->setRotation(float(std::rand() % 360));
  candy->setName("candydec");
  glass_->addChild(candy);
  const float f = 0.6f + 0.1f * float(std::rand() % 3);
  const float containerScale = container->getScale() == 0 ? 1.f : container->getScale();
  candy->setScale(0);
  candy->runAction(eng::scaleTo(kCandyGrow, f * 0.8f / containerScale));
}

void JuiceDecorationLayer::chooseSprinkle(const std::vector<std::string>& pictures) {
  if (!sprinkle_) {
    if (!glass_) return;
    showTouchPrompt();
    AddSprinkle* tool = AddSprinkle::create();
    if (!tool) return;
    tool->tapCallback = [this](eng::Touch*) {
      stopPrompt();
      SoundPlayer::getInstance()->playEffect(kSprinkleSound);
    };
    tool->setSwallowTouches(true);
    tool->setName("sprinkledec");
    glass_->addChild(tool);
    eng::Node* area = glass_->getChildByName("spinkleTemp");
    if (area) area->setVisible(true);
    tool->caculatePos();
    if (area) area->setVisible(false);
    sprinkle_ = tool;
  }
  sprinkle_->setSprinklePath(pictures);
  sprinkle_->setEnable(true);
}

void JuiceDecorationLayer::flyStraw(Orla::EventSprite* item, const std::string& picture) {
  eng::Node* ui = node("strawUILayer");
  eng::Node* temp = node("strawTempLayer");
  eng::Node* slot = node("strawDec");
  eng::Sprite* straw = eng::Sprite::create(picture);
  if (!item || !ui || !temp || !slot || !straw) {
    ENG_LOGW("JuiceDecorationLayer: the straw cannot fly (%s)", picture.c_str());
    return;
  }
  setInput(false);
  straw->setPosition(ui->convertToNodeSpace(item->convertToWorldSpace(straw->getContentSize().toVec2() * 0.5f)));
  ui->addChild(straw);
  straw->setScale(kFlyStartScale);
  straw->runAction(eng::scaleTo(kStrawGrow, 1));
  eng::Ptr<eng::Sprite> keep(straw);
  eng::Ptr<eng::Node> keepTemp(temp);
  ActionHelper::delayFunc(kStrawHandOver, this, [keep, keepTemp] {
    if (!keep->getParent()) return;
    // Re-parented keeping its place on screen; its running actions go with it.
    eng::Vec2 world = keep->getParent()->convertToWorldSpace(keep->getPosition());
    keep->removeFromParent(false);
    keepTemp->addChild(keep.get());
    keep->setPosition(keepTemp->convertToNodeSpace(world));
  });
  eng::Vec2 target = ui->convertToNodeSpace(slot->getParent() ? slot->getParent()->convertToWorldSpace(slot->getPosition()) : slot->getPosition());
  straw->runAction(eng::sequence({eng::jumpTo(kStrawJump, target, kStrawHeight, 1), eng::call([this, keep] { landed(keep.get(), "straw"); })}));
}

void JuiceDecorationLayer::flyToSlot(Orla::EventSprite* item, const std::string& picture, const std::string& category,
                                     float height) {
  eng::Node* slot = node(category + "Dec");
  eng::Sprite* flyer = eng::Sprite::create(picture);
  if (!item || !slot || !flyer) {
    ENG_LOGW("JuiceDecorationLayer: the %s cannot fly (%s)", category.c_str(), picture.c_str());
    return;
  }
  setInput(false);
  if (category == "cup") {
    // The sleeve flies with the glass pictures inside it.
    eng::Vec2 centre = flyer->getContentSize().toVec2() * 0.5f;
    int z = -2;
    for (const char* name : {"cupDown", "cupUp"}) {
      auto* source = dynamic_cast<eng::Sprite*>(node(name));
      eng::Sprite* inside = source ? eng::Sprite::createWithSpriteFrame(source->getSpriteFrame()) : nullptr;
      if (inside) {
        inside->setPosition(centre);
        flyer->addChild(inside, z);
      }
      ++z;
    }
  }
  flyer->setPosition(convertToNodeSpace(worldCentre(item)));
  addChild(flyer);
  flyer->setScale(kFlyStartScale);
  flyer->runAction(eng::scaleTo(kFlyTime, 1));
  eng::Ptr<eng::Sprite> keep(flyer);
  flyer->runAction(eng::sequence({eng::jumpTo(kFlyTime, convertToNodeSpace(worldCentre(slot)), height, 1),
                                  eng::call([this, keep, category] { landed(keep.get(), category); })}));
}

void JuiceDecorationLayer::landed(eng::Sprite* flyer, const std::string& category) {
  eng::Ptr<eng::Sprite> keep(flyer);
  if (flyer->getParent()) addParicle(flyer->getParent()->convertToWorldSpace(flyer->getPosition()));
  const std::string slotName = category + "Dec";
  if (eng::Node* slot = node(slotName)) {
    slot->setVisible(true);
    JuiceFoodData::eraseDecoration(category);
    JuiceFoodData::addDecoration(category, slot);
    if (studioLayer_) studioLayer_->changeNode(slotName, flyer->getSpriteFrame());
  }
  flyer->removeFromParent();
  setInput(true);
}

void JuiceDecorationLayer::showTouchPrompt() {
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

void JuiceDecorationLayer::stopPrompt() {
  BaseDecorationLayer::stopPrompt();
  if (eng::Node* down = node("down")) {
    down->stopAllActions();
    down->setVisible(false);
  }
}

void JuiceDecorationLayer::playVoice() {
  if (voiceCount_ % kVoiceEvery == 0) {
    voiceCount_ = 0;
    SoundPlayer::getInstance()->playEffect(std::rand() % 2 ? kYummyVoice : kTastyVoice);
  }
  ++voiceCount_;
}

void JuiceDecorationLayer::addParicle(eng::Vec2 position) {
  SoundPlayer::getInstance()->playEffect(kSparkleSound);
  eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkle);
  if (!sparkle) return;
  sparkle->setBlendFunc({eng::BlendFactor::OneMinusSrcAlpha, eng::BlendFactor::OneMinusSrcAlpha});
  sparkle->setPosition(convertToNodeSpace(position));
  sparkle->setAutoRemoveOnFinish(true);
  addChild(sparkle, kSparkleZOrder);
}

void JuiceDecorationLayer::touchEnd(eng::Widget* widget) {
  BaseDecorationLayer::touchEnd(widget);
  if (!widget || widget->getName() != "btn_next") return;
  if (studioLayer_) studioLayer_->setIsChange(true);
  eng::Ptr<JuiceDecorationLayer> self(this);
  // Kept even while a full-screen advert shows: the gate of that advert runs it when it is done.
  AdLoadingLayerBase::loadingDoneCallback = [self] { self->openEating(); };
  Vex_adLoadingLayer::openGate();
  firstEntry_ = false;
}

void JuiceDecorationLayer::openEating() {
  AdLoadingLayerBase::loadingDoneCallback = nullptr;
  auto* eat = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kEatScreen));
  if (!eat) {
    ENG_LOGW("JuiceDecorationLayer: no screen %s", kEatScreen);
    return;
  }
  MainScene::pushScreen(eat, kFadeSeconds);
}

void JuiceDecorationLayer::reset() {
  SoundPlayer::getInstance()->playEffect(kResetSound);
  MainScene::replaceScreen(JuiceDecorationLayer::create(), MainScene::Transition::None, 0);
}
