/*
 * Works through the scene paths in cutPaths_ from the front: init loads the first food, the
 * cutting code in the base layer reports each cut to onCutCount and the finish to onCutEnd, and
 * foodDone drops the front path and loads the next. The front path therefore names the food on the
 * board, and the special cases for single vegetables are chosen from it. Once the list is empty,
 * knife and board slide out and cutAllEnd goes to the bowl-drop screen or brings in the Next
 * button. Delayed steps compare a captured generation_ with the current one, so they do nothing
 * after a change of food.
 */
#include "Salad/SaladCutFruitLayer.h"

#include "CMVisibleRect.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Salad/SaladFoodData.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/AdLoadingLayerBase.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/CutComponent.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "core/engine.h"
#include "ui/button.h"

DYN_IMPLEMENT_CLASS(SaladCutFruitLayer)
REGIST_SCREEN(SaladCutFruitLayer)

namespace {

// Case-sensitive substring test, so a path matches when the word stands anywhere in it.
bool named(const std::string& file, const char* what) { return file.find(what) != std::string::npos; }

}  // namespace

SaladCutFruitLayer* SaladCutFruitLayer::create() { return dynamic_cast<SaladCutFruitLayer*>(createObject()); }

eng::Scene* SaladCutFruitLayer::createScene() { return MainScene::sceneWith(create()); }

bool SaladCutFruitLayer::init() {
  if (!BaseStepLayer::init()) return false;
  skipMissingPoses_ = true;
  bladeAtKnifeCentre_ = true;
  armDelay_ = kArmDelay;
  fitGuideLines_ = true;
  enableCutHint();
  StudioLayer* main = StudioLayer::create(kSceneFile);
  if (main && main->getRoot()) {
    studioLayer_ = main;
    addChild(main, 1);
    cutPaths_ = SaladFoodData::getCutPath();
    if (!cutPaths_.empty()) createFood(cutPaths_.front());
    // The board stays hidden through the screen transition; its entrance starts in
    // onEnterTransitionDidFinish.
    if (eng::Node* board = foodNode("board")) board->setVisible(false);
  } else {
    ENG_LOGW("SaladCutFruitLayer: %s could not be loaded", kSceneFile);
  }

  next_ = eng::Button::create(kNextPicture);
  if (next_) {
    next_->setName("btn_next");  // as on every other screen, so it can be found by name
    next_->setVisible(false);
    addChild(next_.get(), kNextZOrder);
    CMVisibleRect::setPosition(next_.get(), 10, 10, BorderType::Right, BorderType::Top);
    next_->setTouchHandler([this](eng::Widget*, eng::TouchPhase phase) {
      if (phase == eng::TouchPhase::Ended) openDressing();
    });
  }
  return true;
}

void SaladCutFruitLayer::createFood(const std::string& sceneFile) {
  if (!loadFood(sceneFile)) return;
  // Pieces are made transparent, not invisible: onCutCount branches on isVisible, so that flag
  // must keep the state the scene gave it. revealPiece later restores the opacity.
  for (eng::Ptr<eng::Node>& piece : pieces_) piece->setOpacity(0);
}

void SaladCutFruitLayer::revealPiece(eng::Node* piece) { piece->setOpacity(255); }

void SaladCutFruitLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!bringBoardIn()) return;
}

// c is the number of cuts made so far. Guide line c - 1 goes and line c appears, then piece i is
// either slid aside, if it is visible, or swapped in for the piece before it. The call with c = 0
// shows the first line and sets the knife's level, but slides nothing.
void SaladCutFruitLayer::onCutCount(int c) {
  const int n = int(pieces_.size());
  const int lineCount = int(lines_.size());
  // The line leaves the scene but keeps its slot in lines_, so the indexes of the later lines
  // still fit the cut count.
  if (c >= 1 && c - 1 < lineCount) lines_[c - 1]->removeFromParent();
  if (c >= 0 && c < lineCount) lines_[c]->setVisible(true);

  const std::string file = cutPaths_.empty() ? std::string() : cutPaths_.front();
  int i = c;
  if (named(file, "sweetpotato")) {
    // The whole potato is drawn by the first four pieces until the third cut opens it up.
    if (c == 3)
      for (int p = 0; p < 4 && p < n; ++p) pieces_[p]->setVisible(false);
    // From the third cut on, the piece index runs one ahead of the cut count: cut 3 handles piece
    // 4, cut 4 handles piece 5.
    if (c >= 3) {
      if (c < lineCount) lines_[c]->setLocalZOrder(kRaisedLineZOrder);
      i = c + 1;
    }
  }
  if (i < 0 || i >= n) return;  // more cuts than pieces: nothing to move

  eng::Node* knife = getKnife();
  eng::Node* piece = pieces_[i].get();
  if (piece->isVisible()) {
    // A mirrored knife goes one level behind the piece; otherwise it takes the piece's index as
    // its level.
    if (knife) knife->setLocalZOrder(knifeMirrored() ? piece->getLocalZOrder() - 1 : i);
    // The shift shrinks with each cut, which spaces the pieces evenly. With five pieces, cuts 1 to
    // 3 move pieces 0, 1 and 2 by 60, 40 and 20, and cut 4 moves piece 4 by -20 while piece 3
    // stays, so each gap grows by 20.
    if (i == n - 1)
      piece->runAction(eng::easeExpoOut(eng::moveBy(kKnifeStep, {-kSpread, 0})));
    else if (i >= 1)
      pieces_[i - 1]->runAction(eng::easeExpoOut(eng::moveBy(kKnifeStep, {(n - i) * kSpread - kSpread, 0})));
  } else {
    piece->setVisible(true);
    if (i >= 1) pieces_[i - 1]->setVisible(false);
    // Showing every piece from 1 up sends the later cuts of this food through the sliding branch
    // above.
    if (named(file, "radish"))
      for (int p = 1; p < n; ++p) pieces_[p]->setVisible(true);
    if (knife) knife->setLocalZOrder(kLooseKnifeZOrder);
  }
}

void SaladCutFruitLayer::onCutEnd() {
  if (cut_) cut_->setEnabled(false);
  const std::string file = cutPaths_.empty() ? std::string() : cutPaths_.front();
  const int n = int(pieces_.size());
  // Cascading is switched off first, so clearing the last piece leaves the opacity of its children
  // alone.
  if (named(file, "greenonion") && n > 0) {
    pieces_.back()->setCascadeOpacityEnabled(false);
    pieces_.back()->setOpacity(0);
  }
  if (eng::Node* knife = getKnife()) {
    knife->stopAllActions();
    // Above the levels 0 to n - 1 that onCutCount hands out by piece index.
    knife->setLocalZOrder(n + 1);
    if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) {
      inner->stopAllActions();
      inner->setPosition(knife->getContentSize().toVec2() * 0.5f);
    }
  }
  if (eng::Node* board = foodNode("board")) addParicle(NodeTreeHelper::getWorldPosition(board));
  for (eng::Ptr<eng::Node>& piece : pieces_)
    piece->runAction(eng::sequence({eng::scaleTo(kPulse, kPulseScale), eng::scaleTo(kPulse, 1)}));

  // The pieces start to leave after 1.0 s and take 0.8 s, so foodDone at 1.8 s comes just as they
  // are gone. Shortening kNextDelay alone would replace the food while it still slides.
  const int g = generation_;
  ActionHelper::delayFunc(kLeaveDelay, this, [this, g] {
    if (g != generation_) return;
    for (eng::Ptr<eng::Node>& piece : pieces_)
      ActionHelper::hide(piece.get(), ActionHelper::Right, nullptr, false, kLeaveTime);
  });
  ActionHelper::delayFunc(kNextDelay, this, [this, g] {
    if (g == generation_) foodDone();
  });
}

// The finished path is removed before the list is tested, so the last food leads straight to the
// exit steps.
void SaladCutFruitLayer::foodDone() {
  if (!cutPaths_.empty()) cutPaths_.erase(cutPaths_.begin());
  if (!cutPaths_.empty()) {
    createFood(cutPaths_.front());
    show();
    return;
  }
  // The knife goes with its board: nothing is left to cut.
  if (eng::Ptr<eng::Node> knife = getKnife()) {
    knife->stopAllActions();
    ActionHelper::hide(
        knife.get(), ActionHelper::Left, [knife] { knife->setVisible(false); }, false, kLeaveTime);
  }
  eng::Node* board = foodNode("board");
  // Without a board there is no slide to wait for, so the ending follows at once.
  if (!board) {
    cutAllEnd();
    return;
  }
  ActionHelper::hide(
      board, ActionHelper::Left, [this] { cutAllEnd(); }, false, kLeaveTime);
}

// Next comes in as on the other screens: it slides in from the right with the fly-in sound and
// then pulses now and then.
void SaladCutFruitLayer::showNext() {
  if (!next_ || next_->isVisible()) return;
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Ptr<eng::Button> next = next_;
  ActionHelper::showBackInOut(
      next.get(), next->getPosition(), ActionHelper::Right,
      [next] {
        // One beat takes 1.15 s, 0.65 s growing and 0.5 s shrinking, after a rest of 2 s.
        eng::FiniteAction* pulse =
            eng::easeExpoOut(eng::sequence({eng::scaleTo(0.65f, 1.1f), eng::scaleTo(0.5f, 1.0f)}));
        next->runAction(eng::repeatForever(eng::sequence({eng::delay(2.0f), pulse})));
      },
      kNextIn);
  next->setVisible(true);
}

void SaladCutFruitLayer::cutAllEnd() {
  // Runs once, so the screen change or the Next button is not started twice.
  if (ended_) return;
  ended_ = true;
  if (SaladFoodData::getFallPath().empty()) {
    showNext();
    return;
  }
  if (!MainScene::replaceScreenByName(kFallScreen)) {
    // Stuck without a way on is worse than skipping the bowl: offer the Next button.
    ENG_LOGW("SaladCutFruitLayer: no screen %s", kFallScreen);
    showNext();
  }
}

void SaladCutFruitLayer::openDressing() {
  if (leaving_) return;  // a second release before the button went grey
  leaving_ = true;
  // The continuation stays with the gate even while a full-screen advert shows; its gate runs it.
  AdLoadingLayerBase::loadingDoneCallback = [] {
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    // The dressing pours its pieces under physics.
    MainScene::turnToPhysicsScreen(kDressScreen, MainScene::kPageTurnLong);
  };
  // The gate runs the callback, so the callback has to be in place before this call.
  Vex_adLoadingLayer::openGate();
  if (next_) next_->setEnabled(false);
}
