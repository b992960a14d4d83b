#include "Salad/SaladCutFruitLayer.h"

#include <cmath>
#include <cstdio>

#include "ActionHelper.h"
#include "AdLoadingLayerBase.h"
#include "CMVisibleRect.h"
#include "MainScene.h"
#include "NodeTreeHelper.h"
#include "RegistHelp.h"
#include "Salad/SaladFoodData.h"
#include "SoundPlayer.h"
#include "Vex_adLoadingLayer.h"
#include "actions/actions.h"
#include "ads/AdsManager.h"
#include "base/log.h"
#include "component/ComponentEvents.h"
#include "component/CutComponent.h"
#include "component/FrameStatus.h"
#include "component/VexRect.h"
#include "core/engine.h"
#include "core/transition.h"
#include "events/event_dispatcher.h"
#include "particles/particle_system.h"
#include "physics/physics_world.h"
#include "render/sprite.h"
#include "ui/button.h"

DYN_IMPLEMENT_CLASS(SaladCutFruitLayer)
REGIST_SCREEN(SaladCutFruitLayer)

namespace {

std::string numbered(const char* pattern, int a) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, a);
  return buffer;
}

eng::Vec2 worldPosition(eng::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

bool named(const std::string& file, const char* what) { return file.find(what) != std::string::npos; }


// A new physics-enabled scene holding a new screen of the registered class, or null.
eng::Scene* physicsSceneWith(const char* className) {
  auto* screen = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(className));
  if (!screen) return nullptr;
  eng::installPhysics();
  eng::Scene* scene = eng::Scene::createWithPhysics();
  if (scene) scene->addChild(screen);
  return scene;
}

}  // namespace

SaladCutFruitLayer* SaladCutFruitLayer::create() { return dynamic_cast<SaladCutFruitLayer*>(createObject()); }

eng::Scene* SaladCutFruitLayer::createScene() { return MainScene::sceneWith(create()); }

eng::Node* SaladCutFruitLayer::foodNode(const std::string& name) const {
  return food_ ? food_->getNodeByName(name) : nullptr;
}

eng::Node* SaladCutFruitLayer::getKnife() const { return foodNode("knife"); }

bool SaladCutFruitLayer::knifeMirrored() const {
  eng::Node* knife = getKnife();
  return knife && knife->getScaleX() < 0;
}

bool SaladCutFruitLayer::init() {
  if (!BaseStepLayer::init()) return false;
  StudioLayer* main = StudioLayer::create(kSceneFile);
  if (main && main->getRoot()) {
    studioLayer_ = main;
    addChild(main, 1);
    cutPaths_ = SaladFoodData::getCutPath();
    if (!cutPaths_.empty()) createFood(cutPaths_.front());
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
  bool haveKnife = false;
  eng::Vec2 knifeAt, innerAt;
  if (food_) {
    if (eng::Node* knife = getKnife()) {
      haveKnife = true;
      knifeAt = knife->getPosition();
      if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) innerAt = inner->getPosition();
    }
    food_->removeFromParent();
    food_.reset();
  }
  ++generation_;
  pieces_.clear();
  lines_.clear();
  cut_.reset();
  cutPoints_.clear();

  eng::Node* parent = studioLayer_ ? studioLayer_->getNodeByName("optionLayer") : nullptr;
  StudioLayer* food = parent ? StudioLayer::create(sceneFile) : nullptr;
  if (!food || !food->getRoot()) {
    ENG_LOGW("SaladCutFruitLayer: no vegetable scene %s", sceneFile.c_str());
    return;
  }
  food_ = food;
  parent->addChild(food);

  eng::Node* knife = getKnife();
  if (knife) {
    if (haveKnife) {
      knife->setPosition(knifeAt);
      if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) inner->setPosition(innerAt);
    } else {
      knife->setVisible(false);
    }
  }

  for (int i = 0; i < kMaxPieces; ++i) {
    eng::Node* piece = foodNode(numbered("food%d", i));
    if (!piece) break;
    piece->setOpacity(0);
    pieces_.emplace_back(piece);
  }
  const int n = int(pieces_.size());
  const bool mirrored = knifeMirrored();
  for (int i = 0; i < n; ++i) pieces_[i]->setLocalZOrder(mirrored ? n - i : i);
  if (knife) knife->setLocalZOrder(n + 1);

  if (eng::Node* finger = foodNode("finger")) {
    if (prompt_ && prompt_->getParent() == this) prompt_->removeFromParent();  // the hand made by the base
    prompt_ = finger;
  }
}

void SaladCutFruitLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  eng::Node* board = foodNode("board");
  if (!food_ || !board) return;
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  ActionHelper::showBackInOut(board, board->getPosition(), ActionHelper::Left, [this] { show(); }, kBoardIn);
  board->setVisible(true);
}

void SaladCutFruitLayer::onExit() {
  // The input is global: a screen leaving in the middle of an animation must not take it along.
  if (inputOff_) setInput(true);
  BaseStepLayer::onExit();
}

void SaladCutFruitLayer::setInput(bool on) {
  eng::Engine::get().eventDispatcher().setEnabled(on);
  inputOff_ = !on;
}

void SaladCutFruitLayer::show() {
  // Nothing to cut: the screen stays as it is rather than locking the input for good.
  if (!food_ || pieces_.empty()) return;
  setInput(false);
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  for (eng::Ptr<eng::Node>& piece : pieces_) {
    ActionHelper::showBezier(piece.get(), piece->getPosition(), ActionHelper::Left, nullptr, kPiecesIn);
    piece->setOpacity(255);
  }
  ActionHelper::delayFunc(kKnifeDelay, this, [this, g = generation_] {
    if (g == generation_) setUpKnife();
  });
}

void SaladCutFruitLayer::setUpKnife() {
  setInput(true);
  eng::Node* knife = getKnife();
  if (!knife || !food_) return;

  cutPoints_.clear();
  const int n = int(pieces_.size());
  if (eng::Ptr<FrameStatus> poses = FrameStatus::create("knife")) {
    poses->setSearchAction(food_->getAction());
    for (int k = 0; k <= 2 * n - 3; ++k) {
      const std::string name = numbered("cut%d", k);
      // A missing pose shortens the list rather than put a cut point at the origin.
      if (!food_->getAction() || !food_->getAction()->hasAnimation(name)) continue;
      cutPoints_.push_back(poses->searchPostion(name));
    }
  }

  eng::Vec2 centre = knife->getContentSize().toVec2() * 0.5f;
  if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) {
    inner->stopAllActions();
    inner->runAction(eng::moveTo(kKnifeStep, centre));
  }

  const int g = generation_;
  if (knife->isVisible() && !cutPoints_.empty()) {
    knife->runAction(eng::sequence({eng::moveTo(kKnifeStep, cutPoints_.front()), eng::delay(kArmDelay),
                                    eng::call([this, g] {
                                      if (g == generation_) armCutting();
                                    })}));
  } else {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(knife, knife->getPosition(), ActionHelper::Right, [this, g] {
      if (g == generation_) armCutting();
    }, kPiecesIn);
  }
  knife->removeAllComponents();
  knife->setVisible(true);
}

void SaladCutFruitLayer::armCutting() {
  eng::Node* knife = getKnife();
  eng::Node* board = foodNode("board");
  eng::Node* parent = knife ? knife->getParent() : nullptr;
  if (!knife || !board || !parent) {
    ENG_LOGW("SaladCutFruitLayer: no knife or board for this vegetable");
    return;
  }
  const int cuts = int(cutPoints_.size()) / 2;
  if (cuts == 0) {
    // Nothing to cut (one piece, or no poses): finish the vegetable instead of waiting forever.
    onCutEnd();
    return;
  }
  const bool mirrored = knifeMirrored();
  lines_.clear();
  for (int c = 0; c < cuts; ++c) {
    eng::Sprite* line = eng::Sprite::create(kGuideLine);
    if (!line) {
      ENG_LOGW("SaladCutFruitLayer: no picture %s", kGuideLine);
      break;
    }
    eng::Vec2 a = cutPoints_[2 * c], b = cutPoints_[2 * c + 1];
    eng::Vec2 mid = (a + b) * 0.5f;
    // The picture lies flat; turn it along its cut (clockwise degrees, y up) so it marks the cut.
    float along = (b - a) == eng::Vec2() ? 0.f : -std::atan2(b.y - a.y, b.x - a.x) * 180.f / 3.14159265f;
    line->setRotation(along);
    int pieceZ = c < int(pieces_.size()) ? pieces_[c]->getLocalZOrder() : 0;
    if (mirrored) {
      line->setFlippedX(true);
      line->setRotation(along - 5);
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
  cut_->setTarget(VexRect::create(NodeTreeHelper::getNodeRectInWorld(board)));
  cut_->setCutPoints(cutPoints_);
  knife->addComponent(cut_.get());
  knife->setLocalZOrder(mirrored && !pieces_.empty() ? pieces_[0]->getLocalZOrder() - 1 : 0);
}

void SaladCutFruitLayer::onCutCount(int c) {
  const int n = int(pieces_.size());
  const int lineCount = int(lines_.size());
  if (c >= 1 && c - 1 < lineCount) lines_[c - 1]->removeFromParent();
  if (c >= 0 && c < lineCount) lines_[c]->setVisible(true);

  const std::string file = cutPaths_.empty() ? std::string() : cutPaths_.front();
  int i = c;
  if (named(file, "sweetpotato")) {
    // The whole potato is drawn by the first four pieces until the third cut opens it up.
    if (c == 3)
      for (int p = 0; p < 4 && p < n; ++p) pieces_[p]->setVisible(false);
    if (c >= 3) {
      if (c < lineCount) lines_[c]->setLocalZOrder(kRaisedLineZOrder);
      i = c + 1;
    }
  }
  if (i < 0 || i >= n) return;  // more cuts than pieces: nothing to move

  eng::Node* knife = getKnife();
  eng::Node* piece = pieces_[i].get();
  if (piece->isVisible()) {
    if (knife) knife->setLocalZOrder(knifeMirrored() ? piece->getLocalZOrder() - 1 : i);
    if (i == n - 1)
      piece->runAction(eng::easeExpoOut(eng::moveBy(kKnifeStep, {-kSpread, 0})));
    else if (i >= 1)
      pieces_[i - 1]->runAction(eng::easeExpoOut(eng::moveBy(kKnifeStep, {(n - i) * kSpread - kSpread, 0})));
  } else {
    piece->setVisible(true);
    if (i >= 1) pieces_[i - 1]->setVisible(false);
    if (named(file, "radish"))
      for (int p = 1; p < n; ++p) pieces_[p]->setVisible(true);
    if (knife) knife->setLocalZOrder(kLooseKnifeZOrder);
  }
}

void SaladCutFruitLayer::onCutEnd() {
  if (cut_) cut_->setEnabled(false);
  const std::string file = cutPaths_.empty() ? std::string() : cutPaths_.front();
  const int n = int(pieces_.size());
  if (named(file, "greenonion") && n > 0) {
    pieces_.back()->setCascadeOpacityEnabled(false);
    pieces_.back()->setOpacity(0);
  }
  if (eng::Node* knife = getKnife()) {
    knife->stopAllActions();
    knife->setLocalZOrder(n + 1);
    if (eng::Node* inner = knife->getChildByName(CutComponent::kInnerName)) {
      inner->stopAllActions();
      inner->setPosition(knife->getContentSize().toVec2() * 0.5f);
    }
  }
  if (eng::Node* board = foodNode("board")) addParicle(worldPosition(board));
  for (eng::Ptr<eng::Node>& piece : pieces_)
    piece->runAction(eng::sequence({eng::scaleTo(kPulse, kPulseScale), eng::scaleTo(kPulse, 1)}));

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
    ActionHelper::hide(knife.get(), ActionHelper::Left, [knife] { knife->setVisible(false); }, false, kLeaveTime);
  }
  eng::Node* board = foodNode("board");
  if (!board) {
    cutAllEnd();
    return;
  }
  ActionHelper::hide(board, ActionHelper::Left, [this] { cutAllEnd(); }, false, kLeaveTime);
}

// Next comes in as on the other screens: it slides in from the right with the fly-in sound and
// then pulses now and then.
void SaladCutFruitLayer::showNext() {
  if (!next_ || next_->isVisible()) return;
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  eng::Ptr<eng::Button> next = next_;
  ActionHelper::showBackInOut(next.get(), next->getPosition(), ActionHelper::Right, [next] {
    eng::FiniteAction* pulse = eng::easeExpoOut(eng::sequence({eng::scaleTo(0.65f, 1.1f), eng::scaleTo(0.5f, 1.0f)}));
    next->runAction(eng::repeatForever(eng::sequence({eng::delay(2.0f), pulse})));
  }, kNextIn);
  next->setVisible(true);
}

void SaladCutFruitLayer::cutAllEnd() {
  if (ended_) return;
  ended_ = true;
  if (SaladFoodData::getFallPath().empty()) {
    showNext();
    return;
  }
  auto* screen = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kFallScreen));
  eng::Scene* scene = screen ? MainScene::sceneWith(screen) : nullptr;
  if (!scene) {
    // Stuck without a way on is worse than skipping the bowl: offer the Next button.
    ENG_LOGW("SaladCutFruitLayer: no screen %s", kFallScreen);
    showNext();
    return;
  }
  eng::Engine::get().replaceScene(scene);
}

void SaladCutFruitLayer::openDressing() {
  if (leaving_) return;  // a second release before the button went grey
  leaving_ = true;
  AdLoadingLayerBase::loadingDoneCallback = [] {
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    // The dressing pours its pieces under physics.
    eng::Scene* scene = physicsSceneWith(kDressScreen);
    if (!scene) {
      ENG_LOGW("SaladCutFruitLayer: no screen %s to go on to", kDressScreen);
      return;
    }
    eng::TransitionScene* turn =
        eng::TransitionScene::create(eng::TransitionScene::Kind::PageTurnForward, MainScene::kPageTurnLong, scene);
    eng::Engine::get().replaceScene(turn ? static_cast<eng::Scene*>(turn) : scene);
  };
  if (!AdsManager::getInstance()->isFullScreenShowing()) {
    if (eng::Scene* running = eng::Engine::get().getRunningScene()) {
      eng::Action* open = eng::call(AdLoadingLayerBase::showLoading<Vex_adLoadingLayer>(false, nullptr, 9999));
      AdLoadingLayerBase::setPendingShowAction(open);
      running->runAction(open);
    }
  }
  if (next_) next_->setEnabled(false);
}

void SaladCutFruitLayer::addParicle(eng::Vec2 position) {
  SoundPlayer::getInstance()->playEffect(kSparkleSound);
  eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kSparkle);
  if (!sparkle) return;
  sparkle->setBlendFunc({eng::BlendFactor::OneMinusSrcAlpha, eng::BlendFactor::OneMinusSrcAlpha});
  sparkle->setPosition(convertToNodeSpace(position));
  sparkle->setAutoRemoveOnFinish(true);
  addChild(sparkle, kSparkleZOrder);
}

void SaladCutFruitLayer::touchEnd(eng::Widget*) {}
