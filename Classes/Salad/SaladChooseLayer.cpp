/*
 * Runs one pass of picking, from an entry sequence to a screen change. Entering fills the shelf,
 * pops its items in and brings the basket, with input held until basketArrived releases it. A drag
 * then moves tempSprite_, a floating copy, while the icon itself is transparent; it ends in
 * dragOutside and resetIcon, or in freeClick, which appends to picked_ and drops a picture into
 * the clipped basket. The ingredient order of SaladFoodData::getAllFlavor ties everything
 * together, since item tags are used as indices into it. gotoNext stores picked_ before
 * changeScene chooses the following screen.
 */
#include "Salad/SaladChooseLayer.h"

#include <algorithm>
#include <cstdlib>

#include "MainScene.h"
#include "RegistHelp.h"
#include "Salad/SaladCutFruitLayer.h"
#include "Salad/SaladFoodData.h"
#include "Salad/SaladTouchFallLayer.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "common/widgets/MyGridView.h"
#include "core/engine.h"
#include "particleLayer.h"
#include "render/clipping_node.h"
#include "render/sprite.h"
#include "ui/widget.h"

DYN_IMPLEMENT_CLASS(SaladChooseLayer)
REGIST_SCREEN(SaladChooseLayer)

SaladAdapter* SaladAdapter::create(const std::vector<std::string>& paths) {
  auto* adapter = eng::createAutoreleased<SaladAdapter>();
  adapter->filePaths = paths;
  return adapter;
}

// Builds the draggable picture for one path and gives it the drop area. rect_ is read here, so
// setRect has to come before the items are made. An index past the list, or a picture that cannot
// be created, gives null.
Orla::EventSprite* SaladAdapter::getItem(unsigned index) {
  if (index >= filePaths.size()) {
    ENG_LOGE("SaladAdapter: no item %u (%zu pictures)", index, filePaths.size());
    return nullptr;
  }
  Orla::MoveSprite* sprite = Orla::MoveSprite::create(filePaths[index]);
  if (!sprite) return nullptr;
  sprite->setMoveType(Orla::kMoveBackOutside);
  sprite->setRect(VexRect::create(rect_));
  return sprite;
}

SaladChooseLayer* SaladChooseLayer::create() { return dynamic_cast<SaladChooseLayer*>(createObject()); }

eng::Scene* SaladChooseLayer::createScene() { return MainScene::sceneWith(create()); }

SaladChooseLayer::~SaladChooseLayer() = default;

Orla::MyGridView* SaladChooseLayer::getShelfList() const {
  return dynamic_cast<Orla::MyGridView*>(itemList_.get());
}

// Fails only when the base layer fails. A scene file that does not load still returns true with an
// empty layer, so the later methods check each node, itemList_, tempSprite_ and hint_ before use.
bool SaladChooseLayer::init() {
  if (!BaseStepLayer::init()) return false;
  catagores_ = {"flavor"};
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("SaladChooseLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));
  buildShelf();
  // Hidden until bringBasket flies it in.
  if (eng::Node* basket = node("basket")) basket->setVisible(false);
  tempSprite_ = dynamic_cast<eng::Sprite*>(node("tempSprite"));
  if (!tempSprite_) ENG_LOGW("SaladChooseLayer: no tempSprite sprite in %s", kSceneFile);
  // The basket's front lip draws over the ingredients dropped in.
  if (eng::Node* up = node("basketUp"); up && up->getParent()) up->getParent()->reorderChild(up, 1);
  hint_ = IdleHint::create(IdleHint::Kind::Drag);
  if (hint_) addChild(hint_.get());
  return true;
}

// Prepares an empty grid; creatIcon fills it once the screen has been entered. itemList_ is set
// last, so it stays null when there is no shelf or no grid, and callers test for that.
void SaladChooseLayer::buildShelf() {
  eng::Node* shelf = node("shelf");
  if (!shelf) {
    ENG_LOGW("SaladChooseLayer: no shelf in %s", kSceneFile);
    return;
  }
  Orla::MyGridView* grid = Orla::MyGridView::create(kShelfWidth, kShelfHeight);
  if (!grid) return;
  grid->setItemSize(eng::Size(kItemWidth, kItemHeight));
  grid->setDirection(eng::ScrollArea::Direction::Vertical);
  grid->setCol(kColumns);
  grid->setSpace(kItemSpace);
  grid->setAnchorPoint({0.5f, 0.5f});
  grid->setPosition(shelf->getContentSize().toVec2() * 0.5f + eng::Vec2(0, kShelfRaise));
  grid->setTouchEnabled(false);
  // Five rows of 137 do not fit the 574 view, and the shelf cannot be scrolled: clipped, the last
  // row could never be seen or picked. Unclipped it shows below the view, on the shelf picture.
  grid->setClippingToBounds(false);
  shelf->addChild(grid);
  // The shelf stays out of sight until onEnterTransitionDidFinish shows it just before its
  // entrance.
  shelf->setVisible(false);
  itemList_ = grid;
}

// Lists the icon paths in getAllFlavor order. creatIcon and freeClick look names up by tag in that
// same list, so filtering or sorting the paths here would attach wrong names to the pictures.
Orla::MyBaseAdapter* SaladChooseLayer::createAdapter(const std::string& category) {
  std::vector<std::string> paths;
  for (const std::string& name : SaladFoodData::getAllFlavor()) paths.push_back(kIconFolder + name + ".png");
  SaladAdapter* adapter = SaladAdapter::create(paths);
  adapter->setCurrentcategory(category);
  if (eng::Node* limit = node("limit")) {
    // Taken in world space, so the drop area does not depend on the node an icon hangs under.
    adapter->setRect(NodeTreeHelper::getParentBoxInWorld(limit));
  } else {
    ENG_LOGW("SaladChooseLayer: no limit in %s; nothing can be dropped", kSceneFile);
  }
  return adapter;
}

// After the base class has made the items, this shifts the content, names each item and connects
// its drag callbacks. Ingredients already in picked_ are disabled and hidden instead, so refilling
// the shelf cannot offer them twice.
void SaladChooseLayer::creatIcon(int index) {
  BaseDecorationLayer::creatIcon(index);
  if (!itemList_) return;
  // The shelf never slides: its content stays where the grid put it.
  eng::Node* container = itemList_->getContainer();
  eng::Vec2 slide = itemList_->isVertical() ? eng::Vec2(0, -kSlideDistance) : eng::Vec2(kSlideDistance, 0);
  container->setPosition(container->getPosition() + slide);
  const std::vector<std::string>& all = SaladFoodData::getAllFlavor();
  for (auto& item : itemList_->getItems()) {
    int tag = item->getTag();
    if (tag >= 0 && tag < static_cast<int>(all.size())) item->setName(all[tag]);  // findable by name
    bool picked = tag >= 0 && tag < static_cast<int>(all.size()) &&
                  std::find(picked_.begin(), picked_.end(), all[tag]) != picked_.end();
    if (picked) {
      item->setEnable(false);
      item->setVisible(false);
      continue;
    }
    item->movedCallback = [this](Orla::EventSprite* s, int, eng::Touch* t) { dragMoved(s, t); };
    item->endedOutCallback = [this](Orla::EventSprite* s, int, eng::Touch*) { dragOutside(s); };
    item->backCallback = [this](Orla::EventSprite* s) { resetIcon(s); };
  }
}

void SaladChooseLayer::onEnterTransitionDidFinish() {
  BaseDecorationLayer::onEnterTransitionDidFinish();
  // The items exist only after this call, so scaling them to zero has to follow it; popItemsIn
  // later grows them to full size.
  creatIcon(0);
  if (itemList_)
    for (auto& item : itemList_->getItems()) item->setScale(0);
  // Held until basketArrived. With a basket that is 2.5 s of delay plus 1.25 s of flight, about
  // 3.75 s after entry.
  holdInput(true);
  if (eng::Node* shelf = node("shelf")) {
    shelf->setVisible(true);
    ActionHelper::showBackOut(
        shelf, shelf->getPosition(), ActionHelper::Top, [this] { popItemsIn(); }, kShelfIn);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
  }
  ActionHelper::delayFunc(kBasketDelay, this, [this] { bringBasket(); });
}

// Each row of three pops in together, rows kRowDelay apart, one pair of sounds per row.
void SaladChooseLayer::popItemsIn() {
  if (!itemList_) return;
  const auto& items = itemList_->getItems();
  for (size_t i = 0; i < items.size(); ++i) {
    // Integer division below gives the row: item 7 is in row 2 and waits 2 * 0.3 = 0.6 s. Only
    // items 0, 3, 6 and so on carry the sounds; the others get a null action in those places.
    bool rowStart = i % kColumns == 0;
    auto sound = [rowStart](const char* path) {
      return rowStart ? eng::call([path] { SoundPlayer::getInstance()->playEffect(path); }) : nullptr;
    };
    items[i]->runAction(
        eng::sequence({eng::delay(static_cast<float>(i / kColumns) * kRowDelay), sound(kFlyInSound),
                       eng::group({eng::scaleTo(kPopTime, 1), eng::jumpBy(kPopTime, {0, 0}, kPopJump, 1)}),
                       sound(kBoxSound), ActionHelper::getScaleBtnAction()}));
  }
}

void SaladChooseLayer::bringBasket() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Node* basket = node("basket");
  if (!basket) {
    ENG_LOGW("SaladChooseLayer: no basket in %s", kSceneFile);
    // Without a basket there is no flight to wait for, yet the arrival step must still run,
    // because it releases the input held on entry.
    basketArrived();
    return;
  }
  ActionHelper::showBezier(
      basket, basket->getPosition(), ActionHelper::Right, [this] { basketArrived(); }, kBasketIn);
  basket->setVisible(true);
}

void SaladChooseLayer::basketArrived() {
  // Input and the idle hint come before the early return, so a scene without a prompt finger is
  // still playable.
  holdInput(false);
  hintNextPick();
  if (!prompt_ || !studioLayer_) return;
  eng::Vec2 from;
  if (itemList_ && !itemList_->getItems().empty()) {
    Orla::EventSprite* first = itemList_->getItems().front().get();
    from = NodeTreeHelper::getWorldCentre(first);
  }
  eng::Vec2 to = studioLayer_->getPosinWord("basket");
  eng::Node* parent = prompt_->getParent();
  // Both ends are world positions up to here; the finger moves in its parent's space.
  if (parent) {
    from = parent->convertToNodeSpace(from);
    to = parent->convertToNodeSpace(to);
  }
  ActionHelper::runBezierMoveHideAction(prompt_.get(), from, to, kHintTime);
}

// While the basket waits for more, a quiet spell brings the finger leading an ingredient still on
// the shelf into the basket.
void SaladChooseLayer::hintNextPick() {
  // Points at the first item that can still be picked. Disabled or hidden items are already used,
  // and opacity 0 marks an icon whose floating copy is out. The hint stops when none is left, when
  // the screen is leaving, or when shelf or basket is missing.
  if (!hint_) return;
  eng::Node* basket = node("basket");
  if (leaving_ || !itemList_ || !basket) {
    hint_->stop();
    return;
  }
  for (auto& item : itemList_->getItems()) {
    if (!item->isEnable() || !item->isVisible() || item->getOpacity() == 0) continue;
    hint_->waitToDrag(NodeTreeHelper::getWorldCentre(item.get()), NodeTreeHelper::getWorldCentre(basket));
    return;
  }
  hint_->stop();
}

void SaladChooseLayer::dragMoved(Orla::EventSprite* icon, eng::Touch* touch) {
  if (!tempSprite_ || !touch) return;
  // Full opacity means this is the first move of the drag: the icon turns transparent and the copy
  // takes over its picture. Later moves find opacity 0 and only reposition the copy, until
  // resetIcon restores 255.
  if (icon->getOpacity() == 255) {
    icon->setOpacity(0);
    tempSprite_->setVisible(true);
    tempSprite_->setTexture(icon->getTexture());
    tempSprite_->setTextureRect(icon->getTextureRect());
  }
  eng::Node* parent = tempSprite_->getParent();
  tempSprite_->setPosition(parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation());
}

// Glides the floating copy back to the icon's original place, then shows the icon again. Without a
// copy or a MoveSprite there is nothing to glide, so the icon is reset at once.
void SaladChooseLayer::dragOutside(Orla::EventSprite* icon) {
  auto* mover = dynamic_cast<Orla::MoveSprite*>(icon);
  if (!tempSprite_ || !mover) {
    resetIcon(icon);
    return;
  }
  // The original point is in the icon's parent space and the copy has another parent, so it goes
  // through world space.
  eng::Vec2 start = NodeTreeHelper::parentToWorld(mover, mover->getOrnPoint());
  if (eng::Node* parent = tempSprite_->getParent()) start = parent->convertToNodeSpace(start);
  // The action holds this reference, which keeps the icon alive until the glide has ended.
  eng::Ptr<Orla::EventSprite> keep(icon);
  tempSprite_->stopAllActions();
  tempSprite_->runAction(
      eng::sequence({eng::moveTo(kReturnTime, start), eng::call([this, keep] { resetIcon(keep.get()); })}));
}

// Ends a drag without a pick: the copy disappears, and the icon is opaque again at its original
// point. Accepts null, in which case only the copy is hidden.
void SaladChooseLayer::resetIcon(Orla::EventSprite* icon) {
  if (tempSprite_) tempSprite_->setVisible(false);
  if (!icon) return;
  icon->setOpacity(255);
  if (auto* mover = dynamic_cast<Orla::MoveSprite*>(icon)) mover->setPosition(mover->getOrnPoint());
}

// Makes the container for dropped ingredients on first use and returns the same one afterwards.
// Null only when the scene has no basket.
eng::Node* SaladChooseLayer::basketClip() {
  if (basketClip_) return basketClip_.get();
  eng::Node* basket = node("basket");
  if (!basket) return nullptr;
  eng::Sprite* mask = eng::Sprite::create(kBasketMask);
  if (!mask) {
    // Without the silhouette the ingredients still land in the basket, only uncut.
    ENG_LOGW("SaladChooseLayer: %s missing; the basket does not clip", kBasketMask);
    basketClip_ = eng::Node::create();
    basket->addChild(basketClip_.get());
    return basketClip_.get();
  }
  eng::Size bs = basket->getContentSize();
  mask->setAnchorPoint({0.5f, 0});
  mask->setPosition(bs.width * 0.5f, 0);
  mask->setScale(kMaskScale);
  auto* bg = dynamic_cast<eng::Sprite*>(node("bg"));
  // The background copy becomes a child of the stencil, so it widens the visible area beyond the
  // basket's silhouette to the region above the rim, where ingredients fall and heap up.
  if (bg && bg->getTexture()) {
    eng::Sprite* copy = eng::Sprite::createWithTexture(bg->getTexture(), bg->getTextureRect());
    eng::Size cs = copy->getContentSize();
    copy->setAnchorPoint({0, 0});
    // 573 x 406 at (-120, 103.87) in the basket's space, so undo the stencil's own placement.
    if (cs.width > 0 && cs.height > 0)
      copy->setScale(kBgWidth / cs.width / kMaskScale, kBgHeight / cs.height / kMaskScale);
    eng::Size ms = mask->getContentSize();
    // Maps a point from the basket's space into the mask's: subtract the mask's position, divide
    // by its scale, add its anchor offset. With basket and mask both 400 wide, x = (-120 - 200) /
    // 0.98 + 200, about -126.5, and y = 103.87 / 0.98, about 106.
    eng::Vec2 local = (eng::Vec2(kBgX, kBgY) - eng::Vec2(bs.width * 0.5f, 0)) * (1 / kMaskScale) +
                      eng::Vec2(ms.width * 0.5f, 0);
    copy->setPosition(local);
    mask->addChild(copy);
  }
  eng::ClippingNode* clip = eng::ClippingNode::create(mask);
  clip->setAlphaThreshold(kMaskThreshold);
  basket->addChild(clip);
  basketClip_ = clip;
  return clip;
}

// Accepts one ingredient. The icon's tag overrides the passed index, and an index out of range or
// an ingredient already picked is refused, so picked_ holds no duplicates and its order decides
// the places in the basket.
void SaladChooseLayer::freeClick(Orla::EventSprite* icon, unsigned index, Orla::MyScollView*) {
  const std::vector<std::string>& all = SaladFoodData::getAllFlavor();
  if (icon && icon->getTag() >= 0) index = static_cast<unsigned>(icon->getTag());  // its place on the shelf
  if (index >= all.size() || std::find(picked_.begin(), picked_.end(), all[index]) != picked_.end()) {
    ENG_LOGW("SaladChooseLayer: nothing to pick at %u", index);
    return;
  }
  if (icon) icon->setEnable(false);
  if (tempSprite_) tempSprite_->setVisible(false);
  stopPrompt();
  picked_.push_back(all[index]);
  eng::Node* next = node(kNextButton);
  // Equality is enough because picked_ grows by one at a time, so the button flies in once, at the
  // third pick.
  if (picked_.size() == kNextAt && next && !next->isVisible()) {
    next->setVisible(true);
    ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::Right, nullptr, kNextIn);
  }
  // The copy still holds the dragged picture although it was just hidden; the icon serves when
  // there is no copy.
  eng::Sprite* source = tempSprite_ ? tempSprite_.get() : icon;
  eng::Node* clip = basketClip();
  eng::Node* basket = node("basket");
  if (source && source->getTexture() && clip && basket) {
    eng::Sprite* food = eng::Sprite::createWithTexture(source->getTexture(), source->getTextureRect());
    food->setAnchorPoint({0, 0.3f});
    food->setScale(kInBasketScale);
    food->setName(all[index] + "InBasket");  // for scripts
    const size_t slot = picked_.size() - 1;
    eng::Vec2 at = basketSpot(slot, basket->getContentSize().width, food->getContentSize());
    // With kJitter 6 the sideways nudge is -6 to 6, but the upward one is 0 to 6, so no pick sinks
    // below its row.
    at +=
        eng::Vec2(float(std::rand() % int(2 * kJitter + 1)) - kJitter, float(std::rand() % int(kJitter + 1)));
    // Starts at least two row heights (72) above the landing place, so picks for the higher rows
    // still fall rather than rise.
    food->setPosition(at.x, std::max(kDropStartY, at.y + 2 * kRowRise));
    food->runAction(eng::moveTo(kDropTime, at));
    clip->addChild(food, -basketRow(slot));  // a later row lies behind the earlier ones
  }
  SoundPlayer::getInstance()->playEffect(kAddSound);
  hintNextPick();
  if (picked_.size() == all.size()) ActionHelper::delayFunc(kAllInDelay, this, [this] { gotoNext(); });
}

// Seven picks fill two rows, four then three. Picks 0-3 give row 0, 4-6 row 1, 7-10 row 2 and
// 11-13 row 3.
int SaladChooseLayer::basketRow(size_t index) { return int(index / 7) * 2 + (index % 7 >= 4 ? 1 : 0); }

// Example: a basket 400 wide and a picture of 200 x 100 give w = 120, h = 60 and step = (360 -
// 120) / 3 = 80. Pick 5 is place 1 of row 1, so x = 20 + 80 * 1.5 = 140, its centre is at 150 + 6
// + 36 = 192 and y = 192 - 12 = 180. In a row of four the last picture ends at 380, exactly the
// inner edge.
eng::Vec2 SaladChooseLayer::basketSpot(size_t index, float basketWidth, eng::Size item) {
  const int row = basketRow(index);
  const bool wide = row % 2 == 0;  // rows of four, and of three in the gaps between them
  const int place = int(index % 7) - (wide ? 0 : 4);
  const float w = item.width * kInBasketScale, h = item.height * kInBasketScale;
  // Inside the rim's ends: the basket's outline leaves a twentieth of its width each side.
  const float inner = basketWidth * 0.9f, left = basketWidth * 0.05f;
  const float step = (inner - w) / 3;
  const float x = left + step * (float(place) + (wide ? 0.f : 0.5f));
  const float centre = kLipTop + kAboveLip + kRowRise * float(row);
  return {x, centre - h * 0.2f};  // the anchor lies a fifth of the height below the centre
}

void SaladChooseLayer::touchEnd(eng::Widget* widget) {
  if (widget && widget->getName() == kNextButton) gotoNext();
}

// Reached from the Next button and from the timer after the last pick; leaving_ lets only the
// first call through, so the choice is stored and the screen changed once.
void SaladChooseLayer::gotoNext() {
  if (leaving_) return;
  SaladFoodData::setChooseFlavors(picked_);
  leaving_ = true;
  if (hint_) hint_->stop();
  eng::Node* basket = node("basket");
  if (!basket) {
    // Waits as long as the basket's farewell would take, 1.0 + 1.8 = 2.8 s.
    ActionHelper::delayFunc(kLeaveTime + kCelebrateTime, this, [this] { changeScene(); });
    return;
  }
  // Captured by the actions below, so the layer stays alive until they have run.
  eng::Ptr<SaladChooseLayer> self(this);
  basket->runAction(eng::sequence({eng::scaleTo(kLeaveTime, kLeaveGrow), eng::call([self] {
                                     if (particleLayer* party = particleLayer::create())
                                       self->addChild(party, particleLayer::kZOrder);
                                   }),
                                   eng::delay(kCelebrateTime), eng::call([self] { self->changeScene(); })}));
  eng::Vec2 centre = NodeTreeHelper::getWorldCentre(this);
  if (eng::Node* parent = basket->getParent()) centre = parent->convertToNodeSpace(centre);
  // Runs alongside the sequence above: the basket jumps to the screen's centre while it grows,
  // both in kLeaveTime, and the particles start as it lands.
  basket->runAction(eng::jumpTo(kLeaveTime, centre, kLeaveJump, 1));
}

// Depends on gotoNext having stored the choice, since the cut list decides between the two
// screens.
void SaladChooseLayer::changeScene() {
  eng::Node* next = nullptr;
  if (!SaladFoodData::getCutPath().empty())
    next = SaladCutFruitLayer::create();
  else
    next = SaladTouchFallLayer::create();
  if (!next || !MainScene::replaceScreen(next, MainScene::Transition::FadeWhite, MainScene::kFadeLong))
    ENG_LOGE("SaladChooseLayer: the next salad screen could not be opened");
}
