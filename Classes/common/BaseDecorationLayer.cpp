/*
 * Runs a strip of category icons: plays the studio animations, slides the strip, swaps its items
 * and hands taps on to freeClick. creatIcon and showCatagore work as a pair: the first shifts the
 * strip's container back by slideIn(), and the second moves it forward by the same vector once the
 * show animation ends. The marker is one node that moves from item to item, kept alive by
 * selectMarker_ while it has no parent. Without a studio layer the show and hide calls return at
 * once, so showEnd and hideEnd do not run either.
 */
#include "BaseDecorationLayer.h"

#include "ActionHelper.h"
#include "FilePathUtil.h"
#include "MyDialog.h"
#include "SoundPlayer.h"
#include "actions/actions.h"
#include "base/log.h"
#include "core/engine.h"

const char* const BaseDecorationLayer::kCategorySound = "sound/other/category_selection_1.mp3";

BaseDecorationLayer::~BaseDecorationLayer() = default;

void BaseDecorationLayer::showCatagore() {
  if (!studioLayer_) return;
  studioLayer_->playAction(showActionName_, [this] { slideStripIn(); });
}

void BaseDecorationLayer::hideCatagore() {
  if (!studioLayer_) return;
  studioLayer_->playAction(hideActionName_, [this] { hideEnd(); });
}

// A vertical strip travels down by (0, -400), any other to the right by (400, 0). creatIcon
// subtracts this same vector, so the two moves cancel out.
eng::Vec2 BaseDecorationLayer::slideIn() const {
  bool vertical = itemList_ && itemList_->isVertical();
  return vertical ? eng::Vec2(0, -kSlideDistance) : eng::Vec2(kSlideDistance, 0);
}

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
  // Runs as the 0.5 s slide begins, not when it ends.
  showEnd();
}

void BaseDecorationLayer::creatIcon(int index) {
  // Detached before the old items are replaced, and ahead of the index check, so a bad index also
  // clears the marker while the current category stays as it was.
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
  container->setPosition(container->getPosition() - slideIn());
  if (adapter) {
    adapter->setItemClick([this](Orla::EventSprite* item, unsigned i, Orla::MyScollView* list) {
      catagoreClick(item, i, list);
    });
  }
}

Orla::MyBaseAdapter* BaseDecorationLayer::createAdapter(const std::string& category) {
  return Orla::MyBaseAdapter::create(getIconPath(category));
}

std::vector<std::string> BaseDecorationLayer::getIconPath(const std::string& category) {
  std::vector<std::string> paths;
  // The file count stands for the numbering, so the pictures must run from 0 without gaps: a count
  // of 3 gives the names ending in 0, 1 and 2, and a count of 0 gives an empty list.
  int count = FilePathUtil::getFileNum("icon_category/" + category);
  for (int i = 0; i < count; ++i) {
    paths.push_back("icon_category/" + category + "/" + category + std::to_string(i) + ".png");
  }
  return paths;
}

void BaseDecorationLayer::catagoreClick(Orla::EventSprite* item, unsigned index, Orla::MyScollView* list) {
  if (selectMarker_ && item) {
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
  if (eng::Node* down = studioLayer_->getNodeByName("down")) {
    down->stopAllActions();
    down->setVisible(false);
  }
}

void BaseDecorationLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!studioLayer_) return;
  // The Next button does not pulse on these screens.
  if (eng::Node* next = studioLayer_->getNodeByName("btn_next")) next->stopAllActions();
}
