/*
 * Drives a strip of icons through one cycle: creatIcon swaps in a category's items and shifts the
 * strip out of view, showCatagore plays the studio animation and slides it back, and a click
 * passes through catagoreClick and freeClick to decorationClick. From there an item clears its
 * category, arms the candy tap, sets up the sprinkle tool or goes to placeChoice. currentCatagore_
 * ties these steps together, so creatIcon has to run before clicks are handled. On entry,
 * firstArrival holds the input and popCategories gives it back at the end of the chain that
 * bringInControls starts.
 */
#include "common/toolkit/BaseDecorationLayer.h"

#include <cstdlib>

#include "MainScene.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/component/ComponentEvents.h"
#include "common/component/OperateListner.h"
#include "common/component/TouchNodeComponent.h"
#include "common/files/FilePathUtil.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/MyDialog.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "common/framework/StudioLayer.h"
#include "common/toolkit/AddSprinkle.h"
#include "core/engine.h"
#include "render/sprite.h"
#include "ui/check_box.h"
#include "ui/scroll_panel.h"

const char* const BaseDecorationLayer::kCategorySound = "sound/other/category_selection_1.mp3";

namespace {

const char* const kTapComponent = "TouchNodeComponent";

// The check boxes of "ScrollView": its inner panel's children, or its own.
eng::Node* categoryBoxes(eng::Node* categories) {
  // A null `categories` also fails the cast and comes back as null, so callers test the node for
  // null either before or after this call.
  auto* panel = dynamic_cast<eng::ScrollPanel*>(categories);
  return panel ? panel->getInner() : categories;
}

}  // namespace

BaseDecorationLayer::~BaseDecorationLayer() = default;

void BaseDecorationLayer::showCatagore() {
  if (!studioLayer_) return;
  studioLayer_->playAction(showActionName_, [this] { slideStripIn(); });
}

void BaseDecorationLayer::hideCatagore() {
  if (!studioLayer_) return;
  studioLayer_->playAction(hideActionName_, [this] { hideEnd(); });
}

// A horizontal strip gives (400, 0) and a vertical one (0, -400). creatIcon subtracts this vector
// and slideStripIn adds it, so both must take it from here to cancel out.
eng::Vec2 BaseDecorationLayer::slideIn() const {
  bool vertical = itemList_ && itemList_->isVertical();
  return vertical ? eng::Vec2(0, -kSlideDistance) : eng::Vec2(kSlideDistance, 0);
}

// showEnd() runs as soon as the slide has been started, not when it finishes, and it runs even
// when there is no strip. Only the wobble of the items waits for the move.
void BaseDecorationLayer::slideStripIn() {
  if (!itemList_) {
    showEnd();
    return;
  }
  // The move runs on the strip's own container, so the strip is alive whenever it ends.
  Orla::MyScollView* list = itemList_.get();
  auto wobble = [list] {
    for (auto& item : list->getItems()) item->runAction(ActionHelper::getScaleBtnAction());
  };
  list->getContainer()->runAction(eng::sequence({eng::moveBy(kSlideTime, slideIn()), eng::call(wobble)}));
  showEnd();
}

// The marker comes off first because it may sit on an item of the old adapter. With an index out
// of range that is the only change: the category and the strip's items stay as they were.
void BaseDecorationLayer::creatIcon(int index) {
  if (selectMarker_) selectMarker_->removeFromParent();
  if (index < 0 || index >= static_cast<int>(catagores_.size())) {
    ENG_LOGE("BaseDecorationLayer: no category %d (%zu categories)", index, catagores_.size());
    return;
  }
  currentCatagore_ = catagores_[index];
  if (!itemList_) return;
  Orla::MyBaseAdapter* adapter = createAdapter(currentCatagore_);
  itemList_->changeAdapter(adapter);
  // Out of view, so that the next showCatagore slides it back in.
  eng::Node* container = itemList_->getContainer();
  // The shift is relative: a container at x = 0 goes to -400, and the moveBy of +400 in
  // slideStripIn brings it back to 0.
  container->setPosition(container->getPosition() - slideIn());
  if (adapter) {
    // The handler belongs to the adapter, and each category gets a new adapter, so it has to be
    // set again on every change.
    adapter->setItemClick([this](Orla::EventSprite* item, unsigned i, Orla::MyScollView* list) {
      catagoreClick(item, i, list);
    });
  }
}

Orla::MyBaseAdapter* BaseDecorationLayer::createAdapter(const std::string& category) {
  return Orla::MyBaseAdapter::create(getIconPath(category));
}

// Only the number of files is read, so the pictures must be numbered from 0 without gaps: a count
// of 3 for "nut" yields nut0.png, nut1.png and nut2.png. A count of 0 yields an empty list.
std::vector<std::string> BaseDecorationLayer::getIconPath(const std::string& category) {
  std::vector<std::string> paths;
  int count = FilePathUtil::getFileNum("icon_category/" + category);
  for (int i = 0; i < count; ++i) {
    paths.push_back("icon_category/" + category + "/" + category + std::to_string(i) + ".png");
  }
  return paths;
}

void BaseDecorationLayer::catagoreClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) {
  if (selectMarker_ && item) {
    // A node can have one parent only, so the marker leaves the previous item before it joins this
    // one; selectMarker_ keeps it alive in between. The position is the item's centre, (50, 40)
    // for an item of 100 by 80.
    selectMarker_->removeFromParent();
    selectMarker_->setPosition(item->getContentSize().toVec2() * 0.5f);
    item->addChild(selectMarker_.get(), -1);  // behind the icon
  }
  SoundPlayer::getInstance()->playEffect(kCategorySound);
  freeClick(item, index, list);
}

void BaseDecorationLayer::touchEnd(eng::Widget* widget) {
  if (!widget || widget->getName() != resetBtnName_) return;
  eng::Scene* scene = eng::Engine::get().getRunningScene();
  MyDialog* dialog = MyDialog::create(resetQuestion_, MyDialog::twoBtnPath);
  if (!dialog || !scene) return;
  eng::Ptr<BaseDecorationLayer> self(this);  // the answer comes after the dialog has left
  dialog->callback = [self](MyDialog*, int result) {
    if (result == MyDialog::kConfirmed) self->reset();
  };
  scene->addChild(dialog);
}

void BaseDecorationLayer::stopPrompt() {
  BaseStepLayer::stopPrompt();
  if (!studioLayer_) return;
  // This undoes showTouchPrompt: the pulse on "down" is stopped as well as hidden, so that it does
  // not run on unseen.
  if (eng::Node* down = studioLayer_->getNodeByName("down")) {
    down->stopAllActions();
    down->setVisible(false);
  }
}

void BaseDecorationLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  // useCategoryBoxes only sets the flag and the callbacks; the list gets its container here, once
  // the studio scene is there to look it up in.
  if (categoryBoxes_)
    if (eng::Node* categories = node("ScrollView")) boxes_.setContainer(categories);
  // The Next button does not pulse on these screens.
  if (eng::Node* next = studioLayer_->getNodeByName("btn_next")) next->stopAllActions();
}

void BaseDecorationLayer::setUpStripAndPrompt(float height, float widthInset) {
  StepEffects::takeFingerAsPrompt(this, prompt_, node("finger"));
  if (Orla::MyScollView* strip = makeStrip(node("icon_bg"), height, widthInset)) {
    itemList_ = strip;
  } else {
    ENG_LOGW("BaseDecorationLayer: no strip in icon_bg");
  }
}

Orla::MyScollView* BaseDecorationLayer::makeStrip(eng::Node* bg, float height, float widthInset) {
  if (!bg) return nullptr;
  // The inset is taken off the width as a whole: a background 600 wide with an inset of 25 gives a
  // strip of 575, which is then centred.
  Orla::MyScollView* strip = Orla::MyScollView::create(bg->getContentSize().width - widthInset, height);
  if (!strip) return nullptr;
  strip->setDirection(eng::ScrollArea::Direction::Horizontal);
  strip->setAnchorPoint({0.5f, 0.5f});
  strip->setPosition(bg->getContentSize().toVec2() * 0.5f);
  strip->setMarginLeft(10);
  strip->setSpace(20);
  bg->addChild(strip);
  return strip;
}

// firstEntry_ is read here but not changed. After a true result the caller must see to it that
// popCategories runs, for instance through bringInControls, or the input stays held.
bool BaseDecorationLayer::firstArrival() {
  if (!studioLayer_) return false;
  if (!firstEntry_) {
    if (eng::Node* next = node("btn_next")) next->setVisible(true);
    return false;
  }
  holdInput(true);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  return true;
}

void BaseDecorationLayer::useCategoryBoxes() {
  categoryBoxes_ = true;
  boxes_.selectCallback = [this](eng::CheckBox* box, int index) { select(box, index); };
  boxes_.unselectCallback = [this](eng::CheckBox* box, int index) { unSelect(box, index); };
}

void BaseDecorationLayer::collectCategories() {
  eng::Node* categories = node("ScrollView");
  if (auto* panel = dynamic_cast<eng::ScrollPanel*>(categories)) panel->setScrollBarOpacity(0);
  if (!categories) return;
  // The order of the children fixes the category index that select later hands to creatIcon. Names
  // are appended, so a second call would list every category twice.
  for (eng::Node* child : categoryBoxes(categories)->getChildren()) {
    catagores_.push_back(child->getName());
    child->setScale(0);
  }
}

void BaseDecorationLayer::bringInControls() {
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
    // The categories wait for the bar to land; without a bar they pop in directly, so the held
    // input is given back on either path.
    ActionHelper::showBackInOut(
        bar, bar->getPosition(), ActionHelper::Bottom, [this] { popCategories(); }, kButtonsIn);
    bar->setVisible(true);
  });
}

void BaseDecorationLayer::popCategories() {
  eng::Node* categories = node("ScrollView");
  eng::Node* inner = categories ? categoryBoxes(categories) : nullptr;
  const int n = inner ? int(inner->getChildren().size()) : 0;
  // Without categories there is nothing to wait for; the player must not be left without input.
  if (n == 0) {
    holdInput(false);
    return;
  }
  std::vector<eng::Node*> boxes(inner->getChildren().begin(), inner->getChildren().end());
  // The last box starts first. With four boxes the delays are 0 for index 3, then 0.15, 0.3 and
  // 0.45 seconds for index 0.
  for (int i = n - 1; i >= 0; --i) {
    std::vector<eng::FiniteAction*> steps = {eng::delay((n - 1 - i) * kPopGap),
                                             eng::easeExpoOut(eng::scaleTo(kPopTime, 1))};
    // Index 0 has the longest delay, so its call comes when every box has grown: with four boxes,
    // after 0.45 + 0.3 = 0.75 seconds. Its own wobble follows with the input already free.
    if (i == 0) {
      steps.push_back(eng::call([this] {
        if (eng::Node* iconBg = node("icon_bg")) iconBg->setVisible(true);
        holdInput(false);
        controlsIn();
      }));
    }
    steps.push_back(ActionHelper::getScaleBtnAction());
    boxes[i]->runAction(eng::sequence(steps));
  }
}

void BaseDecorationLayer::select(eng::CheckBox*, int index) {
  if (candyTools_) SoundPlayer::getInstance()->playEffect(kSelectSound);
  if (eng::Node* iconBg = node("icon_bg")) iconBg->setVisible(true);
  // creatIcon must come before showCatagore, which slides in what it prepared, and before the test
  // below, which reads the currentCatagore_ it sets.
  creatIcon(index);
  showCatagore();
  if (!candyTools_) return;
  disarmCandy();
  if (currentCatagore_ != "sprinkle" && sprinkle_) {
    sprinkle_->setEnable(false);
    sprinkle_.reset();  // what it drew stays
  }
}

void BaseDecorationLayer::unSelect(eng::CheckBox*, int) {
  hideCatagore();
  if (!candyTools_) return;
  disarmCandy();
  // The tool is switched off but kept, so chooseSprinkle can enable the same one again when this
  // category is reopened.
  if (sprinkle_) sprinkle_->setEnable(false);
  stopPrompt();
}

void BaseDecorationLayer::removeNamed(const std::string& name) {
  eng::Node* container = node("eatContainer");
  if (!container) return;
  // Matches are gathered first and removed afterwards, since removing a node while walking its
  // parent's children would upset the loop. The search does not go below a match, as its subtree
  // leaves with it.
  std::vector<eng::Ptr<eng::Node>> found;
  std::vector<eng::Node*> open = {container};
  while (!open.empty()) {
    eng::Node* at = open.back();
    open.pop_back();
    for (eng::Node* child : at->getChildren()) {
      if (child->getName() == name)
        found.emplace_back(child);
      else
        open.push_back(child);
    }
  }
  for (auto& each : found) each->removeFromParent();
}

void BaseDecorationLayer::pushEatScreen(const char* className, float fadeSeconds) {
  // The callback is shared by all screens; clearing it keeps a later advert from pushing the
  // eating screen again.
  AdLoadingLayerBase::loadingDoneCallback = nullptr;
  auto* eat = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(className));
  if (!eat) {
    ENG_LOGW("BaseDecorationLayer: no screen %s", className);
    return;
  }
  MainScene::pushScreen(eat, fadeSeconds);
}

eng::Node* BaseDecorationLayer::candyParent() const { return node("eatContainer"); }

void BaseDecorationLayer::disarmCandy() {
  if (eng::Node* container = node("eatContainer")) container->removeComponent(kTapComponent);
}

void BaseDecorationLayer::armCandy(const std::string& picture) {
  eng::Node* container = node("eatContainer");
  if (!container || !candyParent()) return;
  showTouchPrompt();
  // The old tap component goes first, so one tap places one candy, with the picture chosen last.
  // The component stays after a tap, so further taps place more.
  container->removeComponent(kTapComponent);
  TouchNodeComponent* tap = eng::createAutoreleased<TouchNodeComponent>();
  if (!tap) return;
  tap->setSwallowTouches(true);
  tap->addListners(ComponentEvents::kTouchEnd, [this, picture](VexComponent*, OperateListner* l) {
    placeCandy(picture, l->data.value<eng::Vec2>());
  });
  container->addComponent(tap);
}

void BaseDecorationLayer::placeCandy(const std::string& picture, eng::Vec2 world) {
  eng::Node* container = node("eatContainer");
  eng::Node* parent = candyParent();
  if (!container || !parent) return;
  stopPrompt();
  playVoice();
  eng::Sprite* candy = eng::Sprite::create(picture);
  if (!candy) {
    ENG_LOGW("BaseDecorationLayer: no candy picture %s", picture.c_str());
    return;
  }
  candy->setPosition(container->convertToNodeSpace(world));
  SoundPlayer::getInstance()->playEffect(kTapSound);
  candy->setRotation(float(std::rand() % 360));
  // The name has to be the category plus "dec", because decorationClick removes the pieces by that
  // name.
  candy->setName("candydec");
  parent->addChild(candy);
  const float f = 0.6f + 0.1f * float(std::rand() % 3);
  // Dividing by the container's scale cancels it out for the candy, and a scale of 0 counts as 1
  // to avoid dividing by zero. With f = 0.7 and a container scale of 0.5 the candy grows to 0.7 *
  // 0.8 / 0.5 = 1.12.
  const float containerScale = container->getScale() == 0 ? 1.f : container->getScale();
  candy->setScale(0);
  candy->runAction(eng::scaleTo(kCandyGrow, f * 0.8f / containerScale));
}

// The tool is built on the first choice only; later choices just give it other pictures and enable
// it again.
void BaseDecorationLayer::chooseSprinkle(const std::vector<std::string>& pictures) {
  if (!sprinkle_) {
    eng::Node* parent = candyParent();
    if (!parent) return;
    showTouchPrompt();
    AddSprinkle* tool = AddSprinkle::create();
    if (!tool) return;
    tool->tapCallback = [this](eng::Touch*) {
      stopPrompt();
      SoundPlayer::getInstance()->playEffect(kSprinkleSound);
    };
    tool->setSwallowTouches(true);
    tool->setName("sprinkledec");
    parent->addChild(tool);
    // The area the sprinkles may fall in is shown only while the tool measures it.
    eng::Node* area = parent->getChildByName("spinkleTemp");
    if (!area) area = node("spinkleTemp");
    const bool wasVisible = area && area->isVisible();
    if (area) area->setVisible(true);
    tool->caculatePos();
    if (area) area->setVisible(wasVisible);
    sprinkle_ = tool;
  }
  sprinkle_->setSprinklePath(pictures);
  sprinkle_->setEnable(true);
}

void BaseDecorationLayer::showTouchPrompt() {
  eng::Node* down = node("down");
  if (!down) return;
  bobPromptAt(studioLayer_->getPosinWord("down"));
  ActionHelper::pulseMarker(down);
}

void BaseDecorationLayer::playVoice() {
  // The count starts at 0, so the very first call speaks, then the 9th and the 17th.
  if (voiceCount_ % kVoiceEvery == 0) {
    voiceCount_ = 0;
    SoundPlayer::getInstance()->playEffect(std::rand() % 2 ? kYummyVoice : kTastyVoice);
  }
  ++voiceCount_;
}

void BaseDecorationLayer::addParicle(eng::Vec2 position) {
  StepEffects::addSparkle(this, position, kSparkleZOrder);
}

void BaseDecorationLayer::freeClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView*) {
  decorationClick(item, index);
}

void BaseDecorationLayer::decorationClick(Orla::EventSprite* item, unsigned index) {
  const std::string category = currentCatagore_;
  if (index == 0) {
    clearCategory(category);
    // Dropping the reference makes the next choice build a new tool, as removeNamed below takes
    // the old one, named "sprinkledec", out of the scene.
    if (category == "sprinkle") sprinkle_.reset();
    stopPrompt();
    removeNamed(category + "dec");
    SoundPlayer::getInstance()->playEffect(kResetSound);
    return;
  }
  // Item 0 is the clearing item, so item 1 asks for picture set 0.
  std::vector<std::string> pictures = decorationPictures(category, int(index) - 1);
  SoundPlayer::getInstance()->playEffect(kChooseSound);
  // The old prompt must stop before the branches below, because armCandy and a newly built
  // sprinkle tool show it afresh.
  stopPrompt();
  if (pictures.empty()) {
    ENG_LOGW("BaseDecorationLayer: no pictures for %s %u", category.c_str(), index);
    return;
  }
  if (category == "candy")
    armCandy(pictures.front());
  else if (category == "sprinkle")
    chooseSprinkle(pictures);
  else
    placeChoice(item, category, pictures);
}
