#include "JuiceCutFruitLayer.h"

#include <cmath>
#include <cstdio>

#include "ActionHelper.h"
#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "NodeTreeHelper.h"
#include "RegistHelp.h"
#include "SoundPlayer.h"
#include "actions/actions.h"
#include "base/log.h"
#include "component/ComponentEvents.h"
#include "component/CutComponent.h"
#include "component/FrameStatus.h"
#include "component/TouchMoveComponent.h"
#include "component/VexRect.h"
#include "core/engine.h"
#include "core/transition.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "physics/physics_world.h"
#include "render/sprite.h"

DYN_IMPLEMENT_CLASS(JuiceCutFruitLayer)
REGIST_SCREEN(JuiceCutFruitLayer)

namespace {

std::string numbered(const char* pattern, int a) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, a);
  return buffer;
}

std::string numbered(const char* pattern, int a, int b) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

eng::Vec2 worldPosition(eng::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

VexRect* worldRect(eng::Node* node) { return VexRect::create(NodeTreeHelper::getNodeRectInWorld(node)); }

}  // namespace

JuiceCutFruitLayer* JuiceCutFruitLayer::create() { return dynamic_cast<JuiceCutFruitLayer*>(createObject()); }

eng::Scene* JuiceCutFruitLayer::createScene() { return MainScene::sceneWith(create()); }

eng::Node* JuiceCutFruitLayer::mainNode(const std::string& name) const {
  return studioLayer_ ? studioLayer_->getNodeByName(name) : nullptr;
}

eng::Node* JuiceCutFruitLayer::fruitNode(const std::string& name) const {
  return fruit_ ? fruit_->getNodeByName(name) : nullptr;
}

eng::Node* JuiceCutFruitLayer::getKnife() const { return fruitNode("knife"); }

bool JuiceCutFruitLayer::knifeFacesLeft() const {
  eng::Node* knife = getKnife();
  return knife && knife->getScaleX() < 0;
}

int JuiceCutFruitLayer::getFruitNumber() const {
  return int(JuiceFoodData::getCutPath().size()) - int(cutPaths_.size());
}

bool JuiceCutFruitLayer::init() {
  if (!BaseStepLayer::init()) return false;
  StudioLayer* main = StudioLayer::create(kSceneFile);
  if (!main || !main->getRoot()) {
    ENG_LOGW("JuiceCutFruitLayer: %s could not be loaded", kSceneFile);
    return true;  // an empty screen; nothing to cut
  }
  studioLayer_ = main;
  addChild(main, 1);

  cutPaths_ = JuiceFoodData::getCutPath();
  if (!cutPaths_.empty()) createFood(cutPaths_.front());

  eng::Node* bowl = mainNode("bowl");
  std::string bowlPath = kBowlFolder + JuiceFoodData::getFlavor() + ".csb";
  eng::Ptr<StudioLayer> bowlScene = StudioLayer::createNoLayout(bowlPath);
  eng::Node* source = bowlScene ? bowlScene->getNodeByName("bowl") : nullptr;
  if (!source) ENG_LOGW("JuiceCutFruitLayer: no bowl in %s", bowlPath.c_str());
  if (bowl && source) {
    std::vector<eng::Ptr<eng::Node>> children(source->getChildren().begin(), source->getChildren().end());
    for (eng::Ptr<eng::Node>& child : children) {
      child->removeFromParent();
      bowl->addChild(child.get());
      child->setVisible(child->getName() == "bowlUp");
    }
  }

  if (bowl) bowl->setVisible(false);
  if (eng::Node* board = fruitNode("board")) board->setVisible(false);
  if (eng::Node* shadow = mainNode("bowl_shadow")) shadow->setOpacity(0);
  return true;
}

void JuiceCutFruitLayer::createFood(const std::string& path) {
  eng::Vec2 knifeAt, innerAt;
  if (fruit_) {
    if (eng::Node* knife = getKnife()) {
      knifeAt = knife->getPosition();
      if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) innerAt = inner->getPosition();
    }
    fruit_->removeFromParent();
    fruit_.reset();
  }
  ++generation_;
  pieces_.clear();
  dropped_.clear();
  lines_.clear();
  cut_.reset();
  cutPoints_.clear();

  eng::Node* parent = mainNode("optionLayer");
  StudioLayer* fruit = parent ? StudioLayer::create(path) : nullptr;
  if (!fruit || !fruit->getRoot()) {  // a layer is made even for a missing file
    ENG_LOGW("JuiceCutFruitLayer: no fruit scene %s", path.c_str());
    return;
  }
  fruit_ = fruit;
  parent->addChild(fruit);

  eng::Node* knife = getKnife();
  if (knife) {
    if (knifeAt != eng::Vec2()) {
      knife->setPosition(knifeAt);
      if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) inner->setPosition(innerAt);
    } else {
      knife->setVisible(false);
    }
  }

  for (int i = 0; i < kMaxPieces; ++i) {
    eng::Node* piece = fruitNode(numbered("food%d", i));
    if (!piece) break;
    piece->setVisible(false);
    pieces_.emplace_back(piece);
  }
  dropped_.assign(pieces_.size(), false);

  const int n = int(pieces_.size());
  const bool left = knifeFacesLeft();
  for (int i = 0; i < n; ++i) pieces_[i]->setLocalZOrder(left ? n - i : i);
  if (knife) knife->setLocalZOrder(n + 1);

  if (eng::Node* finger = fruitNode("finger")) {
    if (prompt_ && prompt_->getParent() == this) prompt_->removeFromParent();  // the hand made by the base
    prompt_ = finger;
  }
}

void JuiceCutFruitLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  eng::Node* board = fruitNode("board");
  if (!fruit_ || !board) return;
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  ActionHelper::showBackInOut(board, board->getPosition(), ActionHelper::Left, [this] { show(); }, kBoardIn);
  board->setVisible(true);
  if (eng::Node* bowl = mainNode("bowl")) {
    ActionHelper::showBackInOut(
        bowl, bowl->getPosition(), ActionHelper::Right,
        [this] {
          if (eng::Node* shadow = mainNode("bowl_shadow")) shadow->runAction(eng::fadeIn(kShadowFade));
        },
        kBowlIn);
    bowl->setVisible(true);
  }
}

void JuiceCutFruitLayer::onExit() {
  // The input is global: a screen leaving in the middle of an animation must not take it along.
  if (inputOff_) setInput(true);
  BaseStepLayer::onExit();
}

void JuiceCutFruitLayer::setInput(bool on) {
  eng::Engine::get().eventDispatcher().setEnabled(on);
  inputOff_ = !on;
}

void JuiceCutFruitLayer::show() {
  // Nothing to cut: the screen stays as it is rather than locking the input for good.
  if (pieces_.empty()) return;
  setInput(false);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  for (eng::Ptr<eng::Node>& piece : pieces_) {
    ActionHelper::showBezier(piece.get(), piece->getPosition(), ActionHelper::Left, nullptr, kPiecesIn);
    piece->setVisible(true);
  }
  ActionHelper::delayFunc(kKnifeDelay, this, [this] { setUpKnife(); });
}

void JuiceCutFruitLayer::setUpKnife() {
  setInput(true);
  eng::Node* knife = getKnife();
  if (!knife || !fruit_) return;

  cutPoints_.clear();
  eng::Ptr<FrameStatus> poses = FrameStatus::create("knife");
  const int n = int(pieces_.size());
  if (poses) {
    poses->setSearchAction(fruit_->getAction());
    for (int k = 0; k <= 2 * n - 3; ++k) cutPoints_.push_back(poses->searchPostion(numbered("cut%d", k)));
  }

  eng::Node* inner = knife->getChildByName(CutComponent::kInnerName);
  eng::Vec2 innerCentre = inner ? inner->getContentSize().toVec2() * 0.5f : eng::Vec2();
  if (inner) {
    inner->stopAllActions();
    inner->runAction(eng::moveTo(kKnifeStep, innerCentre));
  }

  if (knife->isVisible() && !cutPoints_.empty()) {
    eng::Ptr<eng::Node> blade(inner);
    knife->runAction(eng::sequence({eng::moveTo(kKnifeStep, cutPoints_.front()), eng::call([this, blade, innerCentre] {
                                      startCut();
                                      if (blade) blade->runAction(eng::moveTo(kKnifeStep, innerCentre));
                                    })}));
  } else {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(knife, knife->getPosition(), ActionHelper::Right, [this] { startCut(); }, kPiecesIn);
  }
  knife->removeAllComponents();
  knife->setVisible(true);
}

void JuiceCutFruitLayer::startCut() {
  eng::Node* knife = getKnife();
  eng::Node* board = fruitNode("board");
  eng::Node* parent = knife ? knife->getParent() : nullptr;
  const int cuts = int(cutPoints_.size()) / 2;
  if (!knife || !board || !parent) {
    ENG_LOGW("JuiceCutFruitLayer: no knife or board for this fruit");
    return;
  }
  if (cuts == 0) {
    // A single slice has nothing to cut; it goes straight to the bowl rather than wait forever.
    onCutEnd();
    return;
  }
  const bool left = knifeFacesLeft();
  lines_.clear();
  for (int c = 0; c < cuts; ++c) {
    eng::Sprite* line = eng::Sprite::create(kGuideLine);
    if (!line) {
      ENG_LOGW("JuiceCutFruitLayer: no picture %s", kGuideLine);
      break;
    }
    eng::Vec2 a = cutPoints_[2 * c], b = cutPoints_[2 * c + 1];
    eng::Vec2 mid = (a + b) * 0.5f;
    // The picture lies flat; turn it along its cut (clockwise degrees, y up).
    float along = (b - a) == eng::Vec2() ? 0.f : -std::atan2(b.y - a.y, b.x - a.x) * 180.f / 3.14159265f;
    line->setRotation(along);
    int pieceZ = c < int(pieces_.size()) ? pieces_[c]->getLocalZOrder() : 0;
    if (left) {
      line->setFlippedX(true);
      line->setRotation(line->getRotation() - 5);
      line->setPosition(mid + eng::Vec2(7, 24));
      line->setLocalZOrder(pieceZ - 1);
    } else {
      line->setPosition(mid + eng::Vec2(-12, 9));
      line->setLocalZOrder(pieceZ);
    }
    line->setVisible(false);
    parent->addChild(line);
    lines_.emplace_back(line);
  }
  if (!lines_.empty()) lines_.front()->setVisible(true);

  cut_ = dynCreate<CutComponent>();
  if (!cut_) return;
  cut_->addListners(ComponentEvents::kCutCount,
                    [this](VexComponent*, OperateListner* l) { onCutCount(l->data.value<int>()); });
  cut_->addListners(ComponentEvents::kCutEnd, [this](VexComponent*, OperateListner*) { onCutEnd(); });
  cut_->setTarget(worldRect(board));
  cut_->setCutPoints(cutPoints_);
  knife->addComponent(cut_.get());
  knife->setLocalZOrder(left && !pieces_.empty() ? pieces_[0]->getLocalZOrder() - 1 : 0);
}

void JuiceCutFruitLayer::onCutCount(int k) {
  const int n = int(pieces_.size());
  if (k >= 1 && k - 1 < int(lines_.size())) {
    lines_[k - 1]->removeFromParent();
  }
  if (k >= 0 && k < int(lines_.size())) lines_[k]->setVisible(true);
  ActionHelper::delayFunc(kKnifeStep, this, [this, k, n] {
    eng::Node* knife = getKnife();
    if (!knife) return;
    if (knifeFacesLeft() && k < n)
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
  eng::Node* knife = getKnife();
  if (!knife) return;
  knife->stopAllActions();
  knife->setLocalZOrder(int(pieces_.size()) + 1);
  if (eng::Node* board = fruitNode("board")) addParicle(worldPosition(board));
  ActionHelper::hide(knife, ActionHelper::Right, nullptr, false, kKnifeLeave);
  ActionHelper::delayFunc(kDragDelay, this, [this] { startDrag(); });
}

void JuiceCutFruitLayer::startDrag() {
  eng::Node* bowl = mainNode("bowl");
  eng::Node* board = fruitNode("board");
  if (!bowl) return;
  if (prompt_ && board && prompt_->getParent()) {
    eng::Node* space = prompt_->getParent();
    ActionHelper::runBezierMoveHideAction(prompt_.get(), space->convertToNodeSpace(worldPosition(board)),
                                          space->convertToNodeSpace(worldPosition(bowl)), kPromptTime);
  }
  for (int i = 0; i < int(pieces_.size()); ++i) {
    auto* move = dynCreate<TouchMoveComponent>();
    if (!move) continue;
    move->setTarget(worldRect(bowl));
    move->setSwallowTouches(false);
    move->setBrintTop(false);
    move->setMoveType(TouchMoveComponent::kMoveBackToStart);
    move->addListners(ComponentEvents::kTouchEnd, [this, i](VexComponent*, OperateListner*) { onDrop(i); });
    pieces_[i]->addComponent(move);
  }
}

void JuiceCutFruitLayer::onDrop(int i) {
  if (i < 0 || i >= int(pieces_.size()) || dropped_[i]) return;
  dropped_[i] = true;
  stopPrompt();
  eng::Node* piece = pieces_[i].get();
  piece->removeAllComponents();  // a slice on its way into the bowl is not dragged again
  eng::Node* place = mainNode(numbered("food%d%d", getFruitNumber(), i));
  eng::Node* parent = piece->getParent();
  if (!place || !parent) {
    ENG_LOGW("JuiceCutFruitLayer: no landing place for slice %d", i);
    onLanded(generation_, i, piece, nullptr);
    return;
  }
  eng::Vec2 centre = parent->convertToNodeSpace(place->convertToWorldSpace(place->getContentSize().toVec2() * 0.5f));
  const float d = kLandGap * i;
  eng::Ptr<eng::Node> keepPiece(piece), keepPlace(place);
  piece->runAction(eng::sequence({eng::delay(d), eng::jumpTo(kLandTime, centre, kJumpHeight, 1)}));
  piece->runAction(eng::sequence({eng::delay(d), eng::scaleTo(kLandTime, place->getScaleX())}));
  piece->runAction(eng::sequence(
      {eng::delay(d), eng::call([] { SoundPlayer::getInstance()->playEffect(kFlyInSound); }),
       eng::rotateTo(kLandTime, place->getRotation()),
       eng::call([this, i, keepPiece, keepPlace, g = generation_] { onLanded(g, i, keepPiece.get(), keepPlace.get()); })}));
}

void JuiceCutFruitLayer::onLanded(int generation, int i, eng::Node* piece, eng::Node* place) {
  if (generation != generation_) return;
  if (place) place->setVisible(true);
  const bool last = i == int(pieces_.size()) - 1;
  eng::Ptr<eng::Node> keep(piece);
  if (piece) piece->removeFromParent();
  // The highest slice ends the fruit, whatever is still on the board.
  if (last) fruitDone();
}

void JuiceCutFruitLayer::fruitDone() {
  if (!cutPaths_.empty()) cutPaths_.erase(cutPaths_.begin());
  if (!cutPaths_.empty()) {
    createFood(cutPaths_.front());
    show();
    return;
  }
  eng::Node* board = fruitNode("board");
  if (!board) {
    cutAllEnd();
    return;
  }
  ActionHelper::hide(board, ActionHelper::Left, [this] { cutAllEnd(); }, false, kBoardLeave);
  // Slices still on the board go with it rather than stay behind on an empty table.
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (dropped_[i] || !pieces_[i]->getParent()) continue;
    pieces_[i]->removeAllComponents();
    ActionHelper::hide(pieces_[i].get(), ActionHelper::Left, nullptr, false, kBoardLeave);
  }
}

void JuiceCutFruitLayer::cutAllEnd() {
  if (ended_) return;
  ended_ = true;
  if (eng::Node* shadow = mainNode("bowl_shadow")) shadow->setVisible(false);
  eng::Node* bowl = mainNode("bowl");
  if (!bowl) {
    openBlender();
    return;
  }
  bowl->runAction(eng::sequence({eng::scaleTo(kBowlGrow, kBowlScale), eng::call([this] {
                                   if (particleLayer* party = particleLayer::create()) addChild(party, kCelebrateZOrder);
                                 }),
                                 eng::delay(kCelebrateTime), eng::call([this] { openBlender(); })}));
  if (eng::Node* parent = bowl->getParent())
    bowl->runAction(eng::jumpTo(kBowlGrow, parent->getContentSize().toVec2() * 0.5f, kJumpHeight, 1));
}

void JuiceCutFruitLayer::openBlender() {
  auto* screen = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kNextScreen));
  if (!screen) {
    ENG_LOGW("JuiceCutFruitLayer: no screen %s", kNextScreen);
    return;
  }
  // The blender pours its ice and fruit under physics.
  eng::installPhysics();
  eng::Scene* scene = eng::Scene::createWithPhysics();
  if (!scene) return;
  scene->addChild(screen);
  eng::TransitionScene* turn =
      eng::TransitionScene::create(eng::TransitionScene::Kind::PageTurnForward, MainScene::kPageTurnLong, scene);
  eng::Engine::get().replaceScene(turn ? static_cast<eng::Scene*>(turn) : scene);
}

void JuiceCutFruitLayer::addParicle(eng::Vec2 position) {
  SoundPlayer::getInstance()->playEffect(kSparkleSound);
  eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkle);
  if (!sparkle) return;
  sparkle->setBlendFunc({eng::BlendFactor::OneMinusSrcAlpha, eng::BlendFactor::OneMinusSrcAlpha});
  sparkle->setPosition(convertToNodeSpace(position));
  sparkle->setAutoRemoveOnFinish(true);
  addChild(sparkle, kSparkleZOrder);
}

void JuiceCutFruitLayer::touchEnd(eng::Widget*) {}
