/*
 * Runs a cutting step from loading the food to the last cut. After loadFood() has succeeded,
 * bringBoardIn() leads to show(), which flies the pieces in and later calls setUpKnife(); that
 * moves the knife into place and ends in armKnife(), where a CutComponent takes over and reports
 * through onCutCount() and onCutEnd(). cutPoints_ holds the start and end of each cut in pairs and
 * feeds the guide lines, the component and the hints. Each load raises generation_, so delayed
 * knife steps begun for an earlier food can tell that they are stale.
 */
#include "common/toolkit/BaseCutLayer.h"

#include "actions/actions.h"
#include "base/log.h"
#include "base/math.h"
#include "common/component/ComponentEvents.h"
#include "common/component/CutComponent.h"
#include "common/component/FrameStatus.h"
#include "common/component/OperateListner.h"
#include "common/component/TouchLineComonent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/Numbered.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "common/framework/StudioLayer.h"
#include "render/sprite.h"

BaseCutLayer::~BaseCutLayer() = default;

eng::Node* BaseCutLayer::foodNode(const std::string& name) const {
  return food_ ? food_->getNodeByName(name) : nullptr;
}

// A negative horizontal scale marks a mirrored knife, which reverses the stacking of the pieces
// and changes how guide lines are placed.
bool BaseCutLayer::knifeMirrored() const {
  eng::Node* knife = getKnife();
  return knife && knife->getScaleX() < 0;
}

bool BaseCutLayer::loadFood(const std::string& sceneFile) {
  bool haveKnife = false;
  eng::Vec2 knifeAt, innerAt;
  if (food_) {
    // Read before the old scene is removed, so that the knife of the next food can appear exactly
    // where the player left this one.
    if (eng::Node* knife = getKnife()) {
      haveKnife = true;
      knifeAt = knife->getPosition();
      if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) innerAt = inner->getPosition();
    }
    food_->removeFromParent();
    food_.reset();
  }
  // Raised even if the load fails below, since the old food is gone by then and its pending knife
  // steps must not run.
  ++generation_;
  pieces_.clear();
  lines_.clear();
  cut_.reset();
  cutPoints_.clear();

  eng::Node* parent = node("optionLayer");
  StudioLayer* food = parent ? StudioLayer::create(sceneFile) : nullptr;
  if (!food || !food->getRoot()) {  // a layer is made even for a missing file
    ENG_LOGW("BaseCutLayer: no food scene %s", sceneFile.c_str());
    return false;
  }
  food_ = food;
  parent->addChild(food);

  eng::Node* knife = getKnife();
  if (knife) {
    if (haveKnife) {
      knife->setPosition(knifeAt);
      if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) inner->setPosition(innerAt);
    } else {
      // A first knife starts hidden, which makes setUpKnife() fly it in instead of sliding it to
      // the first cut.
      knife->setVisible(false);
    }
  }

  for (int i = 0; i < kMaxPieces; ++i) {
    eng::Node* piece = foodNode(numbered("food%d", i));
    // Pieces must be numbered from food0 without a gap, as the first missing name ends the search.
    if (!piece) break;
    pieces_.emplace_back(piece);
  }
  const int n = int(pieces_.size());
  const bool mirrored = knifeMirrored();
  // With three pieces the orders are 0, 1, 2, or 3, 2, 1 when mirrored. The knife gets 4 and so
  // lies above them all until armKnife() lowers it.
  for (int i = 0; i < n; ++i) pieces_[i]->setLocalZOrder(mirrored ? n - i : i);
  if (knife) knife->setLocalZOrder(n + 1);

  StepEffects::takeFingerAsPrompt(this, prompt_, foodNode("finger"));
  return true;
}

void BaseCutLayer::setUpKnife() {
  // Comes before the early return, so the input held by show() is released even if there is no
  // knife.
  holdInput(false);
  eng::Node* knife = getKnife();
  if (!knife || !food_) return;
  readCutPoints(skipMissingPoses_);

  eng::Ptr<eng::Node> blade = knife->getChildByName(CutComponent::kInnerName);
  // The inner node rests at half the size of either the knife or itself, depending on the flag; a
  // size of 200 x 40 gives (100, 20).
  eng::Node* sized = bladeAtKnifeCentre_ ? knife : blade.get();
  const eng::Vec2 rest = sized ? sized->getContentSize().toVec2() * 0.5f : eng::Vec2();
  if (blade) {
    blade->stopAllActions();
    blade->runAction(eng::moveTo(kKnifeStep, rest));
  }

  const int g = generation_;
  // A visible knife slides to the first cut point. A hidden one, or one with no points, flies in
  // to its own position, and armKnife() then ends the step if there is nothing to cut.
  if (knife->isVisible() && !cutPoints_.empty()) {
    std::vector<eng::FiniteAction*> steps = {eng::moveTo(kKnifeStep, cutPoints_.front())};
    if (armDelay_ > 0) steps.push_back(eng::delay(armDelay_));
    steps.push_back(eng::call([this, g, blade, rest] {
      if (g != generation_) return;
      armKnife();
      if (recentreBladeOnArm_ && blade) blade->runAction(eng::moveTo(kKnifeStep, rest));
    }));
    knife->runAction(eng::sequence(steps));
  } else {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(
        knife, knife->getPosition(), ActionHelper::Right,
        [this, g] {
          if (g == generation_) armKnife();
        },
        kPiecesIn);
  }
  // Removes any components left on the knife; the new CutComponent is added later, by armKnife().
  knife->removeAllComponents();
  knife->setVisible(true);
}

bool BaseCutLayer::bringBoardIn() {
  eng::Node* board = foodNode("board");
  // On false nothing has been started, so show() will not follow by itself.
  if (!food_ || !board) return false;
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  ActionHelper::showBackInOut(
      board, board->getPosition(), ActionHelper::Left, [this] { show(); }, kBoardIn);
  board->setVisible(true);
  return true;
}

void BaseCutLayer::show() {
  // Nothing to cut: the screen stays as it is rather than holding the input for good.
  if (!food_ || pieces_.empty()) return;
  holdInput(true);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  for (eng::Ptr<eng::Node>& piece : pieces_) {
    ActionHelper::showBezier(piece.get(), piece->getPosition(), ActionHelper::Left, nullptr, kPiecesIn);
    revealPiece(piece.get());
  }
  // Input stays held during this delay, until setUpKnife() releases it.
  ActionHelper::delayFunc(kKnifeDelay, this, [this, g = generation_] {
    if (g == generation_) setUpKnife();
  });
}

void BaseCutLayer::readCutPoints(bool skipMissing) {
  cutPoints_.clear();
  eng::Ptr<FrameStatus> poses = FrameStatus::create("knife");
  if (!poses || !food_) return;
  poses->setSearchAction(food_->getAction());
  const int n = int(pieces_.size());
  // n pieces need n - 1 cuts of two points each: four pieces read cut0 to cut5, and a single piece
  // reads none.
  for (int k = 0; k <= 2 * n - 3; ++k) {
    const std::string name = numbered("cut%d", k);
    if (skipMissing && (!food_->getAction() || !food_->getAction()->hasAnimation(name))) continue;
    cutPoints_.push_back(poses->searchPostion(name));
  }
}

void BaseCutLayer::armKnife() {
  eng::Node* knife = getKnife();
  eng::Node* board = foodNode("board");
  eng::Node* parent = knife ? knife->getParent() : nullptr;
  if (!knife || !board || !parent) {
    ENG_LOGW("BaseCutLayer: no knife or board in this food scene");
    return;
  }
  const int cuts = int(cutPoints_.size()) / 2;
  if (cuts == 0) {
    // Nothing to cut (one piece, or no poses): the food is done rather than wait forever.
    onCutEnd();
    return;
  }
  const bool mirrored = knifeMirrored();
  // The middle of the knife picture's left edge, in the parent's space. Going through the
  // transform takes in the knife's scale and mirroring.
  const eng::Vec2 tip = knife->getNodeToParentTransform().apply({0, knife->getContentSize().height * 0.5f});
  const eng::Vec2 tipOffset = tip - knife->getPosition();
  lines_.clear();
  for (int c = 0; c < cuts; ++c) {
    eng::Sprite* line = eng::Sprite::create(kGuideLine);
    if (!line) {
      ENG_LOGW("BaseCutLayer: no picture %s", kGuideLine);
      break;
    }
    eng::Vec2 a = cutPoints_[2 * c], b = cutPoints_[2 * c + 1];
    eng::Vec2 mid = (a + b) * 0.5f;
    // The picture lies flat; turn it along its cut (the engine turns clockwise, angles run
    // counter-clockwise).
    const float along = -eng::radToDeg((b - a).angle());
    // A cut from (0, 0) to (100, 100) has an angle of 45 degrees, so the line is turned by -45.
    int pieceZ = c < int(pieces_.size()) ? pieces_[c]->getLocalZOrder() : 0;
    if (mirrored) {
      line->setFlippedX(true);
      line->setRotation(along - 5);
      line->setPosition(mid + eng::Vec2(7, 24));
      line->setLocalZOrder(pieceZ - 1);
    } else {
      line->setRotation(along);
      line->setPosition(mid + eng::Vec2(-12, 9));
      line->setLocalZOrder(pieceZ);
    }
    if (fitGuideLines_) {
      // The line runs where the blade's point goes (the knife picture's left end), as long as the cut.
      const float length = (b - a).length();
      // A cut 300 long with a picture 200 wide gives a scale of 1.5. The test avoids dividing by
      // zero and keeps the line from shrinking to nothing.
      if (line->getContentSize().width > 0 && length > 0)
        line->setScaleX(length / line->getContentSize().width);
      line->setPosition(mid + tipOffset);
      line->setLocalZOrder(int(pieces_.size()));
    }
    line->setName(kGuideLineName);
    line->setVisible(false);
    parent->addChild(line);
    lines_.emplace_back(line);
  }
  // The other lines stay hidden here; they wait in lines_ in the order of their cuts.
  if (!lines_.empty()) lines_.front()->setVisible(true);

  cut_ = eng::createAutoreleased<CutComponent>();
  if (!cut_) return;
  // The listeners, target and points are all set before the component is added to the knife, so it
  // starts work complete.
  cut_->addListners(ComponentEvents::kCutCount, [this](VexComponent*, OperateListner* l) {
    hintCut(l->data.value<int>());
    onCutCount(l->data.value<int>());
  });
  cut_->addListners(ComponentEvents::kCutEnd, [this](VexComponent*, OperateListner*) {
    if (cutHint_) cutHint_->stop();
    onCutEnd();
  });
  cut_->setTarget(VexRect::create(NodeTreeHelper::getNodeRectInWorld(board)));
  cut_->setCutPoints(cutPoints_);
  knife->addComponent(cut_.get());
  // Drops the knife from its place above the pieces. With three mirrored pieces it gets 3 - 1 = 2,
  // otherwise 0.
  knife->setLocalZOrder(mirrored && !pieces_.empty() ? pieces_[0]->getLocalZOrder() - 1 : 0);
  hintCut(0);
}

void BaseCutLayer::enableCutHint() {
  // Safe to repeat: a hint that already exists is kept.
  if (cutHint_) return;
  cutHint_ = IdleHint::create(IdleHint::Kind::Drag);
  if (cutHint_) addChild(cutHint_.get());
}

// Cut `done` + 1 waits: the first from the knife onto the food and through the cut, the others
// along their own line.
void BaseCutLayer::hintCut(int done) {
  eng::Node* knife = getKnife();
  if (!cutHint_ || !knife || !knife->getParent()) return;
  const int cuts = int(cutPoints_.size()) / 2;
  // With three cuts, done = 1 points from cutPoints_[2] to cutPoints_[3], while done = 3 means
  // that none is left and the hint stops.
  if (done < 0 || done >= cuts) {
    cutHint_->stop();
    return;
  }
  eng::Node* space = knife->getParent();
  eng::Vec2 from =
      done == 0 ? NodeTreeHelper::getWorldPosition(knife) : space->convertToWorldSpace(cutPoints_[2 * done]);
  cutHint_->waitToDrag(from, space->convertToWorldSpace(cutPoints_[2 * done + 1]));
}

void BaseCutLayer::addParicle(eng::Vec2 position) { StepEffects::addSparkle(this, position, kSparkleZOrder); }

void BaseCutLayer::touchEnd(eng::Widget*) {}
