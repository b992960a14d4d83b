/*
 * Lets the player dress the poured glass and hands the result to the eating screen. init() loads
 * the scene, hides what enters later and lays a clipped, invisible copy of the glass over the
 * sleeve to carry candies. A chosen sleeve, straw or fruit slice goes from placeChoice() to
 * flyStraw() or flyToSlot() and ends in landed(), which fills the slot and stores it in
 * JuiceFoodData. Input is held from take-off until landed() frees it. touchEnd() parks
 * openEating() as the advert callback before it opens the gate.
 */
#include "Juice/JuiceDecorationLayer.h"

#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "render/clipping_node.h"
#include "render/sprite.h"
#include "ui/check_box.h"
#include "ui/scroll_panel.h"

DYN_IMPLEMENT_CLASS(JuiceDecorationLayer)
REGIST_SCREEN(JuiceDecorationLayer)

namespace {

// These categories end as one picture in a scene node called category + "Dec", so "cup" belongs to
// "cupDec". For other categories clearCategory() has no slot to hide and returns early.
bool isSlot(const std::string& category) {
  return category == "cup" || category == "straw" || category == "fruit";
}

}  // namespace

JuiceDecorationLayer* JuiceDecorationLayer::create() {
  return dynamic_cast<JuiceDecorationLayer*>(createObject());
}

eng::Scene* JuiceDecorationLayer::createScene() { return MainScene::sceneWith(create()); }

// Fails only when the base class fails. If the scene file is missing it still returns true, but
// without strip, glass or hint, so later methods check glass_, hint_ and each node for null.
bool JuiceDecorationLayer::init() {
  if (!BaseStepLayer::init()) return false;
  if (eng::Sprite* ring = eng::Sprite::create(kHighlight)) setSelectMarker(ring);
  // A new decoration screen always starts with an undecorated glass.
  JuiceFoodData::clearDecoration();
  candyTools_ = true;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("JuiceDecorationLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  eng::Node* container = node("eatContainer");
  setUpStripAndPrompt(kStripHeight, kStripWidthInset);

  // The shadow fades in under the holder once it has arrived.
  if (eng::Node* shadow = node("cupDown_shadow")) shadow->setOpacity(0);
  // The three "Dec" slots stay hidden until landed() fills them, and "cupDown" until its entrance
  // starts in onEnterTransitionDidFinish().
  for (const char* name :
       {"btn_next", "btn_reset", "fruitDec", "icon_bg", "cupDown", "strawDec", "cupDec", "decBg"})
    if (eng::Node* n = node(name)) n->setVisible(false);
  collectCategories();
  useCategoryBoxes();

  // Only the first picture counts here. An empty list gives an empty name, which skips both the
  // "ice0" change and the stencil and ends in the warning below.
  std::vector<std::string> inCup = JuiceFoodData::getInCupPath();
  const std::string glassPicture = inCup.empty() ? std::string() : inCup.front();
  if (!glassPicture.empty()) studioLayer_->changeNode("ice0", glassPicture);
  eng::Sprite* stencil = glassPicture.empty() ? nullptr : eng::Sprite::create(glassPicture);
  if (container && stencil) {
    eng::Vec2 centre = container->getContentSize().toVec2() * 0.5f;
    stencil->setPosition(centre);
    // The same picture is loaded three times: as the stencil that cuts the outline, as the parent
    // of the candies, and as the hidden "spinkleTemp" area.
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    eng::Sprite* glass = eng::Sprite::create(glassPicture);
    eng::Sprite* area = eng::Sprite::create(glassPicture);
    if (clip && glass && area) {
      clip->setAlphaThreshold(0.01f);
      container->addChild(clip);
      glass->setPosition(centre);
      // The container lies over the sleeve, so candies and sprinkles show on it; "ice0" below the
      // sleeve already draws the glass, so its copy here only carries them.
      glass->setCascadeOpacityEnabled(false);
      glass->setOpacity(0);
      clip->addChild(glass);
      // Set only when the clip and both sprites exist; otherwise candyParent() returns null.
      glass_ = glass;
      area->setName("spinkleTemp");
      area->setPosition(centre);
      area->setVisible(false);
      glass->addChild(area);
    }
  } else {
    ENG_LOGW("JuiceDecorationLayer: no glass (%s) or no eatContainer", glassPicture.c_str());
  }
  hint_ = IdleHint::create(IdleHint::Kind::Hold);
  if (hint_) addChild(hint_.get());
  return true;
}

// The entrance belongs to the first arrival. On a return from the eating screen the holder is
// already in place, so nothing beyond the base class's work is done.
void JuiceDecorationLayer::onEnterTransitionDidFinish() {
  BaseDecorationLayer::onEnterTransitionDidFinish();
  if (!firstArrival()) return;
  if (eng::Node* holder = node("cupDown")) {
    ActionHelper::showBezier(
        holder, holder->getPosition(), ActionHelper::Left,
        [this] {
          // Looked up when the callback runs, so no pointer to the shadow is held during the
          // flight.
          if (eng::Node* shadow = node("cupDown_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
        },
        kHolderIn);
    holder->setVisible(true);
  }
  bringInControls();
}

// What is added under this node is cut to the glass outline, because the glass itself is a child
// of the clipping node.
eng::Node* JuiceDecorationLayer::candyParent() const { return glass_.get(); }

// The hint points at the first collected category, in world coordinates because that box and the
// hint have different parents. Without categories it is not started.
void JuiceDecorationLayer::controlsIn() {
  if (!hint_ || catagores_.empty()) return;
  eng::Node* first = node(catagores_.front());
  if (first) hint_->wait(NodeTreeHelper::getWorldCentre(first));
}

void JuiceDecorationLayer::select(eng::CheckBox* box, int index) {
  if (hint_) hint_->stop();  // the child has found the categories
  BaseDecorationLayer::select(box, index);
}

Orla::MyBaseAdapter* JuiceDecorationLayer::createAdapter(const std::string& category) {
  return Orla::MyBaseAdapter::create(JuiceFoodData::getIconPath(category));
}

std::vector<std::string> JuiceDecorationLayer::decorationPictures(const std::string& category, int index) {
  return JuiceFoodData::getDecorationPath(category, index);
}

// Hiding the slot and erasing the stored choice belong together: with only the first, the eating
// screen would still show the decoration.
void JuiceDecorationLayer::clearCategory(const std::string& category) {
  if (!isSlot(category)) return;
  if (eng::Node* slot = node(category + "Dec")) slot->setVisible(false);
  JuiceFoodData::eraseDecoration(category);
}

// The list must hold at least one picture, since front() on an empty vector is undefined. A
// category other than these three starts no flight and leaves input free.
void JuiceDecorationLayer::placeChoice(Orla::EventSprite* item, const std::string& category,
                                       const std::vector<std::string>& pictures) {
  if (category == "straw")
    flyStraw(item, pictures.front());
  else if (category == "cup")
    flyToSlot(item, pictures.front(), category, kCupHeight);
  else if (category == "fruit")
    flyToSlot(item, pictures.front(), category, kFruitHeight);
}

// The straw changes layers on its way: it takes off in "strawUILayer" and 0.9 seconds into the
// 1.4-second jump moves to "strawTempLayer", so the last 0.5 seconds are drawn at that layer's
// depth.
void JuiceDecorationLayer::flyStraw(Orla::EventSprite* item, const std::string& picture) {
  eng::Node* ui = node("strawUILayer");
  eng::Node* temp = node("strawTempLayer");
  eng::Node* slot = node("strawDec");
  eng::Sprite* straw = eng::Sprite::create(picture);
  if (!item || !ui || !temp || !slot || !straw) {
    ENG_LOGW("JuiceDecorationLayer: the straw cannot fly (%s)", picture.c_str());
    return;
  }
  // Taken only after every piece is known to exist. A return above this line must not hold input,
  // because landed(), which releases it, would not be reached.
  holdInput(true);
  straw->setPosition(
      ui->convertToNodeSpace(item->convertToWorldSpace(straw->getContentSize().toVec2() * 0.5f)));
  ui->addChild(straw);
  // Growth and jump both last 1.4 seconds, so the straw reaches full size just as it lands.
  straw->setScale(kFlyStartScale);
  straw->runAction(eng::scaleTo(kStrawGrow, 1));
  // These references keep both nodes alive until the delayed call. The straw also needs one in the
  // moment between leaving its old parent and joining the new one.
  eng::Ptr<eng::Sprite> keep(straw);
  eng::Ptr<eng::Node> keepTemp(temp);
  ActionHelper::delayFunc(kStrawHandOver, this, [keep, keepTemp] {
    // Without a parent the straw has already left the scene, and adding it again would bring it
    // back.
    if (!keep->getParent()) return;
    // Re-parented keeping its place on screen; its running actions go with it.
    eng::Vec2 world = NodeTreeHelper::getWorldPosition(keep.get());
    keep->removeFromParent(false);
    keepTemp->addChild(keep.get());
    keep->setPosition(keepTemp->convertToNodeSpace(world));
  });
  eng::Vec2 target = ui->convertToNodeSpace(NodeTreeHelper::getWorldPosition(slot));
  straw->runAction(eng::sequence({eng::jumpTo(kStrawJump, target, kStrawHeight, 1),
                                  eng::call([this, keep] { landed(keep.get(), "straw"); })}));
}

void JuiceDecorationLayer::flyToSlot(Orla::EventSprite* item, const std::string& picture,
                                     const std::string& category, float height) {
  eng::Node* slot = node(category + "Dec");
  eng::Sprite* flyer = eng::Sprite::create(picture);
  if (!item || !slot || !flyer) {
    ENG_LOGW("JuiceDecorationLayer: the %s cannot fly (%s)", category.c_str(), picture.c_str());
    return;
  }
  holdInput(true);
  if (category == "cup") {
    // The sleeve flies with the glass pictures inside it.
    eng::Vec2 centre = flyer->getContentSize().toVec2() * 0.5f;
    // "cupDown" gets z -2 and "cupUp" -1, so both are drawn behind the sleeve's own picture. The
    // counter also advances past a missing node, which keeps "cupUp" at -1.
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
  // Start and target are both converted to this layer's space, because the item and the slot sit
  // under different parents.
  flyer->setPosition(convertToNodeSpace(NodeTreeHelper::getWorldCentre(item)));
  addChild(flyer);
  flyer->setScale(kFlyStartScale);
  flyer->runAction(eng::scaleTo(kFlyTime, 1));
  eng::Ptr<eng::Sprite> keep(flyer);
  flyer->runAction(eng::sequence(
      {eng::jumpTo(kFlyTime, convertToNodeSpace(NodeTreeHelper::getWorldCentre(slot)), height, 1),
       eng::call([this, keep, category] { landed(keep.get(), category); })}));
}

// Ends every flight. Input is released even when the slot is missing, otherwise the screen would
// stay locked.
void JuiceDecorationLayer::landed(eng::Sprite* flyer, const std::string& category) {
  eng::Ptr<eng::Sprite> keep(flyer);
  if (flyer->getParent()) addParicle(NodeTreeHelper::getWorldPosition(flyer));
  const std::string slotName = category + "Dec";
  if (eng::Node* slot = node(slotName)) {
    slot->setVisible(true);
    // The old entry is erased first so that each category holds one choice: picking a second straw
    // replaces the first. The eating screen reads only the front entry.
    JuiceFoodData::eraseDecoration(category);
    JuiceFoodData::addDecoration(category, slot);
    if (studioLayer_) studioLayer_->changeNode(slotName, flyer->getSpriteFrame());
  }
  flyer->removeFromParent();
  holdInput(false);
}

// The base class sees every button; only "btn_next" goes on from here.
void JuiceDecorationLayer::touchEnd(eng::Widget* widget) {
  BaseDecorationLayer::touchEnd(widget);
  if (!widget || widget->getName() != "btn_next") return;
  if (studioLayer_) studioLayer_->setIsChange(true);
  // The stored callback holds this reference, so the layer outlives the advert however long that
  // takes.
  eng::Ptr<JuiceDecorationLayer> self(this);
  // Kept even while a full-screen advert shows: the gate of that advert runs it when it is done.
  AdLoadingLayerBase::loadingDoneCallback = [self] { self->openEating(); };
  Vex_adLoadingLayer::openGate();
  // The eating screen is pushed on top, so this same layer is entered again later and must not
  // count as new then.
  firstEntry_ = false;
}

void JuiceDecorationLayer::openEating() { pushEatScreen(kEatScreen, kFadeSeconds); }

// Nothing is undone piece by piece. The replacement layer's init() clears the stored decorations,
// and the old layer goes with its candies.
void JuiceDecorationLayer::reset() {
  SoundPlayer::getInstance()->playEffect(kResetSound);
  MainScene::replaceScreen(JuiceDecorationLayer::create(), MainScene::Transition::None, 0);
}
