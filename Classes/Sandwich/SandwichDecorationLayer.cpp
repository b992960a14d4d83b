/*
 * Builds the sandwich on the plate and hands it to the eating screen. On first entry the plate,
 * the bottom slice and the fried filling arrive in turn; strip icons then add or remove fillings
 * in eatContainer. Next brings the top slice, which is dragged down; that opens the stick strip,
 * and a chosen stick is pushed into the slice. finish then saves the picture, stores the stick and
 * moves on through the advert gate. The layer can be entered again, so finish and the later entry
 * branch restore an open sandwich that takes more fillings.
 */
#include "Sandwich/SandwichDecorationLayer.h"

#include <algorithm>
#include <cstdlib>

#include "FoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Sandwich/SandwichFoodData.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/ComponentEvents.h"
#include "common/component/OperateListner.h"
#include "common/component/TouchLineComonent.h"
#include "common/component/VexPolygon.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/IdleHint.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StudioLayer.h"
#include "common/toolkit/MultiSprite.h"
#include "core/engine.h"
#include "core/scene.h"
#include "platform/file_utils.h"
#include "render/progress_bar.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "ui/scroll_panel.h"

DYN_IMPLEMENT_CLASS(SandwichDecorationLayer)
REGIST_SCREEN(SandwichDecorationLayer)

namespace {

// The stick must stay last: the loops over size - 1 leave it out of the category boxes, and
// showStick opens it by that last index.
const char* const kCategories[] = {"cheese", "meat", "others", "vegetable", "stick"};

// Where the k-th filling lands, from the bread's centre (plate space), and how it is turned: spread
// round the bread towards its sides and front, so each peeks out from under the top slice on a side
// of its own rather than burying the ones before; the first (the fried meat) lies below the middle, so
// the plate still looks centred with it alone. None lies higher than the bread's centre, so
// the top slice still closes on the bottom one.
struct Spot {
  float dx, dy, rotation;
};
// With eight spots the ninth filling starts again at the first one.
const Spot kSpots[] = {{0, -75, 0},    {-85, -10, 0},   {85, -10, 0},  {-50, -60, 30},
                       {50, -60, -30}, {-95, -40, -15}, {95, -40, 15}, {0, -45, 90}};
constexpr float kBreadAbovePlate = 20;  // the bottom slice lies this far above the plate's centre

// Re-parents keeping the place on screen.
void moveInto(eng::Node* child, eng::Node* parent, int z = 0) {
  // Removal may drop the parent's reference, so one is held here; the world position is read
  // before it because it depends on the old parent.
  eng::Ptr<eng::Node> keep(child);
  eng::Vec2 world = NodeTreeHelper::getWorldPosition(child);
  child->removeFromParent(false);
  parent->addChild(child, z);
  child->setPosition(parent->convertToNodeSpace(world));
}

}  // namespace

SandwichDecorationLayer* SandwichDecorationLayer::create() {
  return dynamic_cast<SandwichDecorationLayer*>(createObject());
}

eng::Scene* SandwichDecorationLayer::createScene() { return MainScene::sceneWith(create()); }

bool SandwichDecorationLayer::init() {
  if (!BaseStepLayer::init()) return false;
  for (const char* c : kCategories) catagores_.push_back(c);
  if (eng::Sprite* ring = eng::Sprite::create(kHighlight)) {
    // The strip's first slot has only its margin before it, where a larger ring is cut off on
    // that side alone and looks pushed aside; sized to the slot it frames every icon alike.
    const float width = ring->getContentSize().width;
    if (width > kRingWidth) ring->setScale(kRingWidth / width);
    setSelectMarker(ring);
  }
  // Decorations left from an earlier sandwich must not show up on this one.
  SandwichFoodData::clearDecoration();
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("SandwichDecorationLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  setUpStripAndPrompt(kStripHeight);
  // showStick points itemList_ at the stick strip; this reference keeps the category strip for
  // when the player comes back.
  firstList_ = itemList_;
  for (const char* name : {"btn_next", "btn_reset", "plate", "icon_bg", "stickBg", "ya", "down", "btn_next1"})
    if (eng::Node* n = node(name)) n->setVisible(false);
  // Shrunk to nothing here; the first entry scales them up one after another.
  for (size_t i = 0; i + 1 < catagores_.size(); ++i)
    if (eng::Node* box = node(catagores_[i])) box->setScale(0);
  if (auto* panel = dynamic_cast<eng::ScrollPanel*>(node("ScrollView"))) panel->setScrollBarOpacity(0);
  // showbreadUp moves the plate, so its scene-file place is noted here for a later entry.
  if (eng::Node* plate = node("plate")) platePos_ = plate->getPosition();
  useCategoryBoxes();
  return true;
}

// The first entry plays the arrival. Later ones, after finish has cleared firstEntry_, only undo
// what closing the sandwich changed: fillings are enabled, the plate is back in place and visible,
// and the category strip and the button layer return.
void SandwichDecorationLayer::onEnterTransitionDidFinish() {
  BaseDecorationLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  eng::Node* plate = node("plate");
  eng::Node* container = node("eatContainer");
  if (!firstEntry_) {
    if (container)
      for (eng::Node* child : container->getChildren())
        if (auto* filling = dynamic_cast<Orla::EventSprite*>(child)) filling->setEnable(true);
    if (plate) {
      plate->setPosition(platePos_);
      plate->setVisible(true);
    }
    if (firstList_) itemList_ = firstList_;
    if (eng::Node* ui = node("uiLayer")) ui->setVisible(true);
    return;
  }
  SoundPlayer::getInstance()->playEffect(kEntryVoice);
  holdInput(true);
  if (plate && container) {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(
        plate, plate->getPosition(), ActionHelper::Left,
        [this, plate, container] {
          SoundPlayer::getInstance()->playEffect(kFlyInSound);
          // The first picture is the bottom slice; showbreadUp uses the second as the top one.
          std::vector<std::string> bread = SandwichFoodData::getDecorations();
          eng::Sprite* bottom = bread.empty() ? nullptr : eng::Sprite::create(bread[0]);
          if (!bottom) {
            ENG_LOGW("SandwichDecorationLayer: no bottom slice picture");
            return;
          }
          bottom->setName("breadDown");
          container->addChild(bottom);
          eng::Vec2 target = container->convertToNodeSpace(NodeTreeHelper::getWorldCentre(plate) +
                                                           eng::Vec2(0, kBreadAbovePlate));
          // What the child fried goes into the sandwich first.
          ActionHelper::showBezier(
              bottom, target, ActionHelper::Right, [this] { layFriedFilling(); }, 1.25f);
          bottom->runAction(eng::easeExpoOut(eng::rotateBy(0.65f, 360)));
        },
        1.25f);
    plate->setVisible(true);
  }
  ActionHelper::delayFunc(0.4f, this, [this] {
    // k counts only the boxes that exist, so a missing one leaves no pause. Four boxes start at 0,
    // 0.15, 0.3 and 0.45 s, and input is released as soon as the actions are set up, not when they
    // end.
    const int n = int(catagores_.size()) - 1;
    int k = 0;
    for (int i = 0; i < n; ++i) {
      eng::Node* box = node(catagores_[i]);
      if (!box) continue;
      box->runAction(eng::sequence({eng::delay(k * 0.15f), eng::easeExpoOut(eng::scaleTo(0.3f, 1)),
                                    ActionHelper::getScaleBtnAction()}));
      ++k;
    }
    holdInput(false);
  });
}

std::vector<std::string> SandwichDecorationLayer::getIconPath(const std::string& category) {
  return SandwichFoodData::getIconPath(category);
}

Orla::MyBaseAdapter* SandwichDecorationLayer::createAdapter(const std::string& category) {
  return Orla::MyBaseAdapter::create(getIconPath(category));
}

// For the fillings, icon 0 clears the category from the bread and icon n stands for picture n - 1.
// Sticks have no clearing icon, so their index is passed on unchanged.
void SandwichDecorationLayer::freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView*) {
  const std::string category = currentCatagore_;
  if (category == SandwichFoodData::kStickCategory) {
    flyStick(item, index);
    return;
  }
  eng::Node* container = node("eatContainer");
  if (!container) return;
  if (index == 0) {
    // Collected first, because removing a child while walking the container's list would disturb
    // the loop.
    std::vector<eng::Ptr<eng::Node>> found;
    for (eng::Node* child : container->getChildren())
      if (child->getName() == category + "dec") found.emplace_back(child);
    for (auto& each : found) each->removeFromParent();
    // One child left means only the bottom slice lies there: nothing to go on with or to reset.
    if (container->getChildren().size() == 1) {
      for (const char* name : {"btn_next", "btn_reset"})
        if (eng::Node* n = node(name)) n->setVisible(false);
    }
    return;
  }
  placeFilling(item, category, index);
}

// Turns the flavour chosen on the first screen into a meat icon index, as if its icon had been
// tapped. Bacon gives 2, from which placeFilling takes picture 1. An unknown flavour lays nothing.
void SandwichDecorationLayer::layFriedFilling() {
  const std::vector<std::string>& fried = SandwichFoodData::getAllFlavor();
  auto it = std::find(fried.begin(), fried.end(), SandwichFoodData::getFlavor());
  eng::Node* plate = node("plate");
  if (it == fried.end() || !plate) return;
  // The meat pictures are the fried fillings, in the order ham, bacon, beef.
  static const char* const kMeatOrder[] = {"ham", "bacon", "beef"};
  unsigned index = 0;
  for (unsigned i = 0; i < 3; ++i)
    if (*it == kMeatOrder[i]) index = i + 1;
  if (index == 0) return;
  // It comes from the left, where the frying pan stood.
  placeFilling(plate->convertToWorldSpace({-400, 100}), "meat", index, false);
}

// Counts only MultiSprites, which leaves out the bread slices, as they are plain sprites.
unsigned SandwichDecorationLayer::fillingCount() const {
  eng::Node* container = node("eatContainer");
  unsigned n = 0;
  if (container)
    for (eng::Node* child : container->getChildren()) n += dynamic_cast<Orla::MultiSprite*>(child) != nullptr;
  return n;
}

// The path for a tapped icon: it adds the sound, ends the prompt and lets the filling start from
// the icon's centre. The fried filling skips this and calls the other overload directly.
void SandwichDecorationLayer::placeFilling(Orla::EventSprite* item, const std::string& category,
                                           unsigned index) {
  if (!item) return;
  SoundPlayer::getInstance()->playEffect(kChooseSound);
  stopPrompt();
  placeFilling(NodeTreeHelper::getWorldCentre(item), category, index, true);
}

// Creates the filling, flies it from the world point from to a free spot and puts it into
// eatContainer on landing. index counts from 1. Input is held during the flight, and only after
// the picture is known to exist, so the early return leaves no hold behind.
void SandwichDecorationLayer::placeFilling(eng::Vec2 from, const std::string& category, unsigned index,
                                           bool chosen) {
  std::vector<std::string> pictures = SandwichFoodData::getDecorationPath(category, int(index) - 1);
  eng::Node* plate = node("plate");
  Orla::MultiSprite* filling = pictures.empty() ? nullptr : Orla::MultiSprite::create(pictures.front());
  if (!filling || !plate) {
    ENG_LOGW("SandwichDecorationLayer: no filling %s %u", category.c_str(), index);
    return;
  }
  if (chosen) playVoice();
  holdInput(true);
  // The corners are given relative to the plate but stored as world points, so they fit only while
  // the plate stands at its normal place. showbreadUp therefore disables the fillings before
  // moving it.
  std::vector<eng::Vec2> area;
  for (eng::Vec2 p : {eng::Vec2(-125, 220), eng::Vec2(-125, -10), eng::Vec2(125, -10), eng::Vec2(125, 220)})
    area.push_back(plate->convertToWorldSpace(p));
  filling->setLimit(VexPolygon::create(area));
  filling->setPolygon(VexPolygon::create({filling->getContentSize().toVec2() * 0.5f}));
  eng::Size size = filling->getContentSize();
  // The touch area reaches 15 beyond the picture on each side: a 100 by 60 filling gets 130 by 90.
  filling->setFocusrect(eng::Rect(-15, -15, size.width + 30, size.height + 30));
  filling->setSwallowTouches(true);
  // freeClick finds the fillings to clear by this name.
  filling->setName(category + "dec");
  // Fillings in the air are not in the container yet, so flying_ is added to keep two of them from
  // getting the same spot. With two landed and one flying the next takes kSpots[3].
  const Spot& spot = kSpots[(fillingCount() + flying_) % (sizeof kSpots / sizeof kSpots[0])];
  ++flying_;
  // The shift is -6 to 5 sideways and 0 to 5 downwards, never up, which keeps the rule that no
  // filling lies above the bread's centre.
  eng::Vec2 jitter(float(-6 + std::rand() % 12), -float(std::rand() % 6));
  eng::Vec2 end = plate->convertToWorldSpace(plate->getContentSize().toVec2() * 0.5f +
                                             eng::Vec2(spot.dx, spot.dy + kBreadAbovePlate) + jitter);
  filling->setRotation(spot.rotation);
  filling->setScale(0.2f);
  filling->setPosition(convertToNodeSpace(from));
  // In flight it belongs to this layer, not to the container, so fillingCount does not see it
  // until it lands.
  addChild(filling, 1);
  eng::Ptr<Orla::MultiSprite> keep(filling);
  filling->runAction(eng::scaleTo(0.7f, 1));
  // A high arc from the icon: it leaves towards the screen's corner and drops onto the slice.
  const eng::Size win = eng::Engine::get().getWinSize();
  // The second control point lies midway between screen centre and target and 300 above the
  // centre; the minimum of 550 counts only on screens lower than 500. Arc and growth both last 0.7
  // s.
  const eng::Vec2 centre(win.width / 2, win.height / 2);
  eng::CubicCurve arc{convertToNodeSpace({0, 0}),
                      convertToNodeSpace({(centre.x + end.x) / 2, std::max(550.f, centre.y + 300)}),
                      convertToNodeSpace(end)};
  filling->runAction(eng::sequence(
      {eng::curveTo(0.7f, arc), eng::call([this, keep] {
         holdInput(false);
         // Lowered in the same callback that adds the filling to the container, so the sum used
         // for choosing spots stays right.
         --flying_;
         SoundPlayer::getInstance()->playEffect(kLandSound);
         addParicle(NodeTreeHelper::getWorldPosition(keep.get()));
         if (eng::Node* container = node("eatContainer")) moveInto(keep.get(), container);
         eng::Node* next = node("btn_next");
         // The buttons slide in only while hidden, so with the first filling and not again with
         // each further one.
         if (next && !next->isVisible()) {
           ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::Right, nullptr, 1.1f);
           next->setVisible(true);
         }
         eng::Node* reset = node("btn_reset");
         if (reset && !reset->isVisible()) {
           ActionHelper::showBackInOut(reset, reset->getPosition(), ActionHelper::Left, nullptr, 1.1f);
           reset->setVisible(true);
         }
       })}));
}

// Closes the sandwich: locks the fillings, works out how low the top slice may go, lowers the
// plate and brings in the slice. The slice can be dragged only once it has arrived.
void SandwichDecorationLayer::showbreadUp() {
  eng::Node* container = node("eatContainer");
  eng::Node* plate = node("plate");
  if (!container || !plate) return;
  topStop_ = kTopStopMin;
  for (eng::Node* child : container->getChildren()) {
    auto* filling = dynamic_cast<Orla::MultiSprite*>(child);
    if (!filling) continue;
    filling->setEnable(false);
    // The highest filling decides: one at y 100 stops the slice at 120, while a flat sandwich uses
    // kTopStopMin.
    topStop_ = std::max(topStop_, filling->getPositionY() + 20);
  }
  // Only the button layer goes: Next and Reset are there again when the player comes back to add more.
  if (eng::Node* ui = node("uiLayer")) ui->setVisible(false);
  topDone_ = false;  // a second sandwich after coming back gets its own top slice push
  plate->runAction(eng::sequence(
      {eng::moveTo(0.4f, {320, plate->getPositionY() - 90}), eng::call([this, container, plate] {
         std::vector<std::string> bread = SandwichFoodData::getDecorations();
         eng::Sprite* top = bread.size() < 2 ? nullptr : eng::Sprite::create(bread[1]);
         if (!top) {
           ENG_LOGW("SandwichDecorationLayer: no top slice picture");
           return;
         }
         top->setName("breadUp");
         // Fillings are added at z order 0, so 600 keeps the slice above them.
         container->addChild(top, 600);
         breadUp_ = top;
         SoundPlayer::getInstance()->playEffect(kFlyInSound);
         top->runAction(eng::easeExpoOut(eng::rotateBy(0.65f, 360)));
         // Worked out after the plate has moved down, since the container's coordinates move with
         // it.
         eng::Vec2 target =
             container->convertToNodeSpace(NodeTreeHelper::getWorldCentre(plate) + eng::Vec2(0, 310));
         ActionHelper::showBezier(
             top, target, ActionHelper::Left,
             [this, top] {
               if (eng::Node* ya = node("ya")) {
                 ya->setVisible(true);
                 ya->runAction(ActionHelper::createUpDownPrompt());
               }
               TouchLineComonent* drag = eng::createAutoreleased<TouchLineComonent>();
               if (!drag) return;
               drag->setDirection({0, 1});
               drag->addListners(ComponentEvents::kTouchMove, [this](VexComponent*, OperateListner* l) {
                 moveBreadUp(l->data.value<eng::Vec2>());
               });
               top->addComponent(drag);
             },
             1.25f);
       })}));
}

// Follows the drag up and down. A move that would lift the slice's upper edge over the top of the
// screen is dropped whole. The first move below topStop_ is not applied either; it ends the drag
// and opens the stick strip.
void SandwichDecorationLayer::moveBreadUp(eng::Vec2 movement) {
  if (!breadUp_ || topDone_) return;
  eng::Vec2 next = breadUp_->getPosition() + movement;
  eng::Vec2 corner = next + breadUp_->getContentSize().toVec2() * 0.5f;
  if (breadUp_->getParent() &&
      NodeTreeHelper::parentToWorld(breadUp_.get(), corner).y > eng::Engine::get().getWinSize().height)
    return;
  if (next.y < topStop_) {
    topDone_ = true;
    for (auto& c : breadUp_->getComponents()) c->setEnabled(false);
    if (eng::Node* plate = node("plate")) addParicle(NodeTreeHelper::getWorldPosition(plate));
    if (eng::Node* ya = node("ya")) {
      ya->stopAllActions();
      ya->setVisible(false);
    }
    showStick();
    return;
  }
  breadUp_->setPosition(next);
}

// Swaps the category strip for the stick strip, slides it in and then hints at its first stick.
void SandwichDecorationLayer::showStick() {
  SandwichFoodData::clearDecoration();
  hideCatagore();
  boxes_.resetState();
  eng::Node* bg = node("stickBg");
  if (Orla::MyScollView* strip = makeStrip(bg, kStripHeight)) itemList_ = strip;
  // The stick's index, as it is the last category.
  creatIcon(int(catagores_.size()) - 1);
  if (!bg) return;
  ActionHelper::showBackInOut(
      bg, bg->getPosition(), ActionHelper::Bottom,
      [this] {
        if (!itemList_) return;
        Orla::MyScollView* list = itemList_.get();
        list->getContainer()->runAction(
            eng::sequence({eng::moveBy(0.5f, {400, 0}), eng::call([this, list] {
                             for (auto& item : list->getItems())
                               item->runAction(ActionHelper::getScaleBtnAction());
                             // The step a child most easily gets stuck on.
                             if (!list->getItems().empty())
                               waitForStick(NodeTreeHelper::getWorldCentre(list->getItems().front().get()));
                           })}));
      },
      1.1f);
  bg->setVisible(true);
}

// One hint serves both waits: first on the first stick icon, then on the landed stick. It is made
// on first use and moved afterwards.
void SandwichDecorationLayer::waitForStick(eng::Vec2 world) {
  if (!stickHint_) {
    stickHint_ = IdleHint::create(IdleHint::Kind::Hold);
    if (!stickHint_) return;
    addChild(stickHint_.get(), IdleHint::kZOrder);
  }
  stickHint_->wait(world);
}

// Flies the chosen stick to the top slice. The player may choose another even after pushing one
// in, so the finish button is hidden again until the new stick is in.
void SandwichDecorationLayer::flyStick(Orla::EventSprite* item, unsigned index) {
  if (!breadUp_ || !item) return;
  if (stickHint_) stickHint_->stop();
  if (eng::Node* next = node("btn_next1")) next->setVisible(false);
  std::vector<std::string> pictures =
      SandwichFoodData::getDecorationPath(SandwichFoodData::kStickCategory, int(index));
  eng::Sprite* picture = pictures.empty() ? nullptr : eng::Sprite::create(pictures.front());
  eng::ProgressBar* bar = picture ? eng::ProgressBar::create(picture) : nullptr;
  if (!bar) {
    ENG_LOGW("SandwichDecorationLayer: no stick %u", index);
    return;
  }
  playVoice();
  holdInput(true);
  // A bar anchored at its top that changes only in height loses its lower end as the percentage
  // falls, so the stick seems to vanish into the bread.
  bar->setType(eng::ProgressBar::Type::Bar);
  bar->setMidpoint({0.5f, 1});
  bar->setBarChangeRate({0, 1});
  bar->setPercentage(100);
  // Places the stick's lower end 130 above the slice's lower edge. With a slice 200 high and a
  // stick 160 high its centre goes 130 - 100 + 80 = 110 above the slice's centre.
  const float stickHeight = picture->getContentSize().height;
  eng::Vec2 target = NodeTreeHelper::getWorldPosition(breadUp_.get()) +
                     eng::Vec2(0, 130 - breadUp_->getContentSize().height / 2 + stickHeight / 2);
  bar->setPosition(convertToNodeSpace(NodeTreeHelper::getWorldCentre(item)));
  bar->setScale(0.2f);
  addChild(bar, 1);
  eng::Ptr<eng::ProgressBar> keep(bar);
  bar->runAction(eng::rotateBy(0.5f, 720));
  bar->runAction(eng::scaleTo(0.5f, 1));
  bar->runAction(eng::sequence({eng::moveTo(0.5f, convertToNodeSpace(target)), eng::call([this, keep] {
                                  stick_ = keep;
                                  stickArrived();
                                })}));
}

void SandwichDecorationLayer::stickArrived() {
  eng::Vec2 at = NodeTreeHelper::getWorldPosition(stick_.get());
  if (prompt_ && prompt_->getParent()) {
    eng::Vec2 from = prompt_->getParent()->convertToNodeSpace(at);
    ActionHelper::runMoveHideAction(prompt_.get(), from + eng::Vec2(0, 30), from - eng::Vec2(0, 30), 0.8f);
  }
  holdInput(false);
  SoundPlayer::getInstance()->playEffect(kLandSound);
  addParicle(at);
  // An earlier stick is removed before the new one is added and takes over its name.
  if (eng::Node* old = breadUp_->getChildByName("stickdec")) old->removeFromParent();
  moveInto(stick_.get(), breadUp_.get());
  // Read after the move into the slice, because moveStick measures in the slice's coordinates.
  stickRest_ = stick_->getPosition();
  stickDone_ = false;
  TouchLineComonent* drag = eng::createAutoreleased<TouchLineComonent>();
  if (drag) {
    drag->setDirection({0, 1});
    drag->addListners(ComponentEvents::kTouchMove,
                      [this](VexComponent*, OperateListner* l) { moveStick(l->data.value<eng::Vec2>()); });
    stick_->addComponent(drag);
  }
  stick_->setName("stickdec");
  waitForStick(NodeTreeHelper::getWorldCentre(stick_.get()));  // now to push it in
}

// Accepts only downward moves, so the stick cannot be pulled out. At kStickTravel below its rest
// place it stops, the drag is disabled and the finish button comes in.
void SandwichDecorationLayer::moveStick(eng::Vec2 movement) {
  if (!stick_ || stickDone_ || movement.y > 0) return;
  float y = stick_->getPositionY() + movement.y;
  const float floor = stickRest_.y - kStickTravel;
  if (y < floor) {
    y = floor;
    stickDone_ = true;
    BaseDecorationLayer::stopPrompt();
    if (stickHint_) stickHint_->stop();
    for (auto& c : stick_->getComponents()) c->setEnabled(false);
    stick_->setPosition({stick_->getPositionX(), floor});
    addParicle(NodeTreeHelper::getWorldCentre(stick_.get()));
    if (eng::Node* next = node("btn_next1")) {
      ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::Right, nullptr, 1.1f);
      next->setVisible(true);
    }
  } else {
    stick_->setPositionY(y);
  }
  const float height = stick_->getSprite() ? stick_->getSprite()->getContentSize().height : 1;
  // A stick 160 high pushed down by 40 shows 75 percent. y has been limited to the floor by now,
  // so the last step gives the right share too.
  stick_->setPercentage(100 - (stickRest_.y - y) * 100 / (height > 0 ? height : 1));
}

// The order matters: the stick is taken out of the top slice before the picture is drawn, because
// it is stored separately as a decoration, and the slice itself is removed only afterwards, so
// that it is in the picture.
void SandwichDecorationLayer::finish() {
  eng::Node* plate = node("plate");
  eng::Node* container = node("eatContainer");
  if (stick_ && plate) {
    eng::Vec2 world = NodeTreeHelper::getWorldPosition(stick_.get());
    eng::Ptr<eng::ProgressBar> keep = stick_;
    keep->removeFromParent(false);
    // Stored with its place relative to the plate, as its old parent is about to go.
    keep->setPosition(plate->convertToNodeSpace(world));
    SandwichFoodData::addDecoration(SandwichFoodData::kStickCategory, keep.get());
    stick_.reset();
  }
  if (eng::Node* next = node("btn_next1")) next->setVisible(false);
  if (eng::Node* bg = node("stickBg")) {
    bg->removeAllChildren();
    bg->setVisible(false);
  }
  if (container) {
    eng::FileUtils& files = eng::FileUtils::get();
    const std::string file = FoodData::getModuleName() + ".png";
    // The file name is the same for each sandwich of this module; without this a cached older
    // picture could be shown in place of the new one.
    eng::TextureCache::get().removeByKey(files.getWritablePath() + file);
    eng::Size size = container->getContentSize();
    eng::Ptr<eng::RenderTarget> target = eng::RenderTarget::create(int(size.width), int(size.height));
    if (target) {
      eng::Vec2 was = container->getPosition();
      // Drawn from the origin so that the container fills the render target, then put back.
      container->setPosition({0, 0});
      target->beginWithClear(0, 0, 0, 0);
      target->drawNode(container);
      target->end();
      container->setPosition(was);
      if (!target->saveToFile(file)) ENG_LOGW("SandwichDecorationLayer: %s could not be saved", file.c_str());
    }
  }
  // The callback's reference keeps this screen alive until the gate lets the player through.
  eng::Ptr<SandwichDecorationLayer> self(this);
  Vex_adLoadingLayer::moveOnThroughGate([self] { self->openEating(); });
  if (eng::Node* ui = node("uiLayer")) ui->setVisible(false);
  firstEntry_ = false;
  // Without its top slice the sandwich is open again if the player returns to add more.
  if (breadUp_) {
    breadUp_->removeFromParent();
    breadUp_.reset();
  }
  if (plate) plate->setVisible(false);
}

void SandwichDecorationLayer::openEating() {
  // Leaves only the root scene below, so the eating screen is pushed directly on top of it.
  eng::Engine::get().popToRootScene();
  pushEatScreen(kEatScreen, MainScene::kFadeShort);
}

void SandwichDecorationLayer::touchEnd(eng::Widget* widget) {
  BaseDecorationLayer::touchEnd(widget);
  if (!widget) return;
  const std::string& name = widget->getName();
  if (name == "top")
    boxes_.preScolll();
  else if (name == "bottom")
    boxes_.nextScoll();
  else if (name == "btn_next")
    showbreadUp();
  else if (name == "btn_next1")
    finish();
}

// Starts over with a new screen instead of undoing steps; its init clears the decorations and its
// first entry plays the whole arrival again.
void SandwichDecorationLayer::reset() {
  SoundPlayer::getInstance()->playEffect(kResetSound);
  MainScene::replaceScreen(SandwichDecorationLayer::create(), MainScene::Transition::None, 0);
}
