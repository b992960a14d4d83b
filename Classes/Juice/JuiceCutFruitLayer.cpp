/*
 * Runs the cutting of one or more fruits in turn and gathers their slices in a bowl. The front of
 * cutPaths_ is the fruit on the board: cut counts spread its slices, the end of cutting makes them
 * draggable, and each drop flies a slice to its landing place. When the landed count reaches the
 * number of slices, the next path is loaded, or the board leaves and the blender screen follows.
 * The flags for cutting and dragging also steer a hint that is polled beside this flow.
 */
#include "Juice/JuiceCutFruitLayer.h"

#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/ComponentEvents.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/Numbered.h"
#include "common/framework/SoundPlayer.h"
#include "core/engine.h"
#include "particleLayer.h"

DYN_IMPLEMENT_CLASS(JuiceCutFruitLayer)
REGIST_SCREEN(JuiceCutFruitLayer)

JuiceCutFruitLayer* JuiceCutFruitLayer::create() { return dynamic_cast<JuiceCutFruitLayer*>(createObject()); }

eng::Scene* JuiceCutFruitLayer::createScene() { return MainScene::sceneWith(create()); }

// Counts the fruits already finished: with three paths in the step and two left in cutPaths_, the
// result is 1. It stays the same while slices fly, since a path is erased only after the last one
// has landed.
int JuiceCutFruitLayer::getFruitNumber() const {
  return int(JuiceFoodData::getCutPath().size()) - int(cutPaths_.size());
}

bool JuiceCutFruitLayer::init() {
  if (!BaseStepLayer::init()) return false;
  recentreBladeOnArm_ = true;
  StudioLayer* main = StudioLayer::create(kSceneFile);
  if (!main || !main->getRoot()) {
    ENG_LOGW("JuiceCutFruitLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty screen; nothing to cut
  }
  studioLayer_ = main;
  addChild(main, 1);

  cutPaths_ = JuiceFoodData::getCutPath();
  if (!cutPaths_.empty()) createFood(cutPaths_.front());

  eng::Node* bowl = node("bowl");
  std::string bowlPath = kBowlFolder + JuiceFoodData::getFlavor() + ".csb";
  eng::Ptr<StudioLayer> bowlScene = StudioLayer::createNoLayout(bowlPath);
  eng::Node* source = bowlScene ? bowlScene->getNodeByName("bowl") : nullptr;
  if (!source) ENG_LOGW("JuiceCutFruitLayer: no bowl in %s", bowlPath.c_str());
  if (bowl && source) {
    // The children are copied out first because removeFromParent changes the list being walked;
    // the Ptrs keep each node alive while it has no parent.
    std::vector<eng::Ptr<eng::Node>> children(source->getChildren().begin(), source->getChildren().end());
    for (eng::Ptr<eng::Node>& child : children) {
      child->removeFromParent();
      bowl->addChild(child.get());
      // The landing places stay hidden here, and onLanded shows each one as its flying slice is
      // removed.
      child->setVisible(child->getName() == "bowlUp");
    }
  }

  if (bowl) bowl->setVisible(false);
  if (eng::Node* board = foodNode("board")) board->setVisible(false);
  if (eng::Node* shadow = node("bowl_shadow")) shadow->setOpacity(0);
  hint_ = IdleHint::create(IdleHint::Kind::Drag);
  if (hint_) addChild(hint_.get());
  schedule([this](float) { updateHint(); }, kHintKey);
  return true;
}

// Works out from the current state what the child should move next, a slice or the knife, and
// where to. With nothing to show it stops the hint once and forgets the node, so the next find
// starts afresh.
void JuiceCutFruitLayer::updateHint() {
  if (!hint_) return;
  eng::Node* on = nullptr;
  eng::Vec2 to;  // where it must go
  if (dragging_) {
    // The prompt shows the way to the bowl until the first slice is in; then this finger.
    const bool prompting = prompt_ && prompt_->getNumberOfRunningActions() > 0;
    eng::Node* bowl = node("bowl");
    for (size_t i = 0; i < pieces_.size() && !on && !prompting && bowl; ++i)
      if (!dropped_[i] && pieces_[i]->getParent() && pieces_[i]->isVisible()) on = pieces_[i].get();
    if (on) to = NodeTreeHelper::getWorldPosition(bowl);
  } else if (cut_ && !cutDone_ && 2 * size_t(cutsMade_) < cutPoints_.size()) {
    // The knife waits at rest (it flies in and steps between cuts by itself) for the start of its
    // next cut on the board.
    eng::Node* knife = getKnife();
    if (knife && knife->isVisible() && knife->getNumberOfRunningActions() == 0) {
      on = knife;
      eng::Vec2 grip = NodeTreeHelper::getWorldPosition(knife);
      // The hint starts at the knife's centre while the cut point is meant for its position, so
      // the target gets the same offset. With position (100,100), centre (130,160) and cut start
      // (300,200), the finger goes to (330,260).
      to = NodeTreeHelper::parentToWorld(knife, cutPoints_[2 * size_t(cutsMade_)]) +
           (NodeTreeHelper::getWorldCentre(knife) - grip);
    }
  }
  if (!on) {
    if (hintOn_) hint_->stop();
    hintOn_ = nullptr;
    return;
  }
  eng::Vec2 at = NodeTreeHelper::getWorldCentre(on);
  if (on == hintOn_.get() && at.distance(hintAt_) < kHintMove && to.distance(hintTo_) < kHintMove) return;
  hintOn_ = on;
  hintAt_ = at;
  hintTo_ = to;
  hint_->waitToDrag(at, to);
}

// Resets the counts of the last fruit before loading, then sizes dropped_ to the new slices, since
// onDrop and updateHint index both lists together. The slices stay hidden until revealPiece.
void JuiceCutFruitLayer::createFood(const std::string& path) {
  dropped_.clear();
  landed_ = 0;
  cutsMade_ = 0;
  cutDone_ = false;
  dragging_ = false;
  if (!loadFood(path)) return;
  for (eng::Ptr<eng::Node>& piece : pieces_) piece->setVisible(false);
  dropped_.assign(pieces_.size(), false);
}

void JuiceCutFruitLayer::revealPiece(eng::Node* piece) { piece->setVisible(true); }

void JuiceCutFruitLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  if (!bringBoardIn()) return;
  if (eng::Node* bowl = node("bowl")) {
    ActionHelper::showBackInOut(
        bowl, bowl->getPosition(), ActionHelper::Right,
        [this] {
          if (eng::Node* shadow = node("bowl_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
        },
        kBowlIn);
    bowl->setVisible(true);
  }
}

// After cut k the guide line just used goes and the next one appears, while the slices spread.
// With four slices, cut 1 moves slice 0 by 40, cut 2 moves slice 1 by 20 and cut 3 moves slice 3
// by -20; slice 2 stays, so neighbours end 20 further apart.
void JuiceCutFruitLayer::onCutCount(int k) {
  cutsMade_ = k;
  const int n = int(pieces_.size());
  if (k >= 1 && k - 1 < int(lines_.size())) {
    lines_[k - 1]->removeFromParent();
  }
  if (k >= 0 && k < int(lines_.size())) lines_[k]->setVisible(true);
  ActionHelper::delayFunc(kKnifeStep, this, [this, k, n] {
    eng::Node* knife = getKnife();
    if (!knife) return;
    if (knifeMirrored() && k < n)
      knife->setLocalZOrder(pieces_[k]->getLocalZOrder() - 1);
    else
      knife->setLocalZOrder(k);
  });
  if (k == n - 1) {
    if (k >= 0 && k < n) pieces_[k]->runAction(eng::easeExpoOut(eng::moveBy(kKnifeStep, {-20, 0})));
  } else if (k >= 1 && k - 1 < n) {
    pieces_[k - 1]->runAction(eng::easeExpoOut(eng::moveBy(kKnifeStep, {20.f * (n - k - 1), 0})));
  }
}

void JuiceCutFruitLayer::onCutEnd() {
  cutDone_ = true;
  eng::Node* knife = getKnife();
  if (!knife) return;
  // Actions still running on the knife are ended before it is sent off to the right, and it is
  // raised above every slice index so that it leaves in front.
  knife->stopAllActions();
  knife->setLocalZOrder(int(pieces_.size()) + 1);
  if (eng::Node* board = foodNode("board")) addParicle(NodeTreeHelper::getWorldPosition(board));
  ActionHelper::hide(knife, ActionHelper::Right, nullptr, false, kKnifeLeave);
  ActionHelper::delayFunc(kDragDelay, this, [this] { startDrag(); });
}

void JuiceCutFruitLayer::startDrag() {
  dragging_ = true;
  eng::Node* bowl = node("bowl");
  eng::Node* board = foodNode("board");
  if (!bowl) return;
  if (prompt_ && board && prompt_->getParent()) {
    eng::Node* space = prompt_->getParent();
    ActionHelper::runBezierMoveHideAction(
        prompt_.get(), space->convertToNodeSpace(NodeTreeHelper::getWorldPosition(board)),
        space->convertToNodeSpace(NodeTreeHelper::getWorldPosition(bowl)), kPromptTime);
  }
  for (int i = 0; i < int(pieces_.size()); ++i) {
    auto* move = eng::createAutoreleased<TouchMoveComponent>();
    if (!move) continue;
    // The bowl's rectangle is measured once, here, so the bowl has to be at rest already and stay
    // there while slices are dragged.
    move->setTarget(VexRect::create(NodeTreeHelper::getNodeRectInWorld(bowl)));
    move->setSwallowTouches(false);
    move->setBrintTop(false);
    move->setMoveType(TouchMoveComponent::kMoveBackToStart);
    move->addListners(ComponentEvents::kTouchEnd, [this, i](VexComponent*, OperateListner*) { onDrop(i); });
    pieces_[i]->addComponent(move);
  }
}

void JuiceCutFruitLayer::onDrop(int i) {
  // A slice counts once, however often its touch end arrives; a second count would let landed_
  // reach the total with slices still outside the bowl.
  if (i < 0 || i >= int(pieces_.size()) || dropped_[i]) return;
  dropped_[i] = true;
  stopPrompt();
  eng::Node* piece = pieces_[i].get();
  piece->removeAllComponents();  // a slice on its way into the bowl is not dragged again
  // The name joins fruit and slice number: slice 2 of the second fruit lands on "food12".
  eng::Node* place = node(numbered("food%d%d", getFruitNumber(), i));
  eng::Node* parent = piece->getParent();
  if (!place || !parent) {
    ENG_LOGW("JuiceCutFruitLayer: no landing place for slice %d", i);
    // The slice is counted at once, without a flight, so that the fruit can still be finished.
    onLanded(generation_, i, piece, nullptr);
    return;
  }
  eng::Vec2 centre = parent->convertToNodeSpace(NodeTreeHelper::getWorldCentre(place));
  // The delay grows with the slice's index: slice 3 waits 0.39 s and lands 0.99 s after its drop.
  // The three sequences below share it, so jump, scaling and turn run together, and the last one
  // reports the landing.
  const float d = kLandGap * i;
  eng::Ptr<eng::Node> keepPiece(piece), keepPlace(place);
  piece->runAction(eng::sequence({eng::delay(d), eng::jumpTo(kLandTime, centre, kJumpHeight, 1)}));
  piece->runAction(eng::sequence({eng::delay(d), eng::scaleTo(kLandTime, place->getScaleX())}));
  piece->runAction(
      eng::sequence({eng::delay(d), eng::call([] { SoundPlayer::getInstance()->playEffect(kFlyInSound); }),
                     eng::rotateTo(kLandTime, place->getRotation()),
                     eng::call([this, i, keepPiece, keepPlace, g = generation_] {
                       onLanded(g, i, keepPiece.get(), keepPlace.get());
                     })}));
}

void JuiceCutFruitLayer::onLanded(int generation, int, eng::Node* piece, eng::Node* place) {
  // The generation was stored when the slice was dropped; a landing that belongs to another one
  // must not count towards the fruit now on the board.
  if (generation != generation_) return;
  if (place) place->setVisible(true);
  eng::Ptr<eng::Node> keep(piece);
  if (piece) piece->removeFromParent();
  // The fruit ends once every slice is in the bowl, whichever the child dragged first: ending it on
  // one particular slice would throw away the slices still on the board.
  if (++landed_ == int(pieces_.size())) fruitDone();
}

// The finished path is erased first, so that the front is the next fruit and getFruitNumber moves
// on with it. After the last fruit the board slides out and cutAllEnd runs when it has gone, or
// straight away if there is no board.
void JuiceCutFruitLayer::fruitDone() {
  if (!cutPaths_.empty()) cutPaths_.erase(cutPaths_.begin());
  if (!cutPaths_.empty()) {
    createFood(cutPaths_.front());
    show();
    return;
  }
  eng::Node* board = foodNode("board");
  if (!board) {
    cutAllEnd();
    return;
  }
  ActionHelper::hide(
      board, ActionHelper::Left, [this] { cutAllEnd(); }, false, kBoardLeave);
  // Slices still on the board go with it rather than stay behind on an empty table.
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (dropped_[i] || !pieces_[i]->getParent()) continue;
    pieces_[i]->removeAllComponents();
    ActionHelper::hide(pieces_[i].get(), ActionHelper::Left, nullptr, false, kBoardLeave);
  }
}

void JuiceCutFruitLayer::cutAllEnd() {
  // Celebration and screen change happen once, even if this is called again.
  if (ended_) return;
  ended_ = true;
  if (eng::Node* shadow = node("bowl_shadow")) shadow->setVisible(false);
  eng::Node* bowl = node("bowl");
  if (!bowl) {
    openBlender();
    return;
  }
  particleLayer::celebrate(
      this, bowl, kBowlGrow, kBowlScale, kCelebrateTime, [this] { openBlender(); }, kCelebrateZOrder);
  if (eng::Node* parent = bowl->getParent())
    bowl->runAction(eng::jumpTo(kBowlGrow, parent->getContentSize().toVec2() * 0.5f, kJumpHeight, 1));
}

// The blender pours its ice and fruit under physics.
void JuiceCutFruitLayer::openBlender() {
  MainScene::turnToPhysicsScreen(kNextScreen, MainScene::kPageTurnLong);
}
