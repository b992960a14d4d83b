#include "Salad/SaladAddIngredients.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "Salad/SaladFoodData.h"
#include "actions/action_manager.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/ads/AdvertFreeze.h"
#include "common/ads/Vex_adLoadingLayer.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DragFall.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TimerChangeComponent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/TouchNodeComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "common/toolkit/BezierCreator.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "particles/particle_system.h"
#include "physics/physics_body.h"
#include "physics/physics_world.h"
#include "platform/file_utils.h"
#include "render/clipping_node.h"
#include "render/frame_animation.h"
#include "render/grid_node.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_frame.h"
#include "render/texture_cache.h"
#include "scenefile/scene_reader.h"

using eng::FiniteAction;
using eng::Node;
using eng::Vec2;

DYN_IMPLEMENT_CLASS(SaladAddIngredients)
REGIST_SCREEN(SaladAddIngredients)

const std::vector<std::string> SaladAddIngredients::kCondiments = {"oil", "salt", "garlic", "basil"};

namespace {

const eng::PhysicsMaterial kMaterial(0.1f, 0.5f, 0.5f);
constexpr uint32_t kWallCategory = 56;
constexpr uint32_t kPieceCategory = 2;
constexpr float kDropColumn = 70;     // the five pieces of a wave fall side by side, this far apart
constexpr float kDropAboveRim = 80;   // the lowest start of a falling piece above the bowl's top
constexpr float kSettleCheck = 0.1f;  // seconds between looks at the pieces' speeds
constexpr float kRestSpeed = 15;      // points a second: a piece this slow is lying still
constexpr int kStillChecks = 3;       // looks in a row it must have been that slow
// Pieces heap up on one another; round bodies would go on rolling off each other for seconds, so
// their spin is damped hard enough that the heap has settled before the condiments arrive.
constexpr float kSpinRetention = 0.01f;
constexpr int kCondimentZOrder = 30;
constexpr int kPauseTag = 5150;       // the paused pepper nodes' prepared actions
constexpr float kHideSeconds = 0.8f;  // how long a thing takes to leave the screen

eng::ActionManager& actions() { return eng::Engine::get().actionManager(); }
eng::EventDispatcher& events() { return eng::Engine::get().eventDispatcher(); }

// The first sprite met going down through first children, at most ten levels below `root`.
eng::Sprite* firstSprite(Node* root) {
  Node* n = root;
  // Depth 0 is the root itself, so up to eleven nodes are tried. A sprite that is a second child
  // is not found, and makePiece then skips the piece.
  for (int depth = 0; n && depth <= 10; ++depth) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(n)) return sprite;
    if (n->getChildren().empty()) return nullptr;
    n = n->getChildren().front();
  }
  return nullptr;
}

// A step of another node's sequence: `child` fades in, and the sequence waits for it.
FiniteAction* fadeInChild(const eng::Ptr<Node>& child, float seconds) {
  // fadeTo runs on the child, not on the node that owns this sequence, so the delay is what makes
  // the sequence wait. With a null child nothing fades but the delay still passes, which keeps the
  // timing of the pour.
  return eng::sequence({eng::call([child, seconds] {
                          if (child) child->runAction(eng::fadeTo(seconds, 255));
                        }),
                        eng::delay(seconds)});
}

eng::ParticleSystem* particlesOf(Node* node) {
  return node ? dynamic_cast<eng::ParticleSystem*>(node->getChildByName("particle")) : nullptr;
}

}  // namespace

SaladAddIngredients::~SaladAddIngredients() = default;

SaladAddIngredients* SaladAddIngredients::create() {
  return dynamic_cast<SaladAddIngredients*>(createObject());
}

eng::Scene* SaladAddIngredients::createScene() { return MainScene::physicsSceneWith(create()); }

bool SaladAddIngredients::init() {
  if (!BaseMakeLayer::init()) return false;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("SaladAddIngredients: %s could not be loaded", kSceneFile);
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, studioLayer_->getNodeByName("finger"));
  for (const char* name :
       {"basil", "bowl", "bowlUp", "lenmon", "spoon1", "btn_next", "salt", "papper", "oil", "garlic"})
    if (Node* n = node(name)) n->setVisible(false);
  poured_ = false;
  hint_ = IdleHint::create(IdleHint::Kind::Tilt);
  if (hint_) addChild(hint_.get());
  return true;
}

// --- entry -------------------------------------------------------------------------------------

void SaladAddIngredients::onEnterTransitionDidFinish() {
  BaseMakeLayer::onEnterTransitionDidFinish();
  events().setAccelerometerEnabled(true);
  advertFreeze_.listen(this);
  if (eng::Scene* scene = getScene()) {
    if (eng::PhysicsWorld* world = scene->getPhysicsWorld()) {
      world->setDebugDrawEnabled(false);
      world->setGravity({0, -250});
      world->setSpinRetention(kSpinRetention);
    } else {
      ENG_LOGW("SaladAddIngredients: the scene has no physics world; the pieces will not fall");
    }
  }
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  showBowl();
  ActionHelper::delayFunc(kFillDelay, this, [this] { fillBowl(); });
  ActionHelper::delayFunc(kNextDelay, this, [this] {
    if (finishing_ || spoonShown_) return;  // the dressing is over already
    if (Node* next = node("btn_next")) {
      ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::Right, nullptr, 1.1f);
      next->setVisible(true);
    }
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    showFallThing();
  });
}

void SaladAddIngredients::onExit() {
  advertFreeze_.stop();
  BaseMakeLayer::onExit();
}

// --- the pieces --------------------------------------------------------------------------------

float SaladAddIngredients::pieceDelay(int index) { return (index / 5) * 0.4f + (index % 5) * 0.05f; }

// Deals the picks out in turn: with three picks, index 4 gives 4 % 3 = 1, the second one. No picks
// or a negative index gives an empty name, on which makePiece does nothing.
std::string SaladAddIngredients::pieceIngredient(int index, const std::vector<std::string>& picks) {
  if (picks.empty() || index < 0) return {};
  return picks[size_t(index) % picks.size()];
}

int SaladAddIngredients::countVariants(const std::string& name) {
  std::string folder = kPieceFolder + name;
  eng::FileUtils& files = eng::FileUtils::get();
  int k = 0;
  char path[512];
  // The files must be numbered from 0 without a gap: with 0, 1 and 3 present the loop stops at 2
  // and returns 2, so 3 is never picked.
  while (k < kMaxVariants) {
    std::snprintf(path, sizeof path, "%s/%d.csb", folder.c_str(), k);
    if (!files.isFileExist(path)) break;
    ++k;
  }
  return k;
}

float SaladAddIngredients::pieceRadius(eng::Size size) {
  // A fifth of the diagonal, but at least 25: a 90 x 120 picture has diagonal 150 and gets radius
  // 30, while a 60 x 80 one comes to 20 and is raised to 25. For larger pictures the circle lies
  // well inside, so neighbours in the heap overlap.
  float r = 0.2f * std::hypot(size.width, size.height);
  return r < 25 ? 25 : r;
}

void SaladAddIngredients::fillBowl() {
  Node* mixLayer = node("mixLayer");
  if (!mixLayer) {
    ENG_LOGW("SaladAddIngredients: no mixLayer; the bowl stays empty");
    return;
  }
  eng::Sprite* stencil = eng::Sprite::create(kBowlMask);
  if (!stencil) {
    ENG_LOGW("SaladAddIngredients: %s is missing; the bowl stays empty", kBowlMask);
    return;
  }
  eng::Size area = mixLayer->getContentSize();
  // Anchor and position use the same fractions, so the 0.98 scale shrinks the mask about a point
  // near the bottom of mixLayer and leaves that point in place.
  stencil->setAnchorPoint({0.5f, 0.1f});
  stencil->setPosition({area.width * 0.5f, area.height * 0.1f});
  stencil->setScale(0.98f);
  // Above the rim the whole backdrop counts, so pieces are seen falling in from the top.
  if (auto* bg = dynamic_cast<eng::Sprite*>(node("bg")); bg && bg->getSpriteFrame()) {
    eng::Sprite* backdrop = eng::Sprite::createWithSpriteFrame(bg->getSpriteFrame());
    if (backdrop) {
      eng::Size s = backdrop->getContentSize();
      backdrop->setAnchorPoint({0, 0});
      // Stretches the picture to 720 x 960 whatever its own size: a 360 x 480 one is scaled by 2.
      // As a child of the stencil it also takes on the 0.98. The size test keeps a zero from being
      // divided by.
      if (s.width > 0 && s.height > 0) backdrop->setScale(720 / s.width, 960 / s.height);
      backdrop->setPosition({-120, 268.92f});
      stencil->addChild(backdrop);
    }
  }
  eng::ClippingNode* clipping = eng::ClippingNode::create(stencil);
  if (!clipping) return;
  clipping->setAlphaThreshold(0.01f);
  // makePiece and saveSalad do nothing while bowlClipping_ is null, so this has to be in place
  // before the first piece is due. Order -1 draws the pieces below mixLayer's children of order 0
  // and above.
  mixLayer->addChild(clipping, -1);
  bowlClipping_ = clipping;

  makeBowlWall();
  SoundPlayer::getInstance()->playEffect(kSpillSound);
  // Waves of five start 0.4 s apart, with 0.05 s between the pieces of one: piece 7 falls after
  // 0.4 + 2 * 0.05 = 0.5 s.
  for (int i = 0; i < kPieceCount; ++i)
    ActionHelper::delayFunc(pieceDelay(i), this, [this, i] { makePiece(i); });
  schedule([this](float) { settlePieces(); }, kSettleCheck, "settle");
}

// A heap of round pieces keeps sliding off itself for many seconds; a piece that has lain still
// for a moment is fixed where it lies (the others still land on it), so the heap has settled
// long before the condiments come and nothing is caught halfway up the wall.
void SaladAddIngredients::settlePieces() {
  // Both lists grow with pieces_, which is still being filled while this runs. The far-off start
  // position makes a new piece's first look count as moving, whatever its speed.
  stillChecks_.resize(pieces_.size(), 0);
  lastSeen_.resize(pieces_.size(), Vec2(-1e6f, -1e6f));
  for (size_t i = 0; i < pieces_.size(); ++i) {
    eng::PhysicsBody* body = pieces_[i]->getPhysicsBody();
    if (!body || !body->isDynamic() || !body->isEnabled()) continue;
    Vec2 at = pieces_[i]->getPosition();
    // Speed alone can be low for a moment while a piece changes direction, so it must also have
    // moved less than 15 * 0.1 = 1.5 points since the last look.
    bool still =
        (at - lastSeen_[i]).length() < kRestSpeed * kSettleCheck && body->getVelocity().length() < kRestSpeed;
    lastSeen_[i] = at;
    stillChecks_[i] = still ? stillChecks_[i] + 1 : 0;
    // The first look never counts, so a piece is fixed at its fourth look at the earliest. Once it
    // is no longer dynamic, the test at the top of the loop skips it.
    if (stillChecks_[i] >= kStillChecks) body->setDynamic(false);
  }
}

void SaladAddIngredients::makeBowlWall() {
  Node* bowl = node("bowl");
  if (!bowl) return;
  // The points are measured from the bowl's centre, hence the holder at half the content size. The
  // chain runs down from the left rim and up to the right one, and stays open at the top where the
  // pieces come in.
  static const std::vector<Vec2> kWall = {{-256.9f, 124.7f}, {-230.4f, -12.9f}, {-166.9f, -109.7f},
                                          {-91.7f, -149.8f}, {23.2f, -163.4f},  {123.6f, -136.2f},
                                          {205.4f, -59.8f},  {244.4f, 22.4f},   {256.8f, 122.0f}};
  eng::PhysicsBody* wall = eng::PhysicsBody::createEdgeChain(kWall, kMaterial, 1);
  Node* holder = Node::create();
  if (!wall || !holder) return;
  wall->setCategoryBitmask(kWallCategory);
  wall->setCollisionBitmask(eng::PhysicsBody::kAllBits);
  wall->setGroup(-1);
  holder->setPosition(bowl->getContentSize().toVec2() * 0.5f);
  holder->setPhysicsBody(wall);
  bowl->addChild(holder);
}

void SaladAddIngredients::makePiece(int index) {
  Node* mixLayer = node("mixLayer");
  std::string name = pieceIngredient(index, SaladFoodData::getChooseFlavors());
  if (!bowlClipping_ || !mixLayer || name.empty()) return;
  int variants = countVariants(name);
  if (variants == 0) {
    ENG_LOGW("SaladAddIngredients: no piece scene for %s", name.c_str());
    return;
  }
  char path[512];
  std::snprintf(path, sizeof path, "%s%s/%d.csb", kPieceFolder, name.c_str(), std::rand() % variants);
  eng::Ptr<Node> loaded = eng::SceneReader::createNode(path);
  eng::Sprite* found = loaded ? firstSprite(loaded.get()) : nullptr;
  if (!found || !found->getSpriteFrame()) {
    ENG_LOGW("SaladAddIngredients: %s has no sprite", path);
    return;
  }
  eng::Sprite* piece = eng::Sprite::createWithSpriteFrame(found->getSpriteFrame());
  if (!piece) return;
  piece->setName(kPieceName);
  pieces_.push_back(piece);
  pieceNames_.push_back(name);
  piece->setRotation(float(std::rand() % 360));

  eng::PhysicsBody* body = eng::PhysicsBody::createCircle(pieceRadius(found->getContentSize()), kMaterial);
  if (body) {
    body->setCategoryBitmask(kPieceCategory);
    body->setCollisionBitmask(kWallCategory | kPieceCategory);  // they heap up on one another
    body->setContactTestBitmask(kWallCategory);
    body->setMass(1);
    piece->setPhysicsBody(body);
  }
  // Dropped from a band above the bowl rather than from the top of the screen, each wave spread
  // across the bowl: they are seen falling in, land on a level heap, settle long before the
  // condiments come, and never cross the title.
  float x = mixLayer->getContentSize().width * 0.5f + float(index % 5 - 2) * kDropColumn +
            float(std::rand() % 50 - 25);
  float y = mixLayer->getContentSize().height + kDropAboveRim + float(std::rand() % 70);
  // The clipping node sits at the layer's origin, so layer space is its space too.
  piece->setPosition({x, y});
  bowlClipping_->addChild(piece, std::rand() % 15);
}

// --- condiments --------------------------------------------------------------------------------

void SaladAddIngredients::showFallThing() {
  for (size_t k = 0; k < kCondiments.size(); ++k) {
    eng::Ptr<Node> thing = node(kCondiments[k]);
    if (!thing) continue;
    DragFall* pour = createDraOperate(thing.get());
    if (!pour) continue;
    pour->setEnabled(false);
    pour->setNeedGravity(true);
    eng::Ptr<DragFall> keepPour = pour;
    bool last = k + 1 == kCondiments.size();
    int direction = k % 2 == 0 ? ActionHelper::Left : ActionHelper::Right;
    ActionHelper::delayFunc(k * kCondimentGap, this, [this, thing, keepPour, last, direction] {
      if (skipped_) return;  // Next came first: the condiment stays away
      SoundPlayer::getInstance()->playEffect(kCondimentSound);
      if (Node* parent = thing->getParent()) parent->reorderChild(thing.get(), kCondimentZOrder);
      ActionHelper::showBezier(
          thing.get(), thing->getPosition(), direction,
          [this, keepPour, last] {
            if (skipped_) return;
            keepPour->setEnabled(true);
            if (!last) return;
            AdvertFreeze::setBodiesEnabled(this, false);  // the pieces stay where they lie
            showDragHint();
          },
          kCondimentIn);
      thing->setVisible(true);
      SoundPlayer::getInstance()->playEffect(kFlyInSound);
    });
  }
}

void SaladAddIngredients::showDragHint() {
  Node* finger = prompt_.get();
  Node* limit = node("limit");
  if (!finger || !limit) return;
  Vec2 p = finger->getPosition();
  Vec2 target = limit->getPosition();
  if (finger->getParent() && limit->getParent())
    target = finger->getParent()->convertToNodeSpace(NodeTreeHelper::getWorldPosition(limit));
  eng::Ptr<Node> down = node("down");
  auto showDown = [down](bool on) {
    return eng::call([down, on] {
      if (down) down->setVisible(on);
    });
  };
  FiniteAction* path = BezierCreator::createAction({p, p + Vec2(140, 90), p + Vec2(70, 130), target}, 1);
  finger->stopAllActions();
  finger->runAction(
      eng::repeatForever(eng::sequence({eng::place(p), showDown(true), eng::fadeTo(0, 255), path,
                                        showDown(false), eng::fadeTo(0, 0), eng::delay(2.7f)})));
  finger->setVisible(true);
  if (down) down->setVisible(true);
}

// Over the bowl the child must tip the container (or tap it): the tilt hint shows after a quiet spell.
void SaladAddIngredients::moveToTarget(VexComponent* sender, OperateListner* listener) {
  BaseMakeLayer::moveToTarget(sender, listener);
  if (hint_ && !finishing_ && !skipped_) hint_->waitToTip(dynamic_cast<DragFall*>(sender));
}

// The first drag stops the scene's drag hint; for the condiments still waiting the finger shows the
// way to the bowl again after a quiet spell.
void SaladAddIngredients::hintNextCondiment() {
  if (!hint_) return;
  for (const std::string& name : kCondiments) {
    Node* thing = node(name);
    if (!thing || !thing->isVisible()) continue;
    if (std::find(pouredThings_.begin(), pouredThings_.end(), name) != pouredThings_.end()) continue;
    hint_->waitToDrag(NodeTreeHelper::getWorldCentre(thing), NodeTreeHelper::getWorldCentre(node("limit")));
    return;
  }
  hint_->stop();
}

void SaladAddIngredients::startFall(VexComponent* sender, OperateListner* listener) {
  BaseMakeLayer::startFall(sender, listener);
  poured_ = true;
  if (hint_) hint_->stop();
  Node* poured = sender ? sender->getOwner() : nullptr;
  if (!poured) return;
  pouredThings_.push_back(poured->getName());
  eng::Ptr<VexComponent> pour = sender;
  const std::string name = poured->getName();
  Node* inBowl = node(name + "Inbowl");
  if (!inBowl) {
    ENG_LOGW("SaladAddIngredients: no %sInbowl; the pour ends by itself", name.c_str());
    ActionHelper::delayFunc(2, this, [pour] { pour->dispatcherEvent(ComponentEvents::kFallEnd); });
    return;
  }
  eng::Ptr<Node> keepPoured = poured;
  eng::Ptr<Node> keepInBowl = inBowl;
  FiniteAction* inBowlAnimation = nullptr;
  if (name == "salt") {
    poured->runAction(eng::jumpBy(0.8f, {0, 0}, 70, 2));
    eng::Ptr<Node> fallEnd = poured->getChildByName("fallEnd");
    inBowlAnimation = eng::sequence({eng::delay(0.8f), fadeInChild(fallEnd, 1), eng::show(),
                                     eng::group({eng::fadeTo(0.5f, 255), eng::scaleTo(0.5f, 1)})});
  } else if (name == "basil" || name == "garlic") {
    if (eng::Ptr<Node> inner = poured->getChildByName(name + "Inner")) {
      if (Node* parent = inner->getParent()) parent->reorderChild(inner.get(), 1);
      Vec2 centre = NodeTreeHelper::getWorldCentre(inBowl);
      Vec2 to = inner->getParent() ? inner->getParent()->convertToNodeSpace(centre) : centre;
      inner->runAction(
          eng::sequence({eng::group({eng::moveTo(0.7f, to), eng::rotateTo(0.7f, -poured->getRotation())}),
                         eng::hide(), eng::call([keepInBowl] {
                           keepInBowl->setVisible(true);
                           keepInBowl->runAction(ActionHelper::getScaleBtnAction());
                         })}));
    }
    inBowlAnimation = eng::delay(0.7f);
  } else {
    eng::Ptr<Node> fallEnd = poured->getChildByName("fallEnd");
    inBowlAnimation = eng::sequence({eng::delay(0.7f), fadeInChild(fallEnd, 2.2f), eng::show(),
                                     eng::group({eng::fadeTo(2.2f, 255), eng::scaleTo(2.2f, 1)})});
  }
  inBowl->runAction(eng::sequence(
      {eng::call([this, keepPoured] {
         if (Node* inner = NodeTreeHelper::findNode_if(keepPoured.get(),
                                                       [](Node* n) { return n->getName() == "inner"; })) {
           inner->runAction(
               eng::group({eng::sequence({eng::moveBy(3, {-100, -74}), eng::hide()}), eng::rotateTo(3, 20)}));
         }
         holdInput(true);
       }),
       inBowlAnimation, eng::call([pour] { pour->dispatcherEvent(ComponentEvents::kFallEnd); })}));
}

void SaladAddIngredients::fallEnd(VexComponent* sender, OperateListner* listener) {
  BaseMakeLayer::fallEnd(sender, listener);
  if (Node* poured = sender ? sender->getOwner() : nullptr) hideThing(poured, 0.6f);
  if (!finishing_ && !spoonShown_ && !skipped_) hintNextCondiment();
  if (fallCount_ == fallTotal_ && fallTotal_ > 0)
    ActionHelper::delayFunc(1.3f, this, [this] {
      if (!finishing_ && !spoonShown_ && !skipped_) showLemon();
    });
}

// --- lemon -------------------------------------------------------------------------------------

void SaladAddIngredients::showLemon() {
  eng::Ptr<Node> lemon = node("lenmon");
  if (!lemon) {
    showPepper();
    return;
  }
  ActionHelper::showBackInOut(
      lemon.get(), lemon->getPosition(), ActionHelper::Right,
      [this, lemon] {
        if (finishing_ || spoonShown_) return;
        if (Node* finger = prompt_.get()) {
          finger->stopAllActions();
          if (finger->getParent() && lemon->getParent())
            finger->setPosition(
                finger->getParent()->convertToNodeSpace(NodeTreeHelper::getWorldPosition(lemon.get())));
          finger->setScale(1);
          finger->runAction(
              eng::repeatForever(eng::sequence({eng::scaleTo(0.5f, 1.05f), eng::scaleTo(0.5f, 0.95f)})));
          finger->setVisible(true);
        }
        TouchNodeComponent* tap = eng::createAutoreleased<TouchNodeComponent>();
        if (!tap) return;
        lemonTap_ = tap;
        tap->addListners(ComponentEvents::kTouchEnd,
                         [this](VexComponent*, OperateListner*) { onLemonTap(); });
        lemon->addComponent(tap);
      },
      1.1f);
  lemon->setVisible(true);
}

void SaladAddIngredients::onLemonTap() {
  if (!lemonTap_ || !lemonTap_->isEnabled()) return;  // one squeeze only
  lemonTap_->setEnabled(false);
  holdInput(true);
  stopPrompt();
  if (prompt_) prompt_->setScale(1);
  lemonTap_->playSound();
  eng::Ptr<Node> lemon = node("lenmon");
  if (eng::ParticleSystem* juice = particlesOf(lemon.get())) juice->reset();
  if (studioLayer_) studioLayer_->changeNode("lenmon", kSqueezedLemon);
  ActionHelper::delayFunc(kLemonTime, this, [this, lemon] {
    holdInput(false);
    if (finishing_ || spoonShown_ || skipped_) return;
    if (lemon) hideThing(lemon.get(), 0);
    showPepper();
  });
}

// --- pepper ------------------------------------------------------------------------------------

void SaladAddIngredients::showPepper() {
  eng::Ptr<Node> pepper = node("papper");
  if (!pepper) {
    showMixSpoon();
    return;
  }
  if (eng::ParticleSystem* grains = particlesOf(pepper.get()))
    grains->stop();  // nothing falls until it is shaken
  ActionHelper::showBackInOut(
      pepper.get(), pepper->getPosition(), ActionHelper::Right,
      [this, pepper] {
        if (finishing_ || spoonShown_) return;
        if (Node* finger = prompt_.get()) {
          finger->stopAllActions();
          Vec2 at = pepper->getPosition();
          if (finger->getParent() && pepper->getParent())
            at = finger->getParent()->convertToNodeSpace(NodeTreeHelper::getWorldPosition(pepper.get()));
          finger->setPosition(at + Vec2(25, 0));
          finger->runAction(
              eng::repeatForever(eng::sequence({eng::moveBy(0.5f, {-50, 0}), eng::moveBy(0.5f, {50, 0})})));
          finger->setVisible(true);
        }
        TouchMoveComponent* drag = eng::createAutoreleased<TouchMoveComponent>();
        if (!drag) return;
        pepperDrag_ = drag;
        drag->setMoveType(TouchMoveComponent::kMoveRestricted);
        drag->setTarget(VexRect::create(eng::Rect()));
        pepper->addComponent(drag);
        preparePepper();
        drag->addListners(ComponentEvents::kTouchMoveAll,
                          [this](VexComponent*, OperateListner*) { shakePepper(); });
        for (const char* key :
             {ComponentEvents::kTouchEnd, ComponentEvents::kTouchCancel, ComponentEvents::kTouchMoveStand})
          drag->addListners(key, [this](VexComponent*, OperateListner*) { restPepper(); });
      },
      1.1f);
  pepper->setVisible(true);
}

void SaladAddIngredients::preparePepper() {
  if (Node* change = node("papperChange")) {
    std::vector<eng::SpriteFrame*> frames;
    for (const char* path : {kPepperFrame1, kPepperFrame2})
      if (eng::Sprite* s = eng::Sprite::create(path)) frames.push_back(s->getSpriteFrame());
    // Both pictures must load for the swap; with one missing the pepper keeps its look, and the
    // growth below works all the same.
    if (frames.size() == 2) {
      eng::Action* loop = eng::repeatForever(eng::animate(eng::Animation::create(frames, 0.2f)));
      loop->setTag(kPauseTag);
      change->runAction(loop);
      // Pausing right after runAction leaves the loop loaded but not moving, ready for
      // shakePepper.
      actions().pauseTarget(change);
    }
  }
  if (Node* inBowl = node("papperInbowl")) {
    // This action is the pepper's clock: it reaches pepperDone after kPepperSeconds of shaking in
    // total, however many rests lie between.
    eng::FiniteAction* grow = eng::sequence(
        {eng::show(), eng::group({eng::fadeTo(kPepperSeconds, 255), eng::scaleTo(kPepperSeconds, 1)}),
         eng::call([this] { pepperDone(); })});
    grow->setTag(kPauseTag);
    inBowl->runAction(grow);
    actions().pauseTarget(inBowl);
  }
}

void SaladAddIngredients::shakePepper() {
  if (pepperFinished_ || !pepperDrag_) return;
  stopPrompt();
  // The swinging finger is gone from the first shake on; whenever the shaking stops for a while
  // the hint shows it again.
  if (hint_ && !(hint_->isWaiting() && hint_->getKind() == IdleHint::Kind::Shake))
    hint_->wait(NodeTreeHelper::getWorldPosition(node("papper")), IdleHint::Kind::Shake);
  pepperDrag_->playSound();
  if (eng::ParticleSystem* grains = particlesOf(node("papper")); grains && !grains->isActive())
    grains->reset();
  for (const char* name : {"papperChange", "papperInbowl"})
    if (Node* n = node(name)) actions().resumeTarget(n);
}

void SaladAddIngredients::restPepper() {
  if (pepperFinished_ || !pepperDrag_) return;
  pepperDrag_->stopSound();
  if (eng::ParticleSystem* grains = particlesOf(node("papper"))) grains->stop();
  // Pausing keeps the progress: after 1 s of growth the next shake carries on from there.
  for (const char* name : {"papperChange", "papperInbowl"})
    if (Node* n = node(name)) actions().pauseTarget(n);
}

void SaladAddIngredients::pepperDone() {
  if (pepperFinished_) return;
  pepperFinished_ = true;
  if (hint_) hint_->stop();
  if (Node* change = node("papperChange")) change->stopAllActions();
  eng::Ptr<Node> pepper = node("papper");
  if (pepperDrag_) {
    pepperDrag_->stopSound();
    pepperDrag_->setEnabled(false);
  }
  if (eng::ParticleSystem* grains = particlesOf(pepper.get())) grains->stop();
  ActionHelper::delayFunc(0.7f, this, [this, pepper] {
    if (pepper) hideThing(pepper.get(), 0);
    if (!finishing_ && !spoonShown_) showMixSpoon();
  });
}

// --- Next --------------------------------------------------------------------------------------

void SaladAddIngredients::touchEnd(eng::Widget* widget) {
  if (!widget || widget->getName() != "btn_next") return;
  if (finishing_ || spoonShown_ || skipped_) return;
  skipped_ = true;
  if (hint_) hint_->stop();
  widget->setVisible(false);
  holdInput(true);
  for (const char* name : {"basil", "lenmon", "salt", "papper", "oil", "garlic"}) {
    eng::Ptr<Node> thing = node(name);
    if (!thing) continue;
    // One may be flying in: its flight would bring it back over the bowl, and it would stay there.
    thing->stopAllActions();
    hideThing(thing.get(), 0);
    ActionHelper::delayFunc(kHideSeconds + 0.1f, this, [thing] { thing->setVisible(false); });
  }
  // Nothing may move on by itself any more: the pours, the lemon and the pepper are over.
  if (lemonTap_) lemonTap_->setEnabled(false);
  if (pepperDrag_) {
    pepperDrag_->setEnabled(false);
    pepperDrag_->stopSound();
  }
  pepperFinished_ = true;
  stopPrompt();
  ActionHelper::delayFunc(0.8f, this, [this] {
    holdInput(false);
    if (poured_) {
      showMixSpoon();
    } else {
      endAllStep();
    }
  });
}

// --- stirring and the finish -------------------------------------------------------------------

void SaladAddIngredients::showMixSpoon() {
  // Two delays can both lead here. If Next is pressed 0.3 s after pepperDone, that one's 0.7 s
  // wait calls first and touchEnd's wait ends at 0.3 + 0.8 = 1.1 s; the second call stops at
  // spoonShown_.
  if (spoonShown_ || finishing_) return;
  spoonShown_ = true;
  if (Node* next = node("btn_next")) next->setVisible(false);
  eng::Ptr<Node> spoon = node("spoon1");
  if (!spoon) {
    endAllStep();
    return;
  }
  // stirTo sets the spoon's opacity to 0 while its child mixing is at 255; if opacity were passed
  // down, the child would vanish with it.
  spoon->setCascadeOpacityEnabled(false);
  ActionHelper::showBackOut(
      spoon.get(), spoon->getPosition(), ActionHelper::Right, [this] { armStirring(); }, 0.9f);
  spoon->setVisible(true);
}

void SaladAddIngredients::armStirring() {
  Node* spoon = node("spoon1");
  Node* mixLayer = node("mixLayer");
  if (!spoon || !mixLayer || finishing_) return;
  TouchMoveComponent* move = eng::createAutoreleased<TouchMoveComponent>();
  if (!move) return;
  spoonMove_ = move;
  move->setMoveType(TouchMoveComponent::kMoveFree);
  move->setCheckPoint({0.16f, 0.15f});
  move->setTarget(VexRect::create(NodeTreeHelper::getNodeRectInWorld(node("spoonLImit"))));
  move->setBrintTop(false);
  spoon->addComponent(move);
  move->setEnabled(true);

  for (auto& piece : pieces_) {
    float t = float(std::rand() % 3) * 0.1f + 0.2f;
    float dx = float(std::rand() % 20 - 10);
    float dy = float(std::rand() % 20 - 10);
    piece->runAction(
        eng::repeatForever(eng::sequence({eng::moveBy(t, {dx, dy}), eng::moveBy(t, {-dx, -dy})})));
  }
  mixLayer->runAction(eng::sequence({eng::fadeOut(kStirSeconds), eng::call([this] { stirringDone(); })}));
  pauseStirring();
  // The spoon waits to be taken into the salad and stirred; the hint shows how after a quiet spell.
  if (hint_)
    hint_->waitToDrag(NodeTreeHelper::getWorldPosition(spoon),
                      NodeTreeHelper::getWorldCentre(node("spoonLImit")), IdleHint::Kind::Stir);

  move->addListners(ComponentEvents::kTouchMove, [this](VexComponent*, OperateListner*) {
    stirTo(spoonMove_ && spoonMove_->checkInlimit());
  });
  for (const char* key :
       {ComponentEvents::kTouchEnd, ComponentEvents::kTouchCancel, ComponentEvents::kTouchMoveStand})
    move->addListners(key, [this](VexComponent*, OperateListner*) {
      if (spoonMove_) spoonMove_->stopSound();
      stirTo(false);
    });
}

// In the bowl the spoon is drawn as its "mixing" picture behind the bowl's front, and the salad
// moves; anywhere else everything waits.
void SaladAddIngredients::stirTo(bool inBowl) {
  Node* spoon = node("spoon1");
  // finishing_ keeps a late touch event from hiding the spoon again after stirringDone has
  // restored it.
  if (!spoon || finishing_) return;
  Node* mixing = spoon->getChildByName("mixing");
  if (inBowl) {
    if (spoonMove_) spoonMove_->playSound();
    for (auto& piece : pieces_) actions().resumeTarget(piece.get());
    if (Node* mixLayer = node("mixLayer")) actions().resumeTarget(mixLayer);
    if (mixing) mixing->setOpacity(255);
    spoon->setOpacity(0);
    if (spoon->getParent()) spoon->getParent()->reorderChild(spoon, 1);
  } else {
    if (spoon->getParent()) spoon->getParent()->reorderChild(spoon, kCondimentZOrder);
    pauseStirring();
    if (mixing) mixing->setOpacity(0);
    spoon->setOpacity(255);
  }
}

void SaladAddIngredients::pauseStirring() {
  for (auto& piece : pieces_) actions().pauseTarget(piece.get());
  if (Node* mixLayer = node("mixLayer")) actions().pauseTarget(mixLayer);
}

void SaladAddIngredients::stirringDone() {
  if (hint_) hint_->stop();
  for (auto& piece : pieces_) piece->stopAllActions();
  Node* spoon = node("spoon1");
  if (Node* mixLayer = node("mixLayer")) {
    mixLayer->stopAllActions();
    mixLayer->setOpacity(255);  // the fade only measured the stirring
  }
  if (spoonMove_) {
    spoonMove_->stopSound();
    spoonMove_->setEnabled(false);
  }
  if (spoon) {
    if (Node* mixing = spoon->getChildByName("mixing")) mixing->setOpacity(0);
    spoon->setOpacity(255);
    if (spoon->getParent()) spoon->getParent()->reorderChild(spoon, kCondimentZOrder);
    ActionHelper::hide(spoon, ActionHelper::Right, nullptr, false, 0.8f);
  }
  endAllStep();
}

void SaladAddIngredients::endAllStep() {
  if (finishing_) return;
  finishing_ = true;
  stopPrompt();
  if (hint_) hint_->stop();
  AdvertFreeze::setBodiesEnabled(this, false);
  saveSalad();

  Node* bowl = node("bowl");
  if (!bowl) {
    leave();
    return;
  }
  bowl->stopAllActions();
  if (Node* bowlUp = node("bowlUp")) {
    bowlUp->setScale(1);
    bowlUp->stopAllActions();
    NodeTreeHelper::reAddNode(bowlUp, bowl);
  }
  particleLayer::celebrate(this, bowl, 1, 1.15f, 1.8f, [this] { leave(); });
  Vec2 centre = bowl->getParent() ? bowl->getParent()->getContentSize().toVec2() * 0.5f : bowl->getPosition();
  bowl->runAction(eng::jumpTo(1, centre, 250, 1));
}

// The bowl's contents, the salad and its dressing, become the dish's picture, read by the eating
// screen and the meal tray.
void SaladAddIngredients::saveSalad() {
  Node* mixLayer = node("mixLayer");
  if (!bowlClipping_ || !mixLayer) {
    ENG_LOGW("SaladAddIngredients: nothing in the bowl to save");
    return;
  }
  eng::FileUtils& files = eng::FileUtils::get();
  // Always the salad's file: opened on its own (developer list) the current dish may be another
  // one, whose picture must not be overwritten by a salad.
  if (FoodData::getModuleName() != kModuleName)
    ENG_LOGW("SaladAddIngredients: the dish being made is %s; the salad is saved as a salad",
             FoodData::getModuleName().c_str());
  std::string file = std::string(kModuleName) + ".png";
  // A picture loaded earlier from this path may still be cached; dropping it lets the next reader
  // get the new file.
  eng::TextureCache::get().removeByKey(files.getWritablePath() + file);
  eng::Size size = mixLayer->getContentSize();
  // Adds 100 points each way, and the layer is shifted by half of that when drawn: a 500 x 400
  // layer gets a 600 x 500 target, with room for pieces that stick out past its edges.
  int w = int(size.width + 100), h = int(size.height + 100);
  eng::Ptr<eng::RenderTarget> target = eng::RenderTarget::create(w, h);
  if (!target) return;
  // The whole layer, not the pieces' clipping node alone: the dressing lies on the salad in it.
  Vec2 at = mixLayer->getPosition();
  mixLayer->setPosition(at + Vec2(50, 50));
  target->beginWithClear(0, 0, 0, 0);
  target->drawNode(mixLayer);
  target->end();
  // The layer is still on the screen, so it goes back to its place as soon as it has been drawn.
  mixLayer->setPosition(at);
  if (!target->saveToFile(file)) ENG_LOGW("SaladAddIngredients: %s could not be saved", file.c_str());
}

void SaladAddIngredients::leave() {
  // Captures nothing, so it does not depend on this layer still existing when it runs. It pops to
  // the root scene itself, which is why replaceScreen is called without popToRoot.
  auto next = [] {
    eng::Engine::get().popToRootScene();
    DynObject* made = DynObject::createDynObject(kEatScreen);
    auto* eat = dynamic_cast<BaseStepLayer*>(made);
    if (!eat) {
      ENG_LOGW("SaladAddIngredients: no screen %s to go on to", kEatScreen);
      return;
    }
    MainScene::replaceScreen(eat, MainScene::Transition::FadeWhite, MainScene::kFadeLong);
  };
  Vex_adLoadingLayer::moveOnThroughGate(next, Vex_adLoadingLayer::WhenNoGate::Keep);
}
