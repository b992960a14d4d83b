/*
 * Runs the juice blending step as a chain of callbacks in which the end of one animation starts
 * the next. After the jug has flown in, the containers named in fallThings_ come one at a time to
 * be dragged, tipped and sent away, and an empty list brings the lid. The dropped lid leads to
 * setUpBlend, which builds the whole blend as paused actions that advance while the button is
 * held. blendAllEnd swaps the contents for finished juice and turns to the next screen. Collision
 * bits decide whether bowl or jug holds the fruit, and node names tie the steps together.
 */
#include "Juice/JuiceBlenderLayer.h"

#include <cstdio>
#include <cstdlib>

#include "Juice/JuiceFoodData.h"
#include "MainScene.h"
#include "RegistHelp.h"
#include "actions/action_manager.h"
#include "actions/actions.h"
#include "base/log.h"
#include "common/component/ComponentEvents.h"
#include "common/component/DragFall.h"
#include "common/component/FrameStatus.h"
#include "common/component/MoveHideShade.h"
#include "common/component/TimerChangeComponent.h"
#include "common/component/TouchMoveComponent.h"
#include "common/component/TouchNodeComponent.h"
#include "common/component/VexRect.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/NodeTreeHelper.h"
#include "common/framework/SoundPlayer.h"
#include "common/framework/StepEffects.h"
#include "common/framework/StudioLayer.h"
#include "core/engine.h"
#include "events/event_dispatcher.h"
#include "particleLayer.h"
#include "physics/physics_body.h"
#include "physics/physics_world.h"
#include "platform/file_utils.h"
#include "render/clipping_node.h"
#include "render/grid_node.h"
#include "render/sprite.h"

using eng::Node;
using eng::Vec2;

DYN_IMPLEMENT_CLASS(JuiceBlenderLayer)
REGIST_SCREEN(JuiceBlenderLayer)

namespace {

const eng::PhysicsMaterial kMaterial(0.1f, 0.5f, 0.5f);
constexpr float kJugBorder = 8;

// The jug's inside, left rim to right rim, around the jug's centre: the drawn glass moved in by
// about the margin of a piece's picture beyond its body, so a piece at rest shows inside the glass
// rather than through it. The funnel above each rim ends where the jug's picture ends: a piece
// resting on a wall beyond it would rest on air.
const std::vector<Vec2> kJugWall = {{-160, 158},       {-128.3f, 129.9f}, {-98.7f, -120.6f},
                                    {-87.7f, -132.5f}, {-70, -133},       {25.8f, -139.5f},
                                    {31.1f, -125.5f},  {65.9f, 126.5f},   {114.4f, 175}};
// The fruit bowl's inside, around the bowl's centre.
const std::vector<Vec2> kBowlWall = {{-132.8f, 57.5f}, {-124.9f, 31.3f}, {-112, -8.4f},   {-76.4f, -49.1f},
                                     {-57, -61.5f},    {62, -56.5f},     {88.7f, -46.2f}, {108.6f, -24.3f},
                                     {124.4f, 8.9f},   {133.9f, 47.1f},  {141.8f, 86.2f}};

eng::ActionManager& actions() { return eng::Engine::get().actionManager(); }
eng::EventDispatcher& events() { return eng::Engine::get().eventDispatcher(); }

// Moves `n` into `parent` at z `z`, keeping where it is on the screen and its running actions.
void reparent(Node* n, Node* parent, int z) {
  // A missing node or parent, or a parent that is already the right one, leaves everything as it
  // is, z included. Callers can therefore pass the result of node() straight in.
  if (!n || !parent || n == parent) return;
  // Holds a reference across the move, since the old parent may own the last one. The world
  // position has to be read before detaching, while the old parent still defines it.
  eng::Ptr<Node> keep = n;
  Vec2 world = NodeTreeHelper::getWorldPosition(n);
  if (n->getParent()) n->removeFromParent(false);
  parent->addChild(n, z);
  n->setPosition(parent->convertToNodeSpace(world));
}

// A new empty node at the centre of `parent` carrying the wall `points`.
void addWall(Node* parent, const std::vector<Vec2>& points, uint32_t bits, float border = 1) {
  if (!parent) return;
  eng::PhysicsBody* wall = eng::PhysicsBody::createEdgeChain(points, kMaterial, border);
  Node* holder = Node::create();
  if (!wall || !holder) return;
  wall->setCategoryBitmask(bits);
  wall->setCollisionBitmask(bits);
  wall->setGroup(-1);
  // The wall tables are measured from the centre of the picture, so the holder sits at half the
  // parent's size. As a child it follows the parent when that moves or tips.
  holder->setPosition(parent->getContentSize().toVec2() * 0.5f);
  holder->setPhysicsBody(wall);
  parent->addChild(holder);
}

}  // namespace

JuiceBlenderLayer::~JuiceBlenderLayer() = default;

JuiceBlenderLayer* JuiceBlenderLayer::create() { return dynamic_cast<JuiceBlenderLayer*>(createObject()); }

eng::Scene* JuiceBlenderLayer::createScene() { return MainScene::physicsSceneWith(create()); }

// Without its scene file the screen still opens, but init returns before the lists and hints are
// filled, so those stay empty and later steps have to test for them.
bool JuiceBlenderLayer::init() {
  if (!BaseMakeLayer::init()) return false;
  if (!loadStudioLayer(kSceneFile)) {
    ENG_LOGW("JuiceBlenderLayer: %s could not be loaded", kSceneFile);
    return true;
  }
  StepEffects::takeFingerAsPrompt(this, prompt_, studioLayer_->getNodeByName("finger"));
  // These parts stay hidden at their authored places, which the entrance animations later use as
  // their destinations.
  for (const char* name : {"ice", "blender", "lid", "fruit"})
    if (Node* n = node(name)) n->setVisible(false);
  fallThings_ = JuiceFoodData::getFallThings();
  mixPaths_ = JuiceFoodData::getMixPath();
  // The blend button stays dead until setUpBlend enables it, after the lid is on.
  if (auto* btn = dynamic_cast<eng::Widget*>(node("btn"))) btn->setEnabled(false);
  tipHint_ = IdleHint::create(IdleHint::Kind::Tilt);
  if (tipHint_) addChild(tipHint_.get());
  dragHint_ = IdleHint::create(IdleHint::Kind::Drag);
  if (dragHint_) addChild(dragHint_.get());
  return true;
}

// --- entry -------------------------------------------------------------------------------------

void JuiceBlenderLayer::onEnterTransitionDidFinish() {
  BaseMakeLayer::onEnterTransitionDidFinish();
  // A piece a finger holds stays still after the advert too.
  advertFreeze_.listen(this, [this](Node* piece) { return !isHeld(piece); });
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  events().setAccelerometerEnabled(true);
  if (eng::Scene* scene = getScene()) {
    if (eng::PhysicsWorld* world = scene->getPhysicsWorld()) {
      world->setDebugDrawEnabled(false);
      world->setGravity({0, -250});
    } else {
      ENG_LOGW("JuiceBlenderLayer: the scene has no physics world; nothing will fall");
    }
  }
  // The walls have to stand before the first fruit is tipped. They hang on the cup, so they travel
  // in with the blender.
  buildJugWalls();
  if (Node* blender = node("blender")) {
    ActionHelper::showBezier(
        blender, blender->getPosition(), ActionHelper::Left,
        [this, blender] {
          Node* parent = blender->getParent();
          // Once the blender has landed, its contents and front glass are lifted out to its parent
          // at z 4 and 5. A container being poured is put at z 0 and so passes behind both where
          // they share that parent. showLid puts the two back.
          reparent(node("container"), parent, 4);
          reparent(node("cupUp"), parent, 5);
        },
        kFlyInTime);
    blender->setVisible(true);
  }
  ActionHelper::delayFunc(kNextThingDelay, this, [this] {
    if (fallThings_.empty()) return;
    std::string first = fallThings_.front();
    // The name is taken off the list before its container is shown, so the list holds just what is
    // still to come, and fallEnd can read an empty list as the sign for the lid.
    fallThings_.erase(fallThings_.begin());
    showFallThing(first);
  });
}

void JuiceBlenderLayer::onExit() {
  advertFreeze_.stop();
  // The loop is played by the shared SoundPlayer rather than by this layer, so leaving in the
  // middle of a blend has to stop it explicitly.
  stopBlenderSound();
  BaseMakeLayer::onExit();
}

// True for fruit still lying in the untipped bowl. The advert freeze uses it to leave those pieces
// alone, because their bodies are meant to stay disabled until pourFruit.
bool JuiceBlenderLayer::isHeld(Node* piece) const {
  for (auto& held : heldPieces_)
    if (held.get() == piece) return true;
  return false;
}

void JuiceBlenderLayer::buildJugWalls() {
  // Only the jug's walls and the tipped pieces (category 8) share the bits 8|16|32.
  // A thick wall: pieces pressed on by the others do not squeeze through a hairline.
  addWall(node("cup"), kJugWall, 56, kJugBorder);
}

// --- the two pours -----------------------------------------------------------------------------

void JuiceBlenderLayer::showFallThing(const std::string& name) {
  // Brings one container in from the right and makes it draggable only when it has landed. If the
  // name has no node the chain stops here, since the next container is started from this one's
  // fallEnd.
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  Node* thing = node(name);
  if (!thing) {
    ENG_LOGW("JuiceBlenderLayer: no container %s", name.c_str());
    return;
  }
  // The pieces are put in before the flight so that they arrive lying in the bowl.
  if (name == "fruit") addFruitPieces(thing, name);
  eng::Ptr<Node> keep = thing;
  ActionHelper::showBezier(
      thing, thing->getPosition(), ActionHelper::Right,
      [this, keep, name] {
        if (DragFall* pour = createDraOperate(keep.get())) pour->setNeedGravity(true);
        // The two kinds of help are kept apart: the ice gets the finger prompt gliding to the
        // pouring area at once, while other containers get the drag hint, which waits.
        if (name != "ice" && dragHint_)
          if (Node* limit = node("limit"))
            dragHint_->waitToDrag(NodeTreeHelper::getWorldCentre(keep.get()),
                                  NodeTreeHelper::getWorldCentre(limit));
        if (name == "ice" && prompt_) {
          if (Node* limit = node("limit"))
            ActionHelper::runBezierMoveHideAction(prompt_.get(), NodeTreeHelper::getWorldPosition(keep.get()),
                                                  NodeTreeHelper::getWorldPosition(limit), kPromptTime);
        }
      },
      kFlyInTime);
  thing->setVisible(true);
}

// Moves the chosen flavour's pieces from their own scene file into the bowl, then gives a disabled
// body to each child except the shade, the front picture and the audio node. If the file or its
// bowl is missing, whatever the bowl already holds is still prepared.
void JuiceBlenderLayer::addFruitPieces(Node* bowl, const std::string& name) {
  std::string path = kFruitFolder + JuiceFoodData::getFlavor() + ".csb";
  eng::FileUtils& files = eng::FileUtils::get();
  eng::Ptr<StudioLayer> fruit;
  if (files.isFileExist(files.fullPathForFilename(path))) fruit = StudioLayer::createNoLayout(path);
  if (Node* source = fruit ? fruit->getNodeByName("bowl") : nullptr) {
    // A copy of the child list, because each removal changes the list being walked. The counted
    // references also keep a piece alive between its two parents.
    std::vector<eng::Ptr<Node>> moving(source->getChildren().begin(), source->getChildren().end());
    for (auto& child : moving) {
      child->removeFromParent(false);
      bowl->addChild(child.get(), child->getLocalZOrder());
    }
  } else {
    ENG_LOGW("JuiceBlenderLayer: no fruit pieces in %s", path.c_str());
  }
  const std::string front = name + "BowlUp";
  std::vector<eng::Ptr<Node>> children(bowl->getChildren().begin(), bowl->getChildren().end());
  int i = 0;
  for (auto& piece : children) {
    const std::string& own = piece->getName();
    if (own == "noshade" || own == front || own == "Audio") continue;
    eng::Size size = piece->getContentSize();
    // The body is smaller than the picture, so a 100 by 60 piece collides as 70 by 42. Pieces can
    // then overlap a little and look heaped, and kJugWall allows for the same margin.
    eng::PhysicsBody* body = eng::PhysicsBody::createBox({size.width * 0.7f, size.height * 0.7f}, kMaterial);
    if (body) {
      // Bit 1 is shared with the bowl wall added at the end of this method, so before the pour the
      // pieces belong to the bowl and not to the jug.
      body->setCategoryBitmask(1);
      body->setCollisionBitmask(1);
      body->setRotationOffset(piece->getRotation());
      // Held where the scene lays them until the bowl is tipped: a bowl flying in or dragged fast
      // would otherwise leave its pieces behind.
      body->setEnabled(false);
      piece->setPhysicsBody(body);
      heldPieces_.emplace_back(piece);
    }
    char label[64];
    std::snprintf(label, sizeof label, "%s%d", name.c_str(), i++);
    // The pieces become fruit0, fruit1 and so on. pourFruit recognises them by this prefix when it
    // decides what goes into the jug, so the two must change together.
    piece->setName(label);
    // The random z runs from 1 to 5, which leaves 6 for the bowl's front picture, so no piece is
    // drawn over the rim when they share a parent.
    bowl->reorderChild(piece.get(), std::rand() % 5 + 1);
  }
  if (Node* up = node(front)) {
    if (Node* parent = up->getParent()) parent->reorderChild(up, 6);
  }
  // Added after the loop on purpose: the wall's holder is also a child of the bowl, and earlier it
  // would have been renamed and given a box body like a piece of fruit.
  addWall(bowl, kBowlWall, 1);
}

// The container has reached the pouring area, so the hint changes from dragging to tipping.
// startFall ends that one as soon as the pour begins.
void JuiceBlenderLayer::moveToTarget(VexComponent* sender, OperateListner* listener) {
  BaseMakeLayer::moveToTarget(sender, listener);
  if (dragHint_) dragHint_->stop();
  if (tipHint_) tipHint_->waitToTip(dynamic_cast<DragFall*>(sender));
}

void JuiceBlenderLayer::startFall(VexComponent* sender, OperateListner* listener) {
  BaseMakeLayer::startFall(sender, listener);
  if (tipHint_) tipHint_->stop();
  Node* thing = sender ? sender->getOwner() : nullptr;
  if (!thing) return;
  if (Node* parent = thing->getParent()) parent->reorderChild(thing, 0);
  if (thing->getName() == "ice") {
    pourIce(sender);
  } else {
    pourFruit(thing, sender);
  }
}

// The cubes drawn in the container are not moved. Cube i is removed after i gaps, and at the same
// moment a separate falling picture appears in the jug, so one seems to turn into the other.
void JuiceBlenderLayer::pourIce(VexComponent* pour) {
  eng::Ptr<VexComponent> keepPour = pour;
  eng::Ptr<Node> owner = pour->getOwner();
  Node* container = node("container");
  for (int i = 0; i < kIceCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "ice%d", i);
    if (Node* cube = node(name)) {
      eng::Ptr<Node> keepCube = cube;
      ActionHelper::delayFunc(kIceGap * i, this, [keepCube] { keepCube->removeFromParent(); });
    }
    char path[64];
    std::snprintf(path, sizeof path, kFallingIce, i);
    eng::Sprite* falling = container ? eng::Sprite::create(path) : nullptr;
    if (!falling) {
      if (container) ENG_LOGW("JuiceBlenderLayer: no picture %s", path);
      continue;
    }
    const eng::Size box = container->getContentSize();
    // Each cube has its own place on the jug's floor, two side by side and two above them: cubes
    // that all landed on one spot would show as one.
    const Vec2 landing(kIceLanding[i][0] * box.width, kIceLanding[i][1] * box.height);
    char cubeName[16];
    std::snprintf(cubeName, sizeof cubeName, kIceInJug, i);
    falling->setName(cubeName);
    falling->setPosition({landing.x, 369.75f});
    falling->setVisible(false);
    container->addChild(falling, std::rand() % 4);
    std::vector<eng::FiniteAction*> steps = {eng::delay(kIceGap * i), eng::show(),
                                             eng::moveTo(kIceFallTime, landing)};
    // Only the last cube reports the end of the pour. If its picture cannot be loaded, the loop
    // skips this step and the timer below reports instead.
    if (i == kIceCount - 1)
      steps.push_back(eng::call([keepPour] { keepPour->dispatcherEvent(ComponentEvents::kFallEnd); }));
    falling->runAction(eng::sequence(steps));
  }
  if (owner)
    ActionHelper::delayFunc(kIcePourTime, owner.get(),
                            [keepPour] { keepPour->dispatcherEvent(ComponentEvents::kFallEnd); });
}

void JuiceBlenderLayer::pourFruit(Node* bowl, VexComponent* pour) {
  const std::string name = bowl->getName();
  Node* cup = node("cup");
  Node* cupUp = node("cupUp");
  // The bowl joins the cup before its pieces are released, and keeps its place on the screen while
  // doing so.
  if (cup) reparent(bowl, cup, bowl->getLocalZOrder());
  if (Node* front = node(name + "BowlUp")) {
    if (cupUp) reparent(front, cupUp, -1);
    // The front picture now hangs on another parent and no longer turns with the bowl, so it is
    // given the same starting angle and the same turn.
    front->setRotation(bowl->getRotation());
    front->runAction(eng::rotateTo(kBowlTipTime, kBowlTipAngle));
  }
  bowl->runAction(eng::rotateTo(kBowlTipTime, kBowlTipAngle));
  Node* container = node("container");
  // Cleared before the bodies are enabled: from now on the pieces are falling, and an advert has
  // to freeze them like other moving bodies.
  heldPieces_.clear();
  // Copied because moving pieces to the jug below takes them out of the bowl's own list.
  std::vector<eng::Ptr<Node>> children(bowl->getChildren().begin(), bowl->getChildren().end());
  for (auto& child : children) {
    eng::PhysicsBody* body = child->getPhysicsBody();
    if (!body) continue;
    // Shifted onto the jug's bits: the jug holds the pieces now, and the bowl's wall (shifted too)
    // lets them slide out over its lip.
    body->setCategoryBitmask(body->getCategoryBitmask() << 3);
    body->setCollisionBitmask(body->getCollisionBitmask() << 3);
    body->setEnabled(true);
    // Only nodes named as pieces move into the jug, so they stay when the bowl leaves. The wall's
    // holder has a body too but no such name, and remains with the bowl.
    if (container && child->getName().find(name) != std::string::npos)
      reparent(child.get(), container, child->getLocalZOrder());
  }
  eng::Ptr<VexComponent> keepPour = pour;
  ActionHelper::delayFunc(kFruitPourTime, bowl,
                          [keepPour] { keepPour->dispatcherEvent(ComponentEvents::kFallEnd); });
}

void JuiceBlenderLayer::fallEnd(VexComponent* sender, OperateListner* listener) {
  Node* thing = sender ? sender->getOwner() : nullptr;
  // The ice reports its end twice (last cube down, and a fixed time); only the first one counts.
  if (!thing) return;
  for (auto& done : pourEnded_)
    if (done.get() == thing) return;
  // Recorded before anything else happens, so a second report finds the container here and cannot
  // start the next one twice.
  pourEnded_.emplace_back(thing);
  BaseMakeLayer::fallEnd(sender, listener);
  // The emptied bowl's wall goes with the pour: leaving, it would sweep pieces out of the jug.
  for (Node* child : thing->getChildren())
    if (eng::PhysicsBody* body = child->getPhysicsBody()) body->setEnabled(false);
  if (Node* front = node(thing->getName() + "BowlUp")) {
    // Back inside the tipped bowl the front picture takes on the bowl's angle, so its own has to
    // be 0 or it would be turned twice.
    reparent(front, thing, 0);
    front->setRotation(0);
  }
  eng::Ptr<Node> keep = thing;
  // The emptied container waits, rises to z 40 to pass in front of the rest, straightens and
  // leaves to the right. Only when it is gone does the next one start, or the lid if the list is
  // empty, so two containers are never handled at once.
  eng::FiniteAction* leave = eng::sequence({eng::delay(kNextThingDelay), eng::call([this, keep] {
                                              if (Node* parent = keep->getParent())
                                                parent->reorderChild(keep.get(), 40);
                                              keep->runAction(eng::rotateTo(0.4f, 0));
                                              ActionHelper::hide(
                                                  keep.get(), ActionHelper::Right,
                                                  [this, keep] {
                                                    keep->removeFromParent();
                                                    if (fallThings_.empty()) {
                                                      showLid();
                                                      return;
                                                    }
                                                    std::string next = fallThings_.front();
                                                    fallThings_.erase(fallThings_.begin());
                                                    showFallThing(next);
                                                  },
                                                  false, kLeaveTime);
                                            })});
  thing->runAction(leave);
}

// --- lid ---------------------------------------------------------------------------------------

void JuiceBlenderLayer::showLid() {
  SoundPlayer::getInstance()->playEffect(kFlyInSound);
  Node* blender = node("blender");
  // The contents and front glass return to the blender, so the rise before blending carries them
  // along.
  reparent(node("container"), blender, 0);
  reparent(node("cupUp"), blender, 5);
  Node* lid = node("lid");
  if (!lid) {
    ENG_LOGW("JuiceBlenderLayer: no lid");
    return;
  }
  lid->setVisible(true);
  eng::Ptr<Node> keep = lid;
  ActionHelper::show(
      lid, lid->getPosition(), ActionHelper::Right,
      [this, keep] {
        // The drag is attached when the lid has arrived. A finger catching it in flight would
        // compete with the entrance animation for its position.
        lidDrag_ = eng::createAutoreleased<TouchMoveComponent>();
        if (!lidDrag_) return;
        lidDrag_->setMoveType(TouchMoveComponent::kMoveBackToStart);
        lidDrag_->setTarget(VexRect::create(lidTarget()));
        lidDrag_->setBrintTop(true);
        lidDrag_->addListners(ComponentEvents::kTouchEnd,
                              [this](VexComponent*, OperateListner*) { lidDropped(); });
        keep->addComponent(lidDrag_.get());
        if (prompt_)
          if (Node* limit = node("limit"))
            ActionHelper::runBezierMoveHideAction(prompt_.get(), NodeTreeHelper::getWorldPosition(keep.get()),
                                                  NodeTreeHelper::getWorldPosition(limit), kPromptTime);
      },
      kLidInTime, 0.8f);
}

eng::Rect JuiceBlenderLayer::lidTarget() {
  // The pouring area over the jug, reaching down over the jug's top: a lid let go on the rim, or
  // just above it, belongs on the jug too.
  eng::Rect area = NodeTreeHelper::getParentBoxInWorld(node("limit"));
  eng::Rect jug = NodeTreeHelper::getParentBoxInWorld(node("cup"));
  // Without a measurable jug only the pouring area counts. Otherwise a strip at the jug's top is
  // joined to it: for a jug from y 100 to 500 and a reach of 0.25, the strip would cover 400 to
  // 500.
  if (jug.size.width <= 0) return area;
  const float reach = kLidReach * jug.size.height;
  return area.unionWithRect({jug.minX(), jug.maxY() - reach, jug.size.width, reach});
}

void JuiceBlenderLayer::lidDropped() {
  Node* lid = node("lid");
  if (!lid || !lidDrag_) return;
  // Switched off first, so the lid cannot be picked up again while it jumps into place.
  lidDrag_->setEnabled(false);
  stopPrompt();
  eng::Ptr<FrameStatus> poses = FrameStatus::create("lid");
  poses->setSearchAction(studioLayer_->getAction());
  // The resting place is read from the scene's own animation frame. If there is no such frame, the
  // lid hops on the spot where it was let go.
  Vec2 onJug = poses->searchFrame(DragFall::fallingAnimation).empty()
                   ? lid->getPosition()
                   : poses->searchPostion(DragFall::fallingAnimation);
  eng::Ptr<Node> keep = lid;
  eng::Ptr<TouchMoveComponent> drag = lidDrag_;
  // At 0.6 of the jump's 0.8 seconds the lid is already coming down, and there it changes its
  // depth and sounds, just before it settles.
  ActionHelper::delayFunc(0.6f, lid, [keep, drag] {
    if (Node* parent = keep->getParent()) parent->reorderChild(keep.get(), 1);
    drag->playSound();
  });
  lid->runAction(eng::sequence({eng::jumpTo(0.8f, onJug, 100, 1), eng::call([this] {
                                  SoundPlayer::getInstance()->playEffect(kFlyInSound);
                                  Node* blender = node("blender");
                                  // With no blender to raise, blending is set up at once, so the
                                  // step can still be finished.
                                  if (!blender) {
                                    setUpBlend();
                                    return;
                                  }
                                  // Already centred from the start: it only rises for the blending.
                                  blender->runAction(eng::sequence(
                                      {eng::jumpTo(0.8f, blender->getPosition() + Vec2(0, kBlendRise), 50, 1),
                                       eng::call([this] { setUpBlend(); })}));
                                })}));
}

// --- blending ----------------------------------------------------------------------------------

void JuiceBlenderLayer::showButtonPrompt() {
  if (Node* btn = node("btn")) bobPromptAt(NodeTreeHelper::getWorldPosition(btn) - Vec2(0, 40));
}

// Starts every blend animation here and pauses it at the end. A press resumes them and a release
// pauses them again, so progress is the total time the button was held and needs no counter.
void JuiceBlenderLayer::setUpBlend() {
  Node* btn = node("btn");
  if (auto* widget = dynamic_cast<eng::Widget*>(btn)) widget->setEnabled(true);
  showButtonPrompt();
  if (btn) {
    btnTouch_ = eng::createAutoreleased<TouchNodeComponent>();
    if (btnTouch_) {
      // The touch is not swallowed, so the button widget beneath still receives it and can show
      // itself pressed.
      btnTouch_->setSwallowTouches(false);
      btnTouch_->addListners(ComponentEvents::kTouchBegan,
                             [this](VexComponent* s, OperateListner* l) { touchDown(s, l); });
      btnTouch_->addListners(ComponentEvents::kTouchEnd,
                             [this](VexComponent* s, OperateListner* l) { touchUp(s, l); });
      // A cancelled touch counts as a release; otherwise an interrupted press would leave the
      // blender running with no finger on it.
      btnTouch_->addListners(ComponentEvents::kTouchCancel,
                             [this](VexComponent* s, OperateListner* l) { touchUp(s, l); });
      btn->addComponent(btnTouch_.get());
    }
  }
  Node* container = node("container");
  if (!container) {
    ENG_LOGW("JuiceBlenderLayer: no jug contents; nothing to blend");
    return;
  }
  const eng::Size box = container->getContentSize();
  // The whole fruit and ice fade over 8 seconds of held time while the juice fades in over 10, so
  // the two overlap and the jug never looks empty.
  for (Node* child : container->getChildren()) {
    child->runAction(eng::fadeOut(8));
    blendNodes_.emplace_back(child);
  }
  Node* rising = Node::create();
  rising->setAnchorPoint({0.5f, 0.5f});
  // The juice starts 0.4 of the box height too low, at -120 for a box 300 high, and rises to 0.
  // The stencil cuts off what would show outside the jug. Without a stencil picture it rises
  // unclipped.
  rising->setPosition({0, -0.4f * box.height});
  if (eng::Sprite* juice = mixPaths_.empty() ? nullptr : eng::Sprite::create(mixPaths_[0])) {
    juice->setPosition(box.toVec2() * 0.5f);
    juice->setOpacity(0);
    rising->addChild(juice);
    juice->runAction(eng::fadeIn(10));
    blendNodes_.emplace_back(juice);
  }
  eng::Sprite* stencil = eng::Sprite::create(kJugStencil);
  if (stencil) stencil->setPosition(stencil->getContentSize().toVec2() * 0.5f);
  eng::ClippingNode* clip = stencil ? eng::ClippingNode::create(stencil) : eng::ClippingNode::create();
  if (clip) {
    clip->setAlphaThreshold(0.01f);
    container->addChild(clip);
    clip->addChild(rising);
  } else {
    container->addChild(rising);
  }
  // This action is the clock of the blend: it is paused with the others, so blendAllEnd comes only
  // after kRiseWait plus kRiseTime of actual pressing.
  rising->runAction(eng::sequence(
      {eng::delay(kRiseWait), eng::moveTo(kRiseTime, {0, 0}), eng::call([this] { blendAllEnd(); })}));
  blendNodes_.emplace_back(rising);
  if (eng::Sprite* ice = eng::Sprite::create(kBlendIce)) {
    ice->setPosition({0.5f * box.width, 0.5f * box.height - 40});
    ice->setOpacity(0);
    rising->addChild(ice);
    // Left out of blendNodes_, which is what keeps it running through pauses. It lasts 2 + 10 + 2
    // = 14 seconds.
    meltingIce_ = ice;
    // Not paused with the blend: the ice melts away on its own clock.
    ice->runAction(eng::sequence({eng::fadeIn(2), eng::delay(10), eng::fadeOut(2)}));
  }
  if (mixPaths_.size() > 1) {
    const float y = 0.5f * box.height - 40;
    eng::Sprite* first = eng::Sprite::create(mixPaths_[1]);
    eng::Sprite* second = eng::Sprite::create(mixPaths_[1]);
    if (first && second) {
      // Two copies make an endless stream. The first goes from -118 to 354 in 1.4 seconds and
      // jumps back by 472. The second starts at 118, needs 0.7 seconds to reach 354, then repeats
      // the same lap. Both cover 236 points in 0.7 seconds, so they stay half a lap apart and one
      // enters as the other leaves.
      first->setPosition({-118, y});
      second->setPosition({118, y});
      for (eng::Sprite* crushed : {first, second}) {
        crushed->setOpacity(0);
        rising->addChild(crushed, 1);
        crushed->runAction(eng::sequence({eng::fadeIn(2), eng::delay(9), eng::fadeOut(1)}));
        blendNodes_.emplace_back(crushed);
      }
      first->runAction(
          eng::repeatForever(eng::sequence({eng::moveBy(1.4f, {472, 0}), eng::moveBy(0, {-472, 0})})));
      second->runAction(eng::sequence({eng::moveBy(0.7f, {236, 0}), eng::call([second] {
                                         second->runAction(eng::repeatForever(eng::sequence(
                                             {eng::moveBy(0, {-472, 0}), eng::moveBy(1.4f, {472, 0})})));
                                       })}));
    }
  }
  // Comes last, when all the actions exist and the list is complete. A node added to the blend
  // later than this would run without the button.
  for (auto& n : blendNodes_) actions().pauseTarget(n.get());
}

void JuiceBlenderLayer::touchDown(VexComponent*, OperateListner*) {
  if (ended_) return;
  // Cancels the delayed silence left by the last release, so a quick new press continues the same
  // sound instead of restarting it.
  stopActionByTag(kIdleActionTag);
  if (Node* btn = node("btn")) btn->stopAllActions();
  stopPrompt();
  // -1 means that no loop is playing. The test prevents a second loop whose handle would overwrite
  // the first, leaving that one impossible to stop.
  if (blenderSound_ == -1) blenderSound_ = SoundPlayer::getInstance()->playEffectLoop(kBlenderSound);
  blending_ = true;
  for (auto& n : blendNodes_) actions().resumeTarget(n.get());
}

// The contents halt at once, but the sound and the prompt wait for kIdleDelay, so short lifts of
// the finger do not make the sound stutter. The old timer is removed first, leaving one pending at
// most.
void JuiceBlenderLayer::touchUp(VexComponent*, OperateListner*) {
  if (ended_) return;
  stopActionByTag(kIdleActionTag);
  eng::Action* idle = eng::sequence({eng::delay(kIdleDelay), eng::call([this] {
                                       stopPrompt();
                                       stopBlenderSound();
                                       showButtonPrompt();
                                     })});
  idle->setTag(kIdleActionTag);
  runAction(idle);
  blending_ = false;
  for (auto& n : blendNodes_) actions().pauseTarget(n.get());
}

void JuiceBlenderLayer::stopBlenderSound() {
  if (blenderSound_ != -1) SoundPlayer::getInstance()->stopEffectLoop(blenderSound_);
  blenderSound_ = -1;
}

void JuiceBlenderLayer::blendAllEnd() {
  if (ended_) return;
  // Set before the clean-up, so that a touch event arriving from here on is ignored by touchDown
  // and touchUp.
  ended_ = true;
  blending_ = false;
  stopActionByTag(kIdleActionTag);
  stopPrompt();
  if (Node* btn = node("btn")) {
    btn->removeAllComponents();
    if (auto* widget = dynamic_cast<eng::Widget*>(btn)) widget->setEnabled(false);
  }
  btnTouch_ = nullptr;
  stopBlenderSound();
  Node* container = node("container");
  Node* cup = node("cup");
  if (container) {
    // The rising node is this call's own caller: it goes once its call has returned.
    retired_.assign(container->getChildren().begin(), container->getChildren().end());
    container->removeAllChildren();
    // The clipped, fading layers are replaced by one plain, fully opaque picture of the juice.
    if (eng::Sprite* juice = mixPaths_.empty() ? nullptr : eng::Sprite::create(mixPaths_[0])) {
      juice->setPosition(container->getContentSize().toVec2() * 0.5f);
      container->addChild(juice);
    }
  }
  blendNodes_.clear();
  // Without a cup there is nothing to celebrate, so the next screen opens directly and the step
  // does not get stuck.
  if (!cup) {
    openPouring();
    return;
  }
  // Contents, lid and front glass are gathered into the cup, so one jump carries them all.
  // Contents and lid keep their z, and the glass gets 15 to stay in front.
  reparent(container, cup, container ? container->getLocalZOrder() : 0);
  reparent(node("lid"), cup, node("lid") ? node("lid")->getLocalZOrder() : 0);
  reparent(node("cupUp"), cup, 15);
  if (Node* parent = cup->getParent()) parent->reorderChild(cup, 10);
  // The celebration's callback opens the next screen; the jump started below runs alongside it and
  // reports nothing.
  particleLayer::celebrate(this, cup, kEndTime, kEndScale, kCelebrateTime, [this] { openPouring(); });
  if (Node* parent = cup->getParent()) {
    // The screen's centre is converted into the cup's parent space, because the jump's target is
    // measured there.
    Vec2 centre = parent->convertToNodeSpace(NodeTreeHelper::getWorldCentre(this));
    cup->runAction(eng::jumpTo(kEndTime, centre, 200, 1));
  }
}

void JuiceBlenderLayer::openPouring() { MainScene::turnToScreen(kNextScreen, kPageTurnTime); }

// Deliberately empty: the blend button works through its touch component, so a widget's own click
// has nothing to do here.
void JuiceBlenderLayer::touchEnd(eng::Widget*) {}
