/*
 * Sets the finished dishes out on a tray, lets each picked decoration fly to its place, and
 * renders the result to a picture before eating begins. On the first arrival the holders in the
 * scene are filled from what the salad, sandwich and juice steps left behind. A pick then runs
 * through placeChoice into one of three flights, which hold input, animate a temporary sprite and
 * finish the work in a landing callback. Plate and extra end up as new pictures on fixed scene
 * nodes and as entries in FoodData, while fruit pieces stay as sprites inside the tray node.
 * Pressing Next draws that node to a file, then goes through the advert gate to openEating.
 */
#include "Tray/DecorationLayer.h"

#include <cstdlib>

#include "FoodData.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "Tray/DishPicture.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "platform/file_utils.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture_cache.h"

DYN_IMPLEMENT_CLASS(DecorationLayer)
REGIST_SCREEN(DecorationLayer)

namespace {

// The result is in the node's own coordinates, so it suits children of that node: a holder of 200
// by 100 gives (100, 50).
eng::Vec2 centreOf(eng::Node* node) { return node->getContentSize().toVec2() * 0.5f; }

}  // namespace

DecorationLayer* DecorationLayer::create() { return dynamic_cast<DecorationLayer*>(createObject()); }

eng::Scene* DecorationLayer::createScene() { return MainScene::sceneWith(create()); }

bool DecorationLayer::init() {
  if (!BaseStepLayer::init()) return false;
  if (eng::Sprite* ring = eng::Sprite::create(kHighlight)) setSelectMarker(ring);
  // A new tray starts undecorated.
  FoodData::clearDecoration();
  candyTools_ = true;
  // A missing scene still leaves a usable layer, which is why later code tests nodes for null
  // before touching them.
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("DecorationLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  setUpStripAndPrompt(kStripHeight, kStripWidthInset);
  // These start hidden and appear when needed: plateDec on the first arrival, box when an extra
  // lands. Here fruitPos only serves as the landing mark for fruit.
  for (const char* name : {"btn_next", "btn_reset", "fruitPos", "icon_bg", "plateDec", "box", "decBg"})
    if (eng::Node* n = node(name)) n->setVisible(false);
  collectCategories();
  useCategoryBoxes();
  return true;
}

void DecorationLayer::onEnterTransitionDidFinish() {
  BaseDecorationLayer::onEnterTransitionDidFinish();
  SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
  // placeDishes adds new children on each call, so running it again on a return would stack a
  // second set of dishes on the tray.
  if (!firstArrival()) return;
  if (eng::Node* plate = node("plateDec")) {
    ActionHelper::showBezier(plate, plate->getPosition(), ActionHelper::Left, nullptr, kPlateIn);
    plate->setVisible(true);
  }
  placeDishes();
  bringInControls();
}

// Each dish is set out independently; a missing holder or picture leaves out that part and the
// rest still appears.
void DecorationLayer::placeDishes() {
  if (eng::Node* holder = node("saladeatContainer")) {
    if (eng::Sprite* salad = loadDishPicture(kSaladPicture, holder->getContentSize())) {
      salad->setPosition(centreOf(holder));
      holder->addChild(salad);
    }
  }
  if (eng::Node* stick = SandwichFoodData::getDecoration(SandwichFoodData::kStickCategory)) {
    if (eng::Node* plate = node("sandwichplate")) {
      // The stick itself is moved, not copied. Leaving its old parent may drop the last other
      // reference, so this pointer keeps it alive until the plate has taken it.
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
      // Scale and position are copied without conversion, so the straw looks right only while its
      // old parent and the slot's parent use matching coordinates.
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
    // Unlike the stick, the fruit gets a new sprite from the same frame, so the stored node stays
    // where it is.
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

Orla::MyBaseAdapter* DecorationLayer::createAdapter(const std::string& category) {
  return Orla::MyBaseAdapter::create(FoodData::getIconPath(category));
}

std::vector<std::string> DecorationLayer::decorationPictures(const std::string& category, int index) {
  return FoodData::getDecorationPath(category, index);
}

// Clearing the plate does not hide it: it goes back to the picture of choice 0, and only its front
// part disappears. Categories other than plate and extras are ignored here.
void DecorationLayer::clearCategory(const std::string& category) {
  if (category == "plate") {
    std::vector<std::string> first = FoodData::getDecorationPath("plate", 0);
    if (studioLayer_ && !first.empty()) studioLayer_->changeNode("plateDec", first.front());
    FoodData::eraseDecoration("plate");
    FoodData::eraseDecoration("plateUp");
    if (eng::Node* up = node("plateUp")) up->setVisible(false);
  } else if (category == "extras") {
    if (eng::Node* box = node("box")) box->setVisible(false);
    FoodData::eraseDecoration("extras");
  }
}

// The list must hold at least one picture, because front() on an empty one is undefined. The plate
// gets the whole list, since a second entry is its front part.
void DecorationLayer::placeChoice(Orla::EventSprite* item, const std::string& category,
                                  const std::vector<std::string>& pictures) {
  if (category == "extras")
    flyExtra(item, pictures.front());
  else if (category == "plate")
    flyPlate(item, pictures);
  else if (category == "fruit")
    flyFruit(item, pictures.front());
}

void DecorationLayer::flyExtra(Orla::EventSprite* item, const std::string& picture) {
  eng::Node* slot = node("extrasDec");
  eng::Sprite* flyer = eng::Sprite::create(picture);
  // This test comes before input is held, so giving up here cannot leave the screen locked.
  if (!item || !slot || !flyer) {
    ENG_LOGW("DecorationLayer: the extra cannot fly (%s)", picture.c_str());
    return;
  }
  holdInput(true);
  // The item flies inside its box.
  int z = -1;
  // The box gets z -1 and boxUp gets 1, which puts the item between back and front. The step is
  // taken even when a part is missing, so boxUp keeps its 1.
  for (const char* name : {"box", "boxUp"}) {
    auto* source = dynamic_cast<eng::Sprite*>(node(name));
    eng::Sprite* part = source && source->getSpriteFrame()
                            ? eng::Sprite::createWithSpriteFrame(source->getSpriteFrame())
                            : nullptr;
    if (part) {
      part->setPosition(centreOf(flyer));
      flyer->addChild(part, z);
    }
    z += 2;
  }
  flyer->setPosition(convertToNodeSpace(NodeTreeHelper::getWorldCentre(item)));
  addChild(flyer);
  flyer->setScale(kFlyStartScale);
  // Growing runs beside the jump for the same 0.96 s, so the item goes from 0.2 to full size
  // exactly as it lands.
  flyer->runAction(eng::scaleTo(kFlyTime, 1));
  // The callback holds this reference because it still reads the sprite's frame and then takes the
  // sprite off its parent.
  eng::Ptr<eng::Sprite> keep(flyer);
  flyer->runAction(eng::sequence(
      {eng::jumpTo(kFlyTime, convertToNodeSpace(NodeTreeHelper::getWorldCentre(slot)), kSlotHeight, 1),
       eng::call([this, keep] {
         if (keep->getParent()) addParicle(NodeTreeHelper::getWorldPosition(keep.get()));
         if (eng::Node* extras = node("extrasDec")) {
           extras->setVisible(true);
           // Erasing before adding keeps a single extra on record, however many are tried in turn.
           FoodData::eraseDecoration("extras");
           FoodData::addDecoration("extras", extras);
           if (studioLayer_) studioLayer_->changeNode("extrasDec", keep->getSpriteFrame());
         }
         keep->removeFromParent();
         // The flyer carried its own copy of the box, so the scene's box is shown only once that
         // copy is gone.
         if (eng::Node* box = node("box")) box->setVisible(true);
         holdInput(false);
       })}));
}

// The flyer is a child of plateDecTemp rather than of the layer, so start and target are both
// converted to that node's space and the flight is drawn at its depth.
void DecorationLayer::flyPlate(Orla::EventSprite* item, const std::vector<std::string>& pictures) {
  eng::Node* slot = node("plateDec");
  eng::Node* temp = node("plateDecTemp");
  eng::Sprite* flyer = eng::Sprite::create(pictures.front());
  if (!item || !slot || !temp || !flyer) {
    ENG_LOGW("DecorationLayer: the plate cannot fly (%s)", pictures.front().c_str());
    return;
  }
  holdInput(true);
  flyer->setPosition(temp->convertToNodeSpace(NodeTreeHelper::getWorldCentre(item)));
  temp->addChild(flyer);
  flyer->setScale(kFlyStartScale);
  flyer->runAction(eng::scaleTo(kFlyTime, 1));
  eng::Ptr<eng::Sprite> keep(flyer);
  flyer->runAction(eng::sequence(
      {eng::jumpTo(kFlyTime, temp->convertToNodeSpace(NodeTreeHelper::getWorldCentre(slot)), kSlotHeight, 1),
       eng::call([this, keep] {
         if (keep->getParent()) addParicle(NodeTreeHelper::getWorldPosition(keep.get()));
         if (eng::Node* plate = node("plateDec")) {
           plate->setVisible(true);
           FoodData::eraseDecoration("plate");
           FoodData::addDecoration("plate", plate);
           if (studioLayer_) studioLayer_->changeNode("plateDec", keep->getSpriteFrame());
         }
         keep->removeFromParent();
         holdInput(false);
       })}));
  // The plate's front part changes at once; a plate without one leaves none.
  eng::Node* up = node("plateUp");
  if (up) up->setVisible(false);
  // The old entry goes even when the new plate has one picture; otherwise the previous front part
  // would stay on record with a plate it does not belong to.
  FoodData::eraseDecoration("plateUp");
  if (up && pictures.size() > 1 && studioLayer_) {
    studioLayer_->changeNode("plateUp", pictures[1]);
    up->setVisible(true);
    FoodData::addDecoration("plateUp", up);
  }
}

// Pieces add up instead of replacing each other. Each one becomes a child of eatContainer after
// landing, which is how it gets into the saved picture; nothing is entered in FoodData.
void DecorationLayer::flyFruit(Orla::EventSprite* item, const std::string& picture) {
  eng::Sprite* piece = eng::Sprite::create(picture);
  if (!item || !piece || !studioLayer_ || !node("fruitPos")) {
    ENG_LOGW("DecorationLayer: the fruit cannot fly (%s)", picture.c_str());
    return;
  }
  holdInput(true);
  piece->setName("fruitdec");
  piece->setPosition(convertToNodeSpace(NodeTreeHelper::getWorldCentre(item)));
  addChild(piece);
  piece->setScale(kFlyStartScale);
  piece->runAction(eng::scaleTo(kFlyTime, 1));
  // Each piece lands a little apart from the others; x is drawn first.
  const float dx = float(-50 + std::rand() % 50);
  // The remainders run from 0 to 49, so x shifts by -50 to -1 and y by -15 to 34. Remainders of 20
  // and 20 give (-30, 5).
  const float dy = float(-15 + std::rand() % 50);
  const eng::Vec2 target = studioLayer_->getPosinWord("fruitPos") + eng::Vec2(dx, dy);
  eng::Ptr<eng::Sprite> keep(piece);
  piece->runAction(eng::sequence(
      {eng::jumpTo(kFlyTime, convertToNodeSpace(target), kFruitHeight, 1), eng::call([this, keep] {
         // Input is released first, so the early return for a missing container cannot leave it
         // held.
         holdInput(false);
         // The world position is read while the piece still has its old parent and is converted
         // again for the container, so the piece does not jump when it changes parents.
         eng::Vec2 world = NodeTreeHelper::getWorldPosition(keep.get());
         addParicle(world);
         eng::Node* container = node("eatContainer");
         if (!container) return;
         keep->removeFromParent(false);
         container->addChild(keep.get());
         keep->setPosition(container->convertToNodeSpace(world));
       })}));
}

// Draws the tray off screen by moving it briefly to the corner of a render target. Returns false
// when the tray or target is missing or the file cannot be written.
bool DecorationLayer::saveTrayPicture() {
  eng::Node* tray = node("eatContainer");
  if (!tray) {
    ENG_LOGW("DecorationLayer: no eatContainer; no tray picture");
    return false;
  }
  // The file name is the same each time, so a texture cached from an earlier save would otherwise
  // be shown in place of the new picture.
  eng::TextureCache::get().removeByKey(eng::FileUtils::get().getWritablePath() + kTrayPicture);
  const eng::Size size = tray->getContentSize();
  // The margin counts on both sides: a tray of 800 by 600 gives a target of 950 by 750, leaving 75
  // units around it for pieces that overhang the edge.
  eng::Ptr<eng::RenderTarget> target(
      eng::RenderTarget::create(int(size.width + 2 * kPictureMargin), int(size.height + 2 * kPictureMargin)));
  if (!target) return false;
  const eng::Vec2 position = tray->getPosition();
  const eng::Vec2 anchor = tray->getAnchorPoint();
  // With the anchor at the lower left corner, the position equals the margin whatever the anchor
  // was. Both values are put back after drawing, or the visible tray would stay displaced.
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

// The base class handles the touch first, then only btn_next continues. The picture is taken
// before the gate opens, and a failed save does not stop the move to eating.
void DecorationLayer::touchEnd(eng::Widget* widget) {
  BaseDecorationLayer::touchEnd(widget);
  if (!widget || widget->getName() != "btn_next") return;
  if (studioLayer_) studioLayer_->setIsChange(true);
  saveTrayPicture();
  // The continuation may run after this call has returned, so it holds a reference that keeps the
  // layer alive until then.
  eng::Ptr<DecorationLayer> self(this);
  // With a full-screen advert showing already nothing opens, and no continuation is left behind.
  Vex_adLoadingLayer::moveOnThroughGate([self] { self->openEating(); });
  firstEntry_ = false;
}

// The scene stack is cut back to its root before the push, so repeated visits do not pile up
// scenes.
void DecorationLayer::openEating() {
  eng::Engine::get().popToRootScene();
  pushEatScreen(kEatScreen, kFadeSeconds);
}

// Nothing is undone piece by piece: a new layer takes this one's place at once, and its init
// clears the decorations held in FoodData.
void DecorationLayer::reset() {
  SoundPlayer::getInstance()->playEffect(kResetSound);
  MainScene::replaceScreen(DecorationLayer::create(), MainScene::Transition::None, 0);
}
